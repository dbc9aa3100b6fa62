/*
 * Holds the database layout as data and applies it, both to a new database and to one that lacks
 * later additions. tableColumns(), modules() and lookupIndexes() are the common source for the
 * creation path and the upgrade steps, so a change there reaches both. create() makes everything
 * in one transaction under the schema lock. Most upgrade steps first look without the lock, then
 * take it inside a transaction and look again, because several seats may start on the same
 * database at once. Errors are passed back to the caller, and the first one ends the step.
 */
#include "app/schema.h"

#include "app/printerschemestore.h"

#include "common/report/printerpapers.h"
#include "common/report/report.h"

#include <QDateTime>
#include <QSqlQuery>

namespace kvx::schema {

using db::ColumnDef;
using db::ColumnType;

namespace {

// An invalid def means the column has no default. The narrower helpers below cover the usual
// cases; a column that must be unique is declared through this one directly.
ColumnDef col(const QString &name, ColumnType type, int size = 0, bool notNull = false,
    const QVariant &def = QVariant(), bool unique = false)
{
    ColumnDef c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.notNull = notNull;
    c.defaultValue = def;
    c.unique = unique;
    return c;
}

ColumnDef text(const QString &name, int size, bool notNull = false)
{
    return col(name, ColumnType::Text, size, notNull);
}

ColumnDef integer(const QString &name, const QVariant &def = QVariant())
{
    return col(name, ColumnType::Integer, 0, false, def);
}

ColumnDef counter(const QString &name)
{
    return col(name, ColumnType::Counter);
}

ColumnDef boolean(const QString &name)
{
    // The first false is notNull, the second is the column's default value.
    return col(name, ColumnType::Boolean, 0, false, false);
}

// A printer's offset and scale per axis; the defaults leave the print where it was.
QList<ColumnDef> calibrationColumns()
{
    const QStringList names = PrinterSchemeStore::calibrationColumns();
    QList<ColumnDef> out;
    // The names alternate between offset and scale, so even positions get 0.0 and odd ones 1.0:
    // four names give 0, 1, 0, 1. Reordering the names in PrinterSchemeStore without keeping this
    // pattern would give a scale the default 0.
    for (int i = 0; i < names.size(); ++i)
        out << col(names[i], ColumnType::Number, 0, false, i % 2 == 0 ? 0.0 : 1.0);
    return out;
}

// Columns of the customer tables; the company table shares the bank and address ones.
QList<ColumnDef> customerColumns()
{
    return { counter(QStringLiteral("id")), integer(QStringLiteral("帐套编号")),
        text(QStringLiteral("客户名称"), 100), text(QStringLiteral("账号"), 50),
        text(QStringLiteral("开户银行"), 100), text(QStringLiteral("客户地址"), 200),
        text(QStringLiteral("省"), 30), text(QStringLiteral("市"), 30),
        text(QStringLiteral("邮编"), 20), text(QStringLiteral("电话"), 50),
        text(QStringLiteral("联系人"), 50), text(QStringLiteral("国家"), 50),
        text(QStringLiteral("国家代码"), 20), text(QStringLiteral("开户行地址"), 200) };
}

// Both strings are stored inside existing databases. After a change to either,
// storedDatabasePassword() would no longer find the row that create() wrote earlier.
const QString kMeta = QStringLiteral("kvx_meta");
const QString kPasswordKey = QStringLiteral("database_password");

} // namespace

// The number identifies a module in the database. addModuleRights() inserts entries whose number
// is absent, so a new entry reaches existing databases, but a changed caption does not update
// their tb_moudle rows and a removed entry leaves its rows behind.
const QList<ModuleInfo> &modules()
{
    static const QList<ModuleInfo> list = {
        { QStringLiteral("PJ21"), QStringLiteral("票据管理"), QStringLiteral("票据编号") },
        { QStringLiteral("PJ25"), QStringLiteral("票据管理"), QStringLiteral("票据配置") },
        { QStringLiteral("PJ23"), QStringLiteral("票据管理"), QStringLiteral("已打印查询") },
        { QStringLiteral("PJ24"), QStringLiteral("票据管理"), QStringLiteral("预开票查询") },
        // A right without a window of its own: it offers template design on the tiles
        // and in the fill window.
        { QStringLiteral("PJ31"), QStringLiteral("票据设计"), QStringLiteral("票据设计") },
        { QStringLiteral("PJ41"), QStringLiteral("系统管理"), QStringLiteral("用户管理") },
        { QStringLiteral("PJ42"), QStringLiteral("系统管理"), QStringLiteral("修改密码") },
        { QStringLiteral("PJ43"), QStringLiteral("系统管理"), QStringLiteral("权限管理") },
        { QStringLiteral("PJ44"), QStringLiteral("系统管理"), QStringLiteral("资料管理") },
        { QStringLiteral("PJ45"), QStringLiteral("系统管理"), QStringLiteral("系统设置") },
        { QStringLiteral("PJ46"), QStringLiteral("系统管理"), QStringLiteral("打印设置") },
        { QStringLiteral("PJ47"), QStringLiteral("系统管理"), QStringLiteral("系统备份") },
        { QStringLiteral("PJ48"), QStringLiteral("系统管理"), QStringLiteral("系统恢复") },
        { QStringLiteral("PJ49"), QStringLiteral("系统管理"), QStringLiteral("打印日志") },
        { QStringLiteral("PJ51"), QStringLiteral("出纳管理"), QStringLiteral("现金日记帐") },
        { QStringLiteral("PJ63"), QStringLiteral("帐套管理"), QStringLiteral("帐套设置") },
    };
    return list;
}

QString printJournalTable()
{
    return QStringLiteral("tb_printlog");
}

QString modelRevisionsTable()
{
    return QStringLiteral("tb_modelrevisions");
}

QString billRevisionColumn()
{
    return QStringLiteral("套打版本");
}

// Nullable and without a default, so bills that exist when addTemplateRevisions() adds the column
// hold null there, not a revision number.
db::ColumnDef billRevisionColumnDef()
{
    return integer(billRevisionColumn());
}

// createAll() creates these tables with the fixed ones and also writes each name into T_Link, in
// this order. A new entry needs its own branch in tableColumns().
QStringList masterDataTables()
{
    // 公司资料 stays second, as the initial database registers it; the master-data
    // window knows these tables by name, not by tab.
    return { QStringLiteral("客户资料"), QStringLiteral("公司资料"), QStringLiteral("外地客户表"),
        QStringLiteral("外币客户表"), QStringLiteral("用途") };
}

// The print journal and the revision table are not in this list; createAll() adds them itself, and
// addPrintJournal() and addTemplateRevisions() bring them to databases that lack them.
QStringList fixedTables()
{
    QStringList t = { QStringLiteral("tb_user"), QStringLiteral("tb_user_moudle"),
        QStringLiteral("tb_moudle"), QStringLiteral("tb_zt"), QStringLiteral("tb_sys"),
        QStringLiteral("tb_pjzl"), QStringLiteral("T_Models"), QStringLiteral("tb_setprinter"),
        QStringLiteral("tb_ticketno"), QStringLiteral("tb_bomlink"), QStringLiteral("tb_impexcel"),
        QStringLiteral("T_Link"), kMeta };
    return t + masterDataTables();
}

// Names are compared exactly, including case, and an unknown name gives an empty list instead of
// an error. Each table that createAll() makes therefore needs a branch here. Changing a branch
// alters new tables only; an existing table needs an upgrade step such as addPrinterCalibration().
QList<ColumnDef> tableColumns(const QString &table)
{
    if (table == QStringLiteral("tb_user"))
        return { counter(QStringLiteral("操作员编码")),
            text(QStringLiteral("操作员名称"), 50, true), text(QStringLiteral("密码"), 255) };
    // The operator code is text here but a counter in tb_user, which is why createAll() and
    // addModuleRights() write the administrator's code as the string "1".
    if (table == QStringLiteral("tb_user_moudle"))
        return { text(QStringLiteral("操作员编码"), 20), text(QStringLiteral("模块编号"), 10) };
    if (table == QStringLiteral("tb_moudle"))
        return { col(QStringLiteral("模块编号"), ColumnType::Text, 10, true, QVariant(), true),
            text(QStringLiteral("模块名称"), 50) };
    if (table == QStringLiteral("tb_zt"))
        return { counter(QStringLiteral("帐套编号")), text(QStringLiteral("帐套名称"), 100, true),
            text(QStringLiteral("公司名称"), 100, true), boolean(QStringLiteral("缺省")),
            text(QStringLiteral("联系方式"), 100), text(QStringLiteral("公司地址"), 200),
            text(QStringLiteral("法人"), 50), text(QStringLiteral("传真"), 50),
            text(QStringLiteral("邮编"), 20), text(QStringLiteral("邮件"), 100),
            text(QStringLiteral("建立人"), 50), col(QStringLiteral("建立时间"), ColumnType::Date) };
    if (table == QStringLiteral("tb_sys"))
        return { boolean(QStringLiteral("PShowPjsj")), boolean(QStringLiteral("PSetPrinter")),
            boolean(QStringLiteral("PShareZlb")), boolean(QStringLiteral("PShowPjlb")) };
    if (table == QStringLiteral("tb_pjzl"))
        // -1 (the default scheme) when a category is stored without a scheme.
        return { counter(QStringLiteral("种类编码")), text(QStringLiteral("种类名称"), 50, true),
            text(QStringLiteral("缩略图"), 255), integer(QStringLiteral("显示顺序")),
            integer(QStringLiteral("打印方案"), -1) };
    if (table == QStringLiteral("T_Models"))
        // Positions are read by code: ID 1st, FileName 2nd, Obj 10th, ModelName 12th.
        return { counter(QStringLiteral("ID")), text(QStringLiteral("FileName"), 50),
            integer(QStringLiteral("ModelSpace")), integer(QStringLiteral("ModelIdx")),
            text(QStringLiteral("BackPic"), 255), integer(QStringLiteral("MLeft"), 0),
            integer(QStringLiteral("MTop"), 0),
            col(QStringLiteral("Ext1"), ColumnType::Text, 20, false, QStringLiteral("显示")),
            text(QStringLiteral("Ext2"), 255), col(QStringLiteral("Obj"), ColumnType::Binary),
            text(QStringLiteral("Ext3"), 255),
            col(QStringLiteral("ModelName"), ColumnType::Text, 100, false, QVariant(), true) };
    // The last four columns come from calibrationColumns(), as they do in addPrinterCalibration(),
    // so new and upgraded tables agree. The indexes 0 to 3 require that list to hold at least four
    // entries.
    if (table == QStringLiteral("tb_setprinter"))
        return { counter(QStringLiteral("id")), text(QStringLiteral("打印机名称"), 255),
            integer(QStringLiteral("纸张类型"), 9),
            col(QStringLiteral("纸张宽度"), ColumnType::Number, 0, false, 0),
            col(QStringLiteral("纸张长度"), ColumnType::Number, 0, false, 0),
            integer(QStringLiteral("打印方向"), 1), integer(QStringLiteral("左右调整"), 0),
            integer(QStringLiteral("上下调整"), 0), integer(QStringLiteral("对齐方式"), 0),
            boolean(QStringLiteral("缺省")), calibrationColumns()[0], calibrationColumns()[1],
            calibrationColumns()[2], calibrationColumns()[3] };
    if (table == QStringLiteral("tb_ticketno"))
        return { text(QStringLiteral("票据序号"), 50), integer(QStringLiteral("票据标志"), 0),
            col(QStringLiteral("登记日期"), ColumnType::Date),
            text(QStringLiteral("票据模板名"), 50) };
    if (table == QStringLiteral("tb_bomlink"))
        return { counter(QStringLiteral("id")), text(QStringLiteral("linkbm"), 20),
            text(QStringLiteral("linkmc"), 100), text(QStringLiteral("isticket"), 1),
            integer(QStringLiteral("ModelSpace")), integer(QStringLiteral("orderIdx")) };
    if (table == QStringLiteral("tb_impexcel"))
        return { text(QStringLiteral("目标字段"), 100), text(QStringLiteral("源字段"), 100) };
    if (table == QStringLiteral("T_Link"))
        return { counter(QStringLiteral("id")), text(QStringLiteral("LinkTableName"), 100) };
    // The unique name allows one row per key, so a lookup by name meets at most one value.
    if (table == kMeta)
        return { col(QStringLiteral("name"), ColumnType::Text, 50, true, QVariant(), true),
            col(QStringLiteral("value"), ColumnType::Memo) };
    if (table == QStringLiteral("客户资料") || table == QStringLiteral("外地客户表")
        || table == QStringLiteral("外币客户表"))
        return customerColumns();
    if (table == QStringLiteral("公司资料"))
        return { counter(QStringLiteral("id")), integer(QStringLiteral("帐套编号")),
            text(QStringLiteral("公司名称"), 100), text(QStringLiteral("账号"), 50),
            text(QStringLiteral("开户银行"), 100), text(QStringLiteral("公司地址"), 200),
            text(QStringLiteral("电话"), 50), text(QStringLiteral("联系人"), 50),
            text(QStringLiteral("邮编"), 20) };
    if (table == QStringLiteral("用途"))
        return { counter(QStringLiteral("id")), integer(QStringLiteral("帐套编号")),
            text(QStringLiteral("用途"), 100) };
    // Operator, template and printer names are stored as text beside the codes, so an entry still
    // reads the same after the operator or the template has been renamed or deleted.
    if (table == printJournalTable())
        return { counter(QStringLiteral("ID")), col(QStringLiteral("打印时间"), ColumnType::Date),
            text(QStringLiteral("操作员编码"), 20), text(QStringLiteral("操作员名称"), 50),
            integer(QStringLiteral("帐套编号")), text(QStringLiteral("打印类别"), 20),
            text(QStringLiteral("模板名称"), 100), integer(QStringLiteral("模板版本"), 0),
            text(QStringLiteral("数据表"), 50), integer(QStringLiteral("票据ID"), 0),
            text(QStringLiteral("票据号码"), 100), text(QStringLiteral("金额"), 50),
            text(QStringLiteral("打印机"), 255), integer(QStringLiteral("打印方案"), 0),
            col(QStringLiteral("方案说明"), ColumnType::Memo), text(QStringLiteral("打印结果"), 20),
            col(QStringLiteral("原因"), ColumnType::Memo) };
    // Each row holds one saved state of a template in Obj, found by FileName and Revision. Nothing
    // in the definition makes that pair unique; the index from createRevisionTable() serves
    // lookups.
    if (table == modelRevisionsTable())
        return { counter(QStringLiteral("ID")), text(QStringLiteral("FileName"), 50, true),
            integer(QStringLiteral("Revision")), col(QStringLiteral("保存时间"), ColumnType::Date),
            text(QStringLiteral("操作员编码"), 20), text(QStringLiteral("操作员名称"), 50),
            col(QStringLiteral("Obj"), ColumnType::Binary) };
    return {};
}

// Used for new databases by createAll() and for existing ones by addLookupIndexes(). The order of
// the columns matters: an index helps a search that gives its leading columns.
QList<IndexDef> lookupIndexes()
{
    const QString name = QStringLiteral("客户名称");
    const QString accountSet = QStringLiteral("帐套编号");
    QList<IndexDef> list;
    auto add = [&list](const QString &table, const QStringList &columns) {
        // The index name is built from the table and its columns, for example ix_客户资料_客户名称_帐套编号.
        // Changing a column list thus gives a new index name and does not replace an index already
        // made under the old one.
        list.append({ QStringLiteral("ix_%1_%2").arg(table, columns.join(u'_')), table, columns });
    };
    // The name leads: a lookup by name with shared master data names no account set.
    // The account check of a known name stays within the account set.
    for (const QString &t : { QStringLiteral("客户资料"), QStringLiteral("外地客户表"),
             QStringLiteral("外币客户表") }) {
        add(t, { name, accountSet });
        add(t, { accountSet, QStringLiteral("账号") });
    }
    add(QStringLiteral("用途"), { QStringLiteral("用途"), accountSet });
    // Template first: its free numbers are listed in number order.
    add(QStringLiteral("tb_ticketno"),
        { QStringLiteral("票据模板名"), QStringLiteral("票据序号") });
    return list;
}

// The view offers the columns of T_Models followed by 种类名称, which is null for a template without a
// matching category. Both tables must exist before it is created, and addModelNameLocked() makes
// it again after adding a column.
QString modelsViewSql(const db::Dialect &d)
{
    // A left join keeps templates whose category was deleted.
    return QStringLiteral(
        "create view %1 as select a.*, b.%2 from %3 a left join %4 b on a.%5 = b.%6")
        .arg(d.ident(QStringLiteral("v_Models")), d.ident(QStringLiteral("种类名称")),
            d.ident(QStringLiteral("T_Models")), d.ident(QStringLiteral("tb_pjzl")),
            d.ident(QStringLiteral("ModelIdx")), d.ident(QStringLiteral("种类编码")));
}

// Modules and templates come out as one list of code, caption and account set. Module PJ21 gives
// 'PJ21', '票据编号', '-1'; a template with ID 7 and ModelSpace 2 gives '7', its FileName, '2'. The
// casts keep matching columns of the two selects text, as a union needs on engines with strict
// types.
QString moduleTicketViewSql(const db::Dialect &d)
{
    // modelspace is text: the shortcut window compares it with '-1' and the account set
    // number as quoted values.
    return QStringLiteral(
        "create view %1 as select %2 as %3, %4 as %5, cast('-1' as varchar(20)) as %6 from %7"
        " union all select cast(%8 as varchar(20)), %9, cast(%10 as varchar(20)) from %11")
        .arg(d.ident(QStringLiteral("V_ModuleTicket")), d.ident(QStringLiteral("模块编号")),
            d.ident(QStringLiteral("linkbm")), d.ident(QStringLiteral("模块名称")),
            d.ident(QStringLiteral("linkmc")), d.ident(QStringLiteral("modelspace")),
            d.ident(QStringLiteral("tb_moudle")), d.ident(QStringLiteral("ID")),
            d.ident(QStringLiteral("FileName")), d.ident(QStringLiteral("ModelSpace")),
            d.ident(QStringLiteral("T_Models")));
}

namespace {

// Makes one placeholder per column, so two columns give "(a,b) values (?,?)" with the names quoted
// by the dialect. The caller must bind its values in the same order as the columns.
QString insertSql(const db::Dialect &d, const QString &table, const QStringList &columns)
{
    QStringList cols;
    QStringList marks;
    for (const QString &c : columns) {
        cols << d.ident(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(d.ident(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// The revision table with the index its lookups go by (a template's revisions).
db::DbError createRevisionTable(db::Connection &c)
{
    const db::Dialect &d = c.dialect();
    const QString table = modelRevisionsTable();
    // Runs inside the caller's transaction, from createAll() for a new database and from
    // addTemplateRevisions() for an existing one. The index can only follow once the table is
    // there.
    if (db::DbError e = c.exec(d.createTableSql(table, tableColumns(table))); e.isError())
        return e;
    return c.exec(d.createIndexSql(QStringLiteral("ix_%1_FileName_Revision").arg(table), table,
        { QStringLiteral("FileName"), QStringLiteral("Revision") }));
}

// A new folder prints at once: a default scheme on the system's default printer, or
// on the PDF printer when the machine has none, A4 portrait without shifts.
db::DbError insertDefaultPrinterScheme(db::Connection &c)
{
    const db::Dialect &d = c.dialect();
    // Values match the columns by position: both shifts 0, direction 1, A4, width and length 0,
    // alignment 2, and the default flag set. The calibration columns are not named, so they take
    // their table defaults of offset 0 and scale 1.
    return c.exec(
        insertSql(d, QStringLiteral("tb_setprinter"),
            { QStringLiteral("打印机名称"), QStringLiteral("左右调整"), QStringLiteral("上下调整"),
                QStringLiteral("打印方向"), QStringLiteral("纸张类型"), QStringLiteral("纸张宽度"),
                QStringLiteral("纸张长度"), QStringLiteral("对齐方式"), QStringLiteral("缺省") }),
        { report::PrinterPapers::defaultOrPdfPrinter(), 0, 0, 1, report::paper::A4, 0, 0, 2,
            d.toEngineValue(true) });
}

// The order is fixed by dependency: tables, then the views and indexes over them, then the first
// rows. It takes no lock and opens no transaction itself; create() provides both, and the first
// error is returned at once.
db::DbError createAll(db::Connection &c, const QString &passwordHash)
{
    const db::Dialect &d = c.dialect();
    const QStringList tables = fixedTables() << printJournalTable();
    // The revision table is left out of this loop because createRevisionTable() makes it together
    // with its index.
    for (const QString &t : tables) {
        db::DbError e = c.exec(d.createTableSql(t, tableColumns(t)));
        if (e.isError())
            return e;
    }
    if (db::DbError e = createRevisionTable(c); e.isError())
        return e;
    // Both views read T_Models, and each also reads one more table, so they wait until the tables
    // are complete.
    for (const QString &sql : { modelsViewSql(d), moduleTicketViewSql(d) }) {
        db::DbError e = c.exec(sql);
        if (e.isError())
            return e;
    }
    for (const IndexDef &i : lookupIndexes()) {
        db::DbError e = c.exec(d.createIndexSql(i.name, i.table, i.columns));
        if (e.isError())
            return e;
    }

    // One row to insert; values pair with columns by position. Collecting the rows first lets a
    // single loop below write them and check for errors.
    struct Insert
    {
        QString table;
        QStringList columns;
        QVariantList values;
    };
    QList<Insert> rows;
    // Operator 1, the administrator; a new operator has no password.
    rows.append(
        { QStringLiteral("tb_user"), { QStringLiteral("操作员名称"), QStringLiteral("密码") },
            { QStringLiteral("系统管理员"), QString() } });
    // Each module gets its caption row and a right for operator "1". That code is the counter
    // value of the administrator's row, which therefore has to stay the first one inserted into
    // tb_user.
    for (const ModuleInfo &m : modules()) {
        rows.append({ QStringLiteral("tb_moudle"),
            { QStringLiteral("模块编号"), QStringLiteral("模块名称") }, { m.number, m.caption } });
        rows.append({ QStringLiteral("tb_user_moudle"),
            { QStringLiteral("操作员编码"), QStringLiteral("模块编号") },
            { QStringLiteral("1"), m.number } });
    }
    // The four options live in one row of this table, and all of them start switched off.
    rows.append({ QStringLiteral("tb_sys"),
        { QStringLiteral("PShowPjsj"), QStringLiteral("PSetPrinter"), QStringLiteral("PShareZlb"),
            QStringLiteral("PShowPjlb") },
        { false, false, false, false } });
    // The first account set is marked as the default one. Its creation time is today at midnight,
    // so only the date carries information.
    rows.append({ QStringLiteral("tb_zt"),
        { QStringLiteral("帐套名称"), QStringLiteral("公司名称"), QStringLiteral("缺省"),
            QStringLiteral("建立人"), QStringLiteral("建立时间") },
        { QStringLiteral("默认帐套"), QStringLiteral("本公司"), true, QStringLiteral("系统管理员"),
            QDateTime(QDate::currentDate(), QTime(0, 0)) } });
    // T_Link is the register of master-data tables; removeForeignCurrencyCustomers() later takes
    // an entry out of it without touching the table itself.
    for (const QString &t : masterDataTables())
        rows.append({ QStringLiteral("T_Link"), { QStringLiteral("LinkTableName") }, { t } });
    // An empty value stands for an empty database password.
    rows.append({ kMeta, { QStringLiteral("name"), QStringLiteral("value") },
        { kPasswordKey, passwordHash.isNull() ? QStringLiteral("") : passwordHash } });

    // Rows are written in the order they were collected, so the administrator exists before the
    // rights that refer to code "1".
    for (const Insert &r : rows) {
        db::DbError e = c.exec(insertSql(d, r.table, r.columns), r.values);
        if (e.isError())
            return e;
    }
    return insertDefaultPrinterScheme(c);
}

} // namespace

// One table stands for the whole layout. That holds because create() makes tb_user and everything
// else in the same transaction.
bool exists(db::Connection &c)
{
    return c.hasTable(QStringLiteral("tb_user"));
}

// The value tells whether this call made the database. True means it did; false without an error
// means another seat had finished first, which a caller can treat as an existing database.
db::DbResult<bool> create(db::Connection &c, const QString &databasePasswordHash)
{
    db::DbResult<bool> r;
    r.error = db::inTransaction(c, [&] {
        // The lock has to come before the exists() check. Checked the other way round, two seats
        // could both see an empty database and both try to create the tables.
        if (const db::DbError e = c.dialect().lockSchema(c); e.isError())
            return e;
        // A seat that started at the same time may have made them while this one waited.
        if (exists(c))
            return db::DbError::none();
        r.value = true;
        return createAll(c, databasePasswordHash);
    });
    // The value was set to true before createAll() ran, so a failure there or at the end of the
    // transaction has to take it back.
    if (!r.ok())
        r.value = false;
    return r;
}

// Three outcomes need telling apart: an error when the database could not be read, success with an
// invalid QVariant when it has no kvx_meta table, and otherwise what the lookup of the password
// row gives.
db::DbResult<QVariant> storedDatabasePassword(db::Connection &c)
{
    db::DbResult<QVariant> r;
    // A failed look at the tables is no database without a password.
    const db::DbResult<QStringList> tables = c.tables();
    if (!tables.ok()) {
        r.error = tables.error;
        return r;
    }
    // Compared without case, since an engine may report table names in a different spelling from
    // the one used to create them.
    if (!tables.value.contains(kMeta, Qt::CaseInsensitive))
        return r;
    const db::Dialect &d = c.dialect();
    r = c.scalar(
        QStringLiteral("select %1 from %2 where %3 = ?")
            .arg(d.ident(QStringLiteral("value")), d.ident(kMeta), d.ident(QStringLiteral("name"))),
        { kPasswordKey });
    return r;
}

// Deletes only the T_Link entry; the table 外币客户表 and its records stay. Running it again matches no
// row and is no error.
db::DbError removeForeignCurrencyCustomers(db::Connection &c)
{
    const db::Dialect &d = c.dialect();
    return c.exec(
        QStringLiteral("delete from %1 where %2 = ?")
            .arg(d.ident(QStringLiteral("T_Link")), d.ident(QStringLiteral("LinkTableName"))),
        { QStringLiteral("外币客户表") });
}

namespace {

// Case is ignored because the engine may report the column in another spelling. Callers must test
// ok() before they read the value.
db::DbResult<bool> hasModelName(db::Connection &c, const QString &table)
{
    db::DbResult<bool> r;
    const db::DbResult<QStringList> cols = c.columns(table);
    r.error = cols.error;
    for (const QString &name : cols.value) {
        if (name.compare(QLatin1String("ModelName"), Qt::CaseInsensitive) == 0)
            r.value = true;
    }
    return r;
}

// Needs a transaction opened by the caller, so that adding the column, filling it and remaking the
// view belong together.
db::DbError addModelNameLocked(db::Connection &c, const QString &table)
{
    const db::Dialect &d = c.dialect();
    if (const db::DbError e = d.lockSchema(c); e.isError())
        return e;
    // Another seat may have upgraded the registry while this one waited.
    const db::DbResult<bool> present = hasModelName(c, table);
    // Covers two cases at once: a failed look returns its error, and a column that is already
    // there returns the empty error, which means success.
    if (!present.ok() || present.value)
        return present.error;
    // Added as a plain nullable column, without the unique flag that tableColumns() gives
    // ModelName in a new database. Existing rows have no value in it until the update below.
    db::DbError e = d.addColumn(c, table, text(QStringLiteral("ModelName"), 100));
    if (e.isError())
        return e;
    // Every existing template starts with its FileName as its ModelName, so a template stored as
    // T1 is also shown as T1 until it is renamed.
    e = c.exec(QStringLiteral("update %1 set %2 = %3")
                   .arg(d.ident(table), d.ident(QStringLiteral("ModelName")),
                       d.ident(QStringLiteral("FileName"))));
    if (e.isError())
        return e;
    // A server engine fixes a view's column list when the view is made; make it again
    // so that it carries the new column.
    db::DbResult<QStringList> views = d.views(c);
    // A database without v_Models is left without it. Where it exists, the drop must come first,
    // because the new view takes the same name.
    if (views.ok() && views.value.contains(QStringLiteral("v_Models"), Qt::CaseInsensitive)) {
        e = c.exec(QStringLiteral("drop view %1").arg(d.ident(QStringLiteral("v_Models"))));
        if (e.isError())
            return e;
        e = c.exec(modelsViewSql(d));
    }
    return e;
}

} // namespace

// The first look needs no lock, so a database that already has the column returns at once. Its
// answer may be out of date by the time the lock is held, which is why addModelNameLocked() looks
// again.
db::DbError addModelName(db::Connection &c)
{
    const QString table = QStringLiteral("T_Models");
    db::DbResult<bool> present = hasModelName(c, table);
    if (!present.ok() || present.value)
        return present.error;
    return db::inTransaction(c, [&] { return addModelNameLocked(c, table); });
}

// Indexes are made only where the table and all wanted columns exist; any other entry is skipped
// without an error. Names are taken from the database's own lists, so the statements use the
// engine's spelling.
db::DbError addLookupIndexes(db::Connection &c)
{
    return db::inTransaction(c, [&]() -> db::DbError {
        const db::Dialect &d = c.dialect();
        if (const db::DbError e = d.lockSchema(c); e.isError())
            return e;
        const db::DbResult<QStringList> tables = c.tables();
        if (!tables.ok())
            return tables.error;
        for (const IndexDef &i : lookupIndexes()) {
            // Stays empty when the database has no such table, and the entry is then skipped.
            QString table;
            for (const QString &t : tables.value)
                if (t.compare(i.table, Qt::CaseInsensitive) == 0)
                    table = t;
            if (table.isEmpty())
                continue;
            // An operator may have changed a master-data table's columns.
            const db::DbResult<QStringList> present = c.columns(table);
            if (!present.ok())
                return present.error;
            // The outer loop runs over the wanted columns, which keeps the index's column order
            // whatever order the table has.
            QStringList columns;
            for (const QString &wanted : i.columns)
                for (const QString &col : present.value)
                    if (col.compare(wanted, Qt::CaseInsensitive) == 0)
                        columns << col;
            // If an operator removed 帐套编号, the index on 客户名称 and 帐套编号 finds 1 of 2 columns and is
            // left out, rather than being made with a shorter column list.
            if (columns.size() != i.columns.size())
                continue;
            if (const db::DbError e = c.exec(d.createIndexSql(i.name, table, columns)); e.isError())
                return e;
        }
        return db::DbError::none();
    });
}

db::DbError addPrinterCalibration(db::Connection &c)
{
    const QString table = PrinterSchemeStore::table();
    // Called once before the lock and once under it. It returns the full definitions, not just
    // names, because the later loop needs each column's default value as well.
    const auto missing = [&]() -> db::DbResult<QList<ColumnDef>> {
        db::DbResult<QList<ColumnDef>> r;
        const db::DbResult<QStringList> present = c.columns(table);
        r.error = present.error;
        if (!present.ok())
            return r;
        for (const ColumnDef &def : calibrationColumns())
            if (!present.value.contains(def.name, Qt::CaseInsensitive))
                r.value << def;
        return r;
    };
    const db::DbResult<QList<ColumnDef>> before = missing();
    // Nothing missing returns the empty error, so a table that is already complete costs one
    // column lookup and no lock.
    if (!before.ok() || before.value.isEmpty())
        return before.error;
    return db::inTransaction(c, [&]() -> db::DbError {
        const db::Dialect &d = c.dialect();
        if (const db::DbError e = d.lockSchema(c); e.isError())
            return e;
        // Another seat may have upgraded the table while this one waited.
        const db::DbResult<QList<ColumnDef>> now = missing();
        if (!now.ok())
            return now.error;
        for (const ColumnDef &def : now.value) {
            db::DbError e = d.addColumn(c, table, def);
            if (e.isError())
                return e;
            // Writes the default into the rows that already exist, so each stored scheme gets
            // offset 0 and scale 1 and prints as before. This must follow addColumn(), and it
            // affects only columns that were missing a moment ago.
            e = c.exec(
                QStringLiteral("update %1 set %2 = ?").arg(d.ident(table), d.ident(def.name)),
                { def.defaultValue });
            if (e.isError())
                return e;
        }
        return db::DbError::none();
    });
}

// Only the presence of the table is checked, not its columns. A column added to the journal later
// needs an upgrade step of its own.
db::DbError addPrintJournal(db::Connection &c)
{
    const QString table = printJournalTable();
    // Looked at first: every start would otherwise wait for the schema lock.
    if (c.hasTable(table))
        return db::DbError::none();
    return db::inTransaction(c, [&]() -> db::DbError {
        const db::Dialect &d = c.dialect();
        if (const db::DbError e = d.lockSchema(c); e.isError())
            return e;
        // Another seat may have made it while this one waited.
        if (c.hasTable(table))
            return db::DbError::none();
        // The definition is the one createAll() uses, so the journal is the same in new and
        // upgraded databases.
        return c.exec(d.createTableSql(table, tableColumns(table)));
    });
}

// Returns the numbers of the modules this call added, and an empty list when none were missing.
// For a database without PJ49 it inserts that module and the administrator's right to it, then
// returns "PJ49". Other operators get no right to it here.
db::DbResult<QStringList> addModuleRights(db::Connection &c)
{
    db::DbResult<QStringList> r;
    const db::Dialect &d = c.dialect();
    const QString number = QStringLiteral("模块编号");
    const auto missing = [&]() -> db::DbResult<QList<ModuleInfo>> {
        db::DbResult<QList<ModuleInfo>> m;
        QSqlQuery q;
        m.error = c.query(q,
            QStringLiteral("select %1 from %2")
                .arg(d.ident(number), d.ident(QStringLiteral("tb_moudle"))));
        if (!m.ok())
            return m;
        // Stored numbers are trimmed and compared without case, so padding from a fixed-width
        // column does not make a known module look missing.
        QStringList present;
        while (q.next())
            present << q.value(0).toString().trimmed();
        for (const ModuleInfo &info : modules())
            if (!present.contains(info.number, Qt::CaseInsensitive))
                m.value << info;
        return m;
    };
    const db::DbResult<QList<ModuleInfo>> before = missing();
    if (!before.ok() || before.value.isEmpty()) {
        r.error = before.error;
        return r;
    }
    // The missing modules are worked out again under the lock; inserting from the earlier list
    // could repeat a number another seat has just added, and 模块编号 is unique.
    r.error = db::inTransaction(c, [&]() -> db::DbError {
        if (const db::DbError e = d.lockSchema(c); e.isError())
            return e;
        // Another seat may have added them while this one waited.
        const db::DbResult<QList<ModuleInfo>> now = missing();
        if (!now.ok())
            return now.error;
        // The right is inserted only if the module row went in, and a number is reported only
        // after both succeeded.
        for (const ModuleInfo &m : now.value) {
            db::DbError e = c.exec(
                insertSql(d, QStringLiteral("tb_moudle"), { number, QStringLiteral("模块名称") }),
                { m.number, m.caption });
            if (!e.isError())
                e = c.exec(insertSql(d, QStringLiteral("tb_user_moudle"),
                               { QStringLiteral("操作员编码"), number }),
                    { QStringLiteral("1"), m.number });
            if (e.isError())
                return e;
            r.value << m.number;
        }
        return db::DbError::none();
    });
    // Numbers collected before the failure must not be reported as added, so the caller gets an
    // error with an empty list.
    if (!r.ok())
        r.value.clear();
    return r;
}

namespace {

// The template tables (by the registry's FileName, in the engine's spelling) that lack
// the revision column.
db::DbResult<QStringList> tablesWithoutRevision(db::Connection &c)
{
    db::DbResult<QStringList> r;
    const db::Dialect &d = c.dialect();
    QSqlQuery q;
    r.error = c.query(q,
        QStringLiteral("select %1 from %2")
            .arg(d.ident(QStringLiteral("FileName")), d.ident(QStringLiteral("T_Models"))));
    if (!r.ok())
        return r;
    QStringList names;
    while (q.next())
        names << q.value(0).toString().trimmed();
    // Going through the engine's tables instead of the registry's names gives the engine's
    // spelling, and it passes over templates whose table does not exist.
    const db::DbResult<QStringList> tables = c.tables();
    if (!tables.ok()) {
        r.error = tables.error;
        return r;
    }
    for (const QString &t : tables.value) {
        // A name the registry holds that is no plain table name is left alone.
        if (!names.contains(t, Qt::CaseInsensitive) || !db::Dialect::isSafeName(t))
            continue;
        // An error here leaves the tables found so far in the value, so callers have to check ok()
        // first.
        const db::DbResult<QStringList> cols = c.columns(t);
        if (!cols.ok()) {
            r.error = cols.error;
            return r;
        }
        if (!cols.value.contains(billRevisionColumn(), Qt::CaseInsensitive))
            r.value << t;
    }
    return r;
}

} // namespace

// Brings two things up to date together: the table of saved revisions and the revision column in
// each template's own table. Either may be missing without the other, so both are checked
// separately.
db::DbError addTemplateRevisions(db::Connection &c)
{
    const QString table = modelRevisionsTable();
    // Looked at first: every start would otherwise wait for the schema lock.
    const db::DbResult<QStringList> before = tablesWithoutRevision(c);
    if (!before.ok())
        return before.error;
    // Both conditions are needed: a database can have the revision table while a template table
    // still lacks the column.
    if (c.hasTable(table) && before.value.isEmpty())
        return db::DbError::none();
    return db::inTransaction(c, [&]() -> db::DbError {
        const db::Dialect &d = c.dialect();
        if (const db::DbError e = d.lockSchema(c); e.isError())
            return e;
        // Another seat may have upgraded while this one waited.
        if (!c.hasTable(table))
            if (const db::DbError e = createRevisionTable(c); e.isError())
                return e;
        // Looked up again under the lock, since another seat may have added the columns meanwhile
        // and adding one twice would fail.
        const db::DbResult<QStringList> now = tablesWithoutRevision(c);
        if (!now.ok())
            return now.error;
        // The first failure ends the loop and is handed to inTransaction(), so the remaining
        // tables are not touched.
        for (const QString &t : now.value)
            if (const db::DbError e = d.addColumn(c, t, billRevisionColumnDef()); e.isError())
                return e;
        return db::DbError::none();
    });
}

} // namespace kvx::schema
