-- Database objects the Dorvel windows read, for PostgreSQL. Run it once in the host's
-- database (psql -f dorvel-schema.sql); it can run again without harm.
--
-- Names are quoted: the windows ask for them in this spelling. The XT_V* objects are
-- views in a full installation (over the host's own user, module and bill tables); here
-- they are plain tables the host fills, and a host may replace any of them by a view of
-- the same name and columns.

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
    "查询标志" varchar(20),
    PRIMARY KEY ("模块编码", "职员编码")
);

-- Code help: per help number the help statement, and the name lookup of code/name
-- edit pairs (its select part and its condition part, to which a quoted code is added).
CREATE TABLE IF NOT EXISTS "XT_VC_Code" (
    "编码编号" integer PRIMARY KEY,
    "查询语句" text,
    "查询结果" text,
    "条件约束" text
);
-- The same table under the spelling the code/name pairs use.
CREATE OR REPLACE VIEW "XT_VC_CODE" AS
    SELECT "编码编号", "查询语句", "查询结果", "条件约束" FROM "XT_VC_Code";

-- The code-help table of the input components package.
CREATE TABLE IF NOT EXISTS "THelpCode" (
    "编码编号" integer PRIMARY KEY,
    "查询语句" text
);

-- Help views of the operator and department pickers.
CREATE TABLE IF NOT EXISTS "XT_VC_User" (
    "职员编码" varchar(20) PRIMARY KEY,
    "职员姓名" varchar(50),
    "部门编码" varchar(20)
);
CREATE TABLE IF NOT EXISTS "XT_VC_Depart" (
    "部门编码" varchar(20) PRIMARY KEY,
    "部门名称" varchar(50)
);

-- Bill kinds: whether bill dates are fixed and whether state pictures are shown.
CREATE TABLE IF NOT EXISTS "XT_TC_Ticket" (
    "票据编码" varchar(20) PRIMARY KEY,
    "票据名称" varchar(50),
    "日期限制" boolean NOT NULL DEFAULT false,
    "状态图片" boolean NOT NULL DEFAULT false
);

-- The states of a bill kind: "编辑标志" '1' = bills in this state may be edited;
-- "相斥状态" names the states that cannot follow.
CREATE TABLE IF NOT EXISTS "XT_TC_TicketStatus" (
    "票据编码" varchar(20) NOT NULL,
    "票据状态" varchar(20) NOT NULL,
    "编辑标志" varchar(1) NOT NULL DEFAULT '0',
    "相斥状态" varchar(200),
    PRIMARY KEY ("票据编码", "票据状态")
);

-- A row lets the operator move bills of the kind into the state.
CREATE TABLE IF NOT EXISTS "XT_VP_TicketStatusRight" (
    "票据编码" varchar(20) NOT NULL,
    "票据状态" varchar(20) NOT NULL,
    "职员编码" varchar(20) NOT NULL,
    PRIMARY KEY ("票据编码", "票据状态", "职员编码")
);

-- State history of each bill, shown by the flow window.
CREATE TABLE IF NOT EXISTS "XT_VD_TicketStatus" (
    "票据编码" varchar(20) NOT NULL,
    "票据序号" integer NOT NULL,
    "票据状态" varchar(20) NOT NULL,
    "职员编码" varchar(20),
    "处理时间" timestamp DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX IF NOT EXISTS "XT_VD_TicketStatus_bill"
    ON "XT_VD_TicketStatus" ("票据编码", "票据序号");

-- Who handles bills of a kind in a state, most frequent first in the pickers.
CREATE TABLE IF NOT EXISTS "XT_VD_TicketUse" (
    "票据编码" varchar(20) NOT NULL,
    "票据状态" varchar(20) NOT NULL,
    "职员编码" varchar(20) NOT NULL,
    "职员姓名" varchar(50),
    "使用频度" integer NOT NULL DEFAULT 0,
    PRIMARY KEY ("票据编码", "票据状态", "职员编码")
);

-- The master table of each bill kind, so that the state move finds the bill.
ALTER TABLE "XT_TC_Ticket" ADD COLUMN IF NOT EXISTS "主表名" varchar(64);
-- The order in which a bill kind lists its states (the state menu's order).
ALTER TABLE "XT_TC_TicketStatus" ADD COLUMN IF NOT EXISTS "状态序号" integer;
-- The history row of a move also keeps the state it left and the processing date.
ALTER TABLE "XT_VD_TicketStatus" ADD COLUMN IF NOT EXISTS "原状态" varchar(20);
ALTER TABLE "XT_VD_TicketStatus" ADD COLUMN IF NOT EXISTS "处理日期" date;

-- Moves one bill into a new state. The parameters keep the names the bill window binds
-- ("@intTicketId" ...), so the window calls it with named arguments. A refused move
-- raises its reason as the error text, which the window shows; nothing is changed then.
-- Leaving "未审" records the employee as auditor and the processing date as audit date;
-- returning to "未审" clears both.
CREATE OR REPLACE FUNCTION pr_xt_ticketstatus(
    "@intTicketId" text DEFAULT NULL,
    "@chvTicketID" text DEFAULT NULL,
    "@chvTicketCode" text DEFAULT NULL,
    "@chvEmployeeCode" text DEFAULT NULL,
    "@dtmProc" text DEFAULT NULL,
    "@chvProcYear" text DEFAULT NULL,
    "@chvProcState" text DEFAULT NULL,
    "@chvTicketCodeOut" text DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql AS $fn$
DECLARE
    master_table text;
    old_state text;
    excluded text;
    proc_date date;
BEGIN
    SELECT "主表名" INTO master_table FROM "XT_TC_Ticket"
        WHERE "票据编码" = "@chvTicketCode";
    IF master_table IS NULL OR master_table = '' THEN
        RAISE EXCEPTION '票据类型未登记!' USING ERRCODE = 'P0001';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM "XT_TC_TicketStatus"
                   WHERE "票据编码" = "@chvTicketCode" AND "票据状态" = "@chvProcState") THEN
        RAISE EXCEPTION '票据状态"%"不存在!', "@chvProcState" USING ERRCODE = 'P0001';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM "XT_VP_TicketStatusRight"
                   WHERE "票据编码" = "@chvTicketCode" AND "票据状态" = "@chvProcState"
                     AND "职员编码" = "@chvEmployeeCode") THEN
        RAISE EXCEPTION '您没有此处理权限!' USING ERRCODE = 'P0001';
    END IF;

    -- The row stays locked until the move is written, so two moves cannot cross.
    EXECUTE format('SELECT "票据状态" FROM %I WHERE "票据编码" = $1 AND "票据序号"::text = $2 '
                   'FOR UPDATE', master_table)
        INTO old_state USING "@chvTicketCode", "@intTicketId";
    IF NOT FOUND THEN
        RAISE EXCEPTION '票据不存在!' USING ERRCODE = 'P0001';
    END IF;

    SELECT "相斥状态" INTO excluded FROM "XT_TC_TicketStatus"
        WHERE "票据编码" = "@chvTicketCode" AND "票据状态" = old_state;
    IF excluded IS NOT NULL AND position("@chvProcState" IN excluded) > 0 THEN
        RAISE EXCEPTION '"%"状态的票据不能进行%处理!', old_state, "@chvProcState"
            USING ERRCODE = 'P0001';
    END IF;

    proc_date := coalesce(nullif("@dtmProc", '')::timestamp, now())::date;
    IF "@chvProcState" = '未审' THEN
        EXECUTE format('UPDATE %I SET "票据状态" = $1, "审核人编码" = NULL, "审核日期" = NULL '
                       'WHERE "票据编码" = $2 AND "票据序号"::text = $3', master_table)
            USING "@chvProcState", "@chvTicketCode", "@intTicketId";
    ELSE
        EXECUTE format('UPDATE %I SET "票据状态" = $1, "审核人编码" = $2, "审核日期" = $3 '
                       'WHERE "票据编码" = $4 AND "票据序号"::text = $5', master_table)
            USING "@chvProcState", "@chvEmployeeCode", proc_date, "@chvTicketCode",
                  "@intTicketId";
    END IF;

    INSERT INTO "XT_VD_TicketStatus"
        ("票据编码", "票据序号", "票据状态", "职员编码", "处理时间", "原状态", "处理日期")
        VALUES ("@chvTicketCode", "@intTicketId"::integer, "@chvProcState", "@chvEmployeeCode",
                now(), old_state, proc_date);
    RETURN "@chvProcState";
END
$fn$;
