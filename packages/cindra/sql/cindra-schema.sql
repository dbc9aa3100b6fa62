-- The tables the package's windows read in the host's database file
-- (Db/Brannick.mdb, SQLite). Safe to run again.

-- Rights: which module a window (its object name) belongs to. An operator's rights
-- (gstrsystemright) are module codes followed by an operation flag.
CREATE TABLE IF NOT EXISTS "XT_VP_MoudleForm" (
    "模块编码" varchar(20) NOT NULL,
    "实例名" varchar(100) NOT NULL,
    PRIMARY KEY ("模块编码", "实例名")
);

-- Query flag of an operator in a module (query windows).
CREATE TABLE IF NOT EXISTS "XT_VP_ModuleQueryUser" (
    "模块编码" varchar(20) NOT NULL,
    "职员编码" varchar(20) NOT NULL,
    "查询标志" varchar(200),
    PRIMARY KEY ("模块编码", "职员编码")
);

-- The code help: per help number the statement whose rows the help window lists.
CREATE TABLE IF NOT EXISTS "THelpCode" (
    "编码编号" integer PRIMARY KEY,
    "查询语句" text
);
