/*
 * Checks that CopyDatabase carries a whole product database from one engine to another, and that a
 * copy which is refused or stopped leaves the target unchanged. fill() builds a source with
 * awkward values, contentOf() turns a database into a list of text lines, and the tests compare
 * such lists from before and after. Values are compared by meaning, because SQLite and PostgreSQL
 * hand over the same yes/no value or date in different forms. nextId() inserts a row, so it may
 * only be used once the contents have been compared. Cases that need PostgreSQL are skipped when
 * no server is configured.
 */
#include "app/databasecopy.h"
#include "app/schema.h"
#include "tests/app/appfixture.h"
#include "tests/common/db/enginefixture.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace kvx;
using db::ColumnDef;
using db::ColumnType;
using db::Connection;
using db::Engine;

// Lets QtTest carry a route of engines as a data column, for addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<kvx::db::Engine>)

namespace {

// Used both as the name of the bill table and as the template's FileName in T_Models, which is how
// the two belong together.
const QString kBill = QStringLiteral("t1");
const QString kMaster = QStringLiteral("银行网点");

QString engineName(Engine e)
{
    return e == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
}

// A value by what it means for its column, whatever form its engine keeps it in.
QString meaning(const QVariant &v, ColumnType type)
{
    // NULL gets a mark of its own, so a copy that turns it into empty text, or the other way
    // round, is noticed.
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (type) {
    case ColumnType::Counter:
    case ColumnType::Integer:
        return QString::number(v.toLongLong());
    case ColumnType::Number:
        // Seventeen significant digits are enough to tell any two doubles apart, so a value that
        // was rounded on the way doesn't pass as equal. 0.1 is written as 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', 17);
    case ColumnType::Boolean: {
        // The same yes value may arrive as 1 or as true, depending on the engine; both read as
        // "yes".
        const QString t = v.toString().toLower();
        return t == u"1" || t == u"true" ? QStringLiteral("yes") : QStringLiteral("no");
    }
    case ColumnType::Date: {
        // An engine may keep a date as text. If the value doesn't convert by itself it is read as
        // ISO text, and both ways end in one format down to the millisecond.
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                            : QStringLiteral("bad date ") + v.toString();
    }
    case ColumnType::Binary:
        // Written as hex, so zero bytes and bytes that are no valid text are compared too.
        return QString::fromLatin1(v.toByteArray().toHex());
    case ColumnType::Text:
    case ColumnType::Memo:
        break;
    }
    return v.toString();
}

// Every table with its columns and rows (sorted), and the views: what a copy must give
// again. raw: values as the engine hands them over, type included (two SQLite files).
QStringList contentOf(Connection &c, bool raw = false)
{
    // If reading the tables, columns or rows fails, the error text becomes the whole result, so
    // the comparison fails and shows the reason.
    QStringList out;
    const db::Dialect &d = c.dialect();
    const db::DbResult<QStringList> tables = c.tables();
    if (!tables.ok())
        return { tables.error.text() };
    for (const QString &t : tables.value) {
        const db::DbResult<QList<ColumnDef>> cols = d.columnDefs(c, t);
        if (!cols.ok())
            return { cols.error.text() };
        QStringList shape;
        // One entry for each column with its type, size, NOT NULL, unique mark and default, so a
        // copy with the right rows in a looser table is still found.
        for (const ColumnDef &col : cols.value)
            shape << QStringLiteral("%1 %2(%3)%4%5 default %6")
                         .arg(col.name)
                         .arg(int(col.type))
                         .arg(col.size)
                         .arg(col.notNull ? QStringLiteral(" not null") : QString())
                         .arg(col.unique ? QStringLiteral(" unique") : QString())
                         .arg(col.defaultValue.toString());
        out << QStringLiteral("table %1: %2").arg(t, shape.join(QLatin1String(", ")));
        QSqlQuery q;
        if (const db::DbError e = c.query(q, QStringLiteral("select * from %1").arg(d.ident(t)));
            e.isError())
            return { e.text() };
        QStringList rows;
        while (q.next()) {
            QStringList row;
            // The types are looked up by position, which relies on "select *" giving the columns
            // in the order of columnDefs().
            for (int i = 0; i < q.record().count(); ++i)
                row << (raw ? QStringLiteral("%1:%2").arg(
                            QLatin1String(q.value(i).typeName()), q.value(i).toString())
                            : meaning(q.value(i), cols.value.at(i).type));
            rows << row.join(u'|');
        }
        // A select without an order may return the rows in any sequence, so they are sorted before
        // they are compared.
        rows.sort();
        for (const QString &r : std::as_const(rows))
            out << t + QLatin1String(": ") + r;
    }
    const db::DbResult<QStringList> views = d.views(c);
    for (const QString &v : views.value)
        out << QStringLiteral("view ") + v;
    return out;
}

// Writes test data through the dialect of the connection, so the same code fills either engine. It
// keeps only references, so the connection must outlive it.
class Filler
{
public:
    explicit Filler(Connection &c)
        : m_c(c)
        , m_d(c.dialect())
    {
    }
    bool exec(const QString &sql, const QVariantList &params = {})
    {
        const db::DbError e = m_c.exec(sql, params);
        if (e.isError())
            qWarning("%s: %s", qPrintable(sql), qPrintable(e.text()));
        return !e.isError();
    }
    bool insert(const QString &table, const QStringList &columns, const QVariantList &values)
    {
        // Values are bound and not written into the statement, which lets quotes, NULLs and binary
        // data through as they are. Two columns a and b give "(a,b) values (?,?)", with the names
        // quoted by the dialect; the values must come in the order of the columns.
        QStringList names, marks;
        for (const QString &c : columns) {
            names << m_d.ident(c);
            marks << QStringLiteral("?");
        }
        return exec(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(m_d.ident(table), names.join(u','), marks.join(u',')),
            values);
    }
    bool create(const QString &table, const QList<ColumnDef> &columns)
    {
        return exec(m_d.createTableSql(table, columns));
    }
    QString id(const QString &name) const { return m_d.ident(name); }

private:
    Connection &m_c;
    const db::Dialect &m_d;
};

// A product database with a template, its bill table and a master-data table of the
// operator's own: Chinese text, NULLs, yes/no values, dates with and without a time,
// binary data, and a counter ahead of its rows (the last bill was deleted).
bool fill(Connection &c)
{
    Filler f(c);
    // The length has to be given because the data starts with a zero byte, where a length taken
    // from the text would stop at 0. Nine bytes include the zero that ends the literal.
    const QByteArray picture = QByteArray("\x00\x01\xff\xfe GIF", 9);
    // The steps are chained with &&, so the first that fails stops the rest, and its statement is
    // in the log.
    bool ok
        = f.insert(QStringLiteral("tb_pjzl"),
              { QStringLiteral("种类名称"), QStringLiteral("缩略图"), QStringLiteral("显示顺序") },
              { QStringLiteral("收据"), QStringLiteral("收据.bmp"), 1 })
        && f.insert(QStringLiteral("T_Models"),
            { QStringLiteral("FileName"), QStringLiteral("ModelName"), QStringLiteral("ModelSpace"),
                QStringLiteral("ModelIdx"), QStringLiteral("Obj") },
            { kBill, QStringLiteral("收款收据"), 1, 1, picture })
        && f.create(kBill,
            { ColumnDef::of(QStringLiteral("ID"), ColumnType::Counter, 0, true),
                ColumnDef::of(QStringLiteral("StateIdx"), ColumnType::Integer, 0, true, 0),
                ColumnDef::of(QStringLiteral("Reasons"), ColumnType::Text, 100),
                ColumnDef::of(QStringLiteral("Ext1"), ColumnType::Text, 50),
                ColumnDef::of(QStringLiteral("Ext2"), ColumnType::Text, 50),
                ColumnDef::of(QStringLiteral("收款人"), ColumnType::Text, 50),
                ColumnDef::of(QStringLiteral("已付"), ColumnType::Boolean, 0, false, false),
                ColumnDef::of(QStringLiteral("日期"), ColumnType::Date),
                ColumnDef::of(QStringLiteral("金额"), ColumnType::Number),
                ColumnDef::of(QStringLiteral("图"), ColumnType::Binary),
                ColumnDef::of(QStringLiteral("备注"), ColumnType::Memo) });
    // ID is left out so that the counter assigns it; Ext1 and Ext2 are left out and stay NULL.
    const QStringList billColumns { QStringLiteral("StateIdx"), QStringLiteral("Reasons"),
        QStringLiteral("收款人"), QStringLiteral("已付"), QStringLiteral("日期"),
        QStringLiteral("金额"), QStringLiteral("图"), QStringLiteral("备注") };
    // The first bill has all values, the second a quote and a date at midnight, the third is
    // nearly all NULL, and the fourth is there only to be deleted.
    const QList<QVariantList> bills {
        { 0, QVariant(), QStringLiteral("张三"), true,
            QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)), 1234.5, picture,
            QStringLiteral("壹仟贰佰叁拾肆元伍角\n第二行") },
        { 1, QStringLiteral("作废"), QStringLiteral("O'Brien 李四"), false,
            QDateTime(QDate(1999, 12, 31), QTime(0, 0)), 0.1, QVariant(), QVariant() },
        { 2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
            QStringLiteral("") },
        { 0, QVariant(), QStringLiteral("删除的"), true, QVariant(), -7.25, QVariant(),
            QVariant() },
    };
    for (const QVariantList &b : bills)
        ok = ok && f.insert(kBill, billColumns, b);
    // The bills got the IDs 1 to 4 in the order of insertion. With 4 gone the highest row is 3 but
    // the counter stands at 4, so a copy that sets its counter from the rows would give 4 again.
    ok = ok
        && f.exec(QStringLiteral("delete from %1 where %2 = 4")
                      .arg(f.id(kBill), f.id(QStringLiteral("ID"))));

    // A master-data table as master-data management makes it.
    ok = ok
        && f.create(kMaster,
            { ColumnDef::of(QStringLiteral("ID"), ColumnType::Counter),
                ColumnDef::of(QStringLiteral("帐套编号"), ColumnType::Integer),
                ColumnDef::of(QStringLiteral("网点"), ColumnType::Text, 30),
                ColumnDef::of(QStringLiteral("行号"), ColumnType::Text, 30) })
        && f.insert(QStringLiteral("T_Link"), { QStringLiteral("LinkTableName") }, { kMaster });
    // Three rows with the IDs 1 to 3, two of them with a NULL, in two account sets.
    for (const QVariantList &row :
        QList<QVariantList> { { 1, QStringLiteral("工行西湖支行"), QStringLiteral("102331000") },
            { 1, QStringLiteral("农行"), QVariant() }, { 2, QVariant(), QStringLiteral("0") } })
        ok = ok
            && f.insert(kMaster,
                { QStringLiteral("帐套编号"), QStringLiteral("网点"), QStringLiteral("行号") },
                row);
    ok = ok
        && f.insert(QStringLiteral("客户资料"),
            { QStringLiteral("帐套编号"), QStringLiteral("客户名称"), QStringLiteral("开户银行") },
            { 1, QStringLiteral("杭州某某有限公司"), QStringLiteral("建设银行") })
        && f.insert(QStringLiteral("tb_ticketno"),
            { QStringLiteral("票据序号"), QStringLiteral("票据标志"), QStringLiteral("登记日期"),
                QStringLiteral("票据模板名") },
            { QStringLiteral("No.0001"), 0, QDateTime(QDate(2024, 1, 2), QTime(0, 0)), kBill });
    return ok;
}

// The id the next insert gets from the table's counter.
qint64 nextId(Connection &c, const QString &table, const QString &column, const QString &text)
{
    // Really inserts a row, with only the given column filled. A failure gives -1, which no
    // counter returns.
    const db::DbResult<qint64> r
        = c.dialect().insertReturningId(c, table, { column }, { text }, QStringLiteral("ID"));
    if (!r.ok())
        qWarning("%s: %s", qPrintable(table), qPrintable(r.error.text()));
    return r.ok() ? r.value : -1;
}

// A new, empty database on the engine; every PostgreSQL one a database of its own.
DatabaseCopyOptions replacing()
{
    // Allows the copy to replace a target that already holds data; without this it is refused.
    DatabaseCopyOptions o;
    o.replace = true;
    return o;
}

// Opens as many target databases as a route needs. The fixtures are kept until the end of the
// test, so a database opened for one hop is still there as the source of the next.
struct Targets
{
    std::vector<std::unique_ptr<test::EngineFixture>> fixtures;
    std::unique_ptr<Connection> open(Engine engine, QString *why)
    {
        fixtures.push_back(std::make_unique<test::EngineFixture>());
        return fixtures.back()->open(engine, why);
    }
};

} // namespace

// The tests cover the copy that works, the target that already has data, the copy that breaks off
// half way, and the copy of a database onto itself.
class TstDatabaseCopy : public QObject
{
    Q_OBJECT
private slots:
    void copiesAcrossEngines_data();
    void copiesAcrossEngines();
    void targetWithRows_data();
    void targetWithRows();
    void failureLeavesTargetAsItWas_data();
    void failureLeavesTargetAsItWas();
    void refusesTheSameDatabase();
};

void TstDatabaseCopy::copiesAcrossEngines_data()
{
    // A route lists the engines in order: the first holds the source, and each further one is a
    // copy made from the one before.
    QTest::addColumn<QList<Engine>>("route");
    const QList<QList<Engine>> routes { { Engine::SQLite, Engine::SQLite },
        { Engine::SQLite, Engine::PostgreSQL, Engine::SQLite },
        // A backup of a server database: a new SQLite file holding everything.
        { Engine::PostgreSQL, Engine::SQLite }, { Engine::PostgreSQL, Engine::PostgreSQL } };
    for (const QList<Engine> &route : routes) {
        QStringList names;
        for (const Engine e : route)
            names << engineName(e);
        QTest::newRow(qPrintable(names.join(QLatin1String(">")))) << route;
    }
}

// The product database goes from engine to engine along the route and arrives with
// the same tables, columns, rows, views and stored database password, and every
// counter goes on where the source's would have.
void TstDatabaseCopy::copiesAcrossEngines()
{
    QFETCH(QList<Engine>, route);
    // Looks at the whole route before any work is done, since a route may start on SQLite and need
    // the server only for a later hop.
    if (route.contains(Engine::PostgreSQL) && !test::pgServer().available())
        QSKIP("no PostgreSQL server configured (KVX_PG_HOST)");
    test::AppFixture source;
    QString why;
    QVERIFY2(source.create(route.first(), &why), qPrintable(why));
    QVERIFY(fill(source.conn()));
    // Taken once, after filling. Each hop is compared with this and not with the hop before, so
    // small losses can't add up unseen.
    const QStringList expected = contentOf(source.conn());
    const QStringList expectedRaw = contentOf(source.conn(), true);
    const QVariant password = schema::storedDatabasePassword(source.conn()).value;
    // With an empty password on both sides the comparison after each copy would prove nothing.
    QVERIFY(!password.toString().isEmpty());

    Targets targets;
    // Points at the source of the next hop: first the fixture's own connection, later the copy
    // made last.
    Connection *from = &source.conn();
    // Owns the connection that "from" points to after a hop. It is declared after the targets, so
    // it is closed before their fixtures go.
    std::unique_ptr<Connection> previous;
    // A route of three engines makes two copies, for example SQLite to PostgreSQL and from there
    // back to SQLite.
    for (qsizetype hop = 1; hop < route.size(); ++hop) {
        std::unique_ptr<Connection> to = targets.open(route.at(hop), &why);
        QVERIFY2(to, qPrintable(why));
        QList<std::pair<qint64, qint64>> calls;
        DatabaseCopyOptions options;
        // Notes each report of progress; returning true lets the copy go on.
        options.progress = [&calls](qint64 done, qint64 total) {
            calls.append({ done, total });
            return true;
        };
        const Result<DatabaseCopyReport> copied = CopyDatabase(*from, *to, options);
        QVERIFY2(copied.ok(), qPrintable(copied.error()));
        QCOMPARE(contentOf(*to), expected);
        QCOMPARE(schema::storedDatabasePassword(*to).value, password);
        QVERIFY(copied->tables.contains(kBill) && copied->tables.contains(kMaster));
        QCOMPARE(copied->views,
            QStringList({ QStringLiteral("v_Models"), QStringLiteral("V_ModuleTicket") }));
        QVERIFY(copied->viewsLeftOut.isEmpty());
        QVERIFY(!calls.isEmpty());
        // The last report must be complete, with the rows done equal to the total and to the count
        // in the copy's own report.
        QCOMPARE(calls.last(), std::pair(copied->rows, copied->rows));
        // Pairs are ordered by their first value, so this shows that the number of rows done never
        // goes back.
        QVERIFY(std::is_sorted(calls.cbegin(), calls.cend()));
        // "from" is moved on before "previous" takes over the connection, because that assignment
        // closes the source of the hop just finished. The pointer stays valid: moving a unique_ptr
        // doesn't move the object it owns.
        from = to.get();
        previous = std::move(to);
    }
    // With SQLite at both ends even the stored types must match, including after a detour over
    // PostgreSQL. Between different engines the raw values may differ.
    if (route.first() == Engine::SQLite && route.last() == Engine::SQLite)
        QCOMPARE(contentOf(*from, true), expectedRaw);

    // The view over the registry joins on the copied rows.
    const db::Dialect &d = from->dialect();
    QCOMPARE(from->scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                              .arg(d.ident(QStringLiteral("种类名称")),
                                  d.ident(QStringLiteral("v_Models")),
                                  d.ident(QStringLiteral("FileName"))),
                     { kBill })
                 .value.toString(),
        QStringLiteral("收据"));
    // Bill 4 was deleted on the source: its number is not given again.
    QCOMPARE(nextId(*from, kBill, QStringLiteral("收款人"), QStringLiteral("王五")), qint64(5));
    // The table was copied with the rows 1 to 3 and none deleted, so its counter goes on with 4.
    QCOMPARE(nextId(*from, kMaster, QStringLiteral("网点"), QStringLiteral("中行")), qint64(4));
    // fill() registered a single template, so the next one gets 2.
    QCOMPARE(
        nextId(*from, QStringLiteral("T_Models"), QStringLiteral("FileName"), QStringLiteral("t2")),
        qint64(2));
}

void TstDatabaseCopy::targetWithRows_data()
{
    QTest::addColumn<Engine>("engine");
    test::EngineFixture::addEngineRows();
}

// A product database as the target: refused as it stands, replaced whole (its own
// tables that the source lacks included) when asked.
void TstDatabaseCopy::targetWithRows()
{
    test::AppFixture target;
    KVX_APP_FIXTURE(target);
    // A table that only the target has. A copy that merely overwrote the tables of the source
    // would leave it standing.
    QVERIFY(
        target.exec(QStringLiteral("create table %1 (%2 integer)")
                        .arg(target.id(QStringLiteral("旧表")), target.id(QStringLiteral("x")))));
    QVERIFY(target.exec(
        QStringLiteral("insert into %1 values (7)").arg(target.id(QStringLiteral("旧表")))));
    const QStringList before = contentOf(target.conn());

    test::AppFixture source;
    QString why;
    QVERIFY2(source.create(Engine::SQLite, &why), qPrintable(why));
    QVERIFY(fill(source.conn()));

    // Uses the default options, in which replacing is off.
    const Result<DatabaseCopyReport> refused = CopyDatabase(source.conn(), target.conn());
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().startsWith(QStringLiteral("目标数据库已有数据")),
        qPrintable(refused.error()));
    // The refusal must come before anything is dropped.
    QCOMPARE(contentOf(target.conn()), before);

    const Result<DatabaseCopyReport> replaced
        = CopyDatabase(source.conn(), target.conn(), replacing());
    QVERIFY2(replaced.ok(), qPrintable(replaced.error()));
    QCOMPARE(contentOf(target.conn()), contentOf(source.conn()));
    QVERIFY(!target.conn().hasTable(QStringLiteral("旧表")));
}

void TstDatabaseCopy::failureLeavesTargetAsItWas_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("failure");
    // Cancelling is tried on both engines; the two cases with bad values need an engine that
    // enforces the type and size of a column.
    for (const Engine e : { Engine::SQLite, Engine::PostgreSQL })
        QTest::newRow(qPrintable(engineName(e) + QStringLiteral("/cancelled")))
            << e << QStringLiteral("cancel");
    // SQLite keeps any text in any column; a server engine refuses it part way.
    QTest::newRow("postgresql/text in an integer column")
        << Engine::PostgreSQL << QStringLiteral("text in integer");
    QTest::newRow("postgresql/text longer than its column")
        << Engine::PostgreSQL << QStringLiteral("long text");
}

// Whatever stops the copy part way, after the target's tables were dropped and some
// made again, the target is as it was before.
void TstDatabaseCopy::failureLeavesTargetAsItWas()
{
    QFETCH(QString, failure);
    test::AppFixture target;
    KVX_APP_FIXTURE(target);
    const QStringList before = contentOf(target.conn());

    // The source is on SQLite whatever the target is, because it accepts the bad values that the
    // target is to refuse.
    test::AppFixture source;
    QString why;
    QVERIFY2(source.create(Engine::SQLite, &why), qPrintable(why));
    QVERIFY(fill(source.conn()));
    Filler f(source.conn());
    if (failure == u"text in integer")
        QVERIFY(f.insert(kMaster, { QStringLiteral("帐套编号") }, { QStringLiteral("壹") }));
    // The column 网点 takes 30 characters and this text has 31, one more than fits.
    if (failure == u"long text")
        QVERIFY(f.insert(kMaster, { QStringLiteral("网点") }, { QString(31, QChar(0x884C)) }));

    DatabaseCopyOptions options;
    options.replace = true;
    int calls = 0;
    // Returns true for the first two reports and false for the third, so the copy is already under
    // way when it is cancelled.
    if (failure == u"cancel")
        options.progress = [&calls](qint64, qint64) { return ++calls < 3; };
    const Result<DatabaseCopyReport> copied = CopyDatabase(source.conn(), target.conn(), options);
    QVERIFY(!copied.ok());
    if (failure == u"cancel") {
        // Exactly three: the copy must not report again once it has been told to stop.
        QCOMPARE(calls, 3);
        QCOMPARE(copied.error(), QStringLiteral("复制已取消，目标数据库未作改动。"));
    } else {
        // The error has to begin with the name of the table whose row was refused, so that the
        // user can find it.
        QVERIFY2(copied.error().startsWith(kMaster), qPrintable(copied.error()));
    }
    // The comparison includes column definitions and views, so tables that were dropped and made
    // again differently would show up too.
    QCOMPARE(contentOf(target.conn()), before);
    // The connection is usable afterwards, outside any transaction.
    QVERIFY(!target.conn().inTransaction());
    // A write shows more than the flag does: the connection still takes statements, and this table
    // of the target is there again.
    QVERIFY(target.exec(
        QStringLiteral("delete from %1").arg(target.id(QStringLiteral("tb_impexcel")))));
}

void TstDatabaseCopy::refusesTheSameDatabase()
{
    test::AppFixture source;
    QString why;
    QVERIFY2(source.create(Engine::SQLite, &why), qPrintable(why));
    const QStringList before = contentOf(source.conn());
    // A second connection to the same database. Comparing the two connection objects would not
    // reveal that they lead to the same place, so the check has to go by the database itself.
    Connection again;
    QVERIFY(!again.open(source.conn().settings()).isError());
    for (Connection *to : { &source.conn(), &again }) {
        // Replacing is switched on, so the refusal can't come from the rule about targets that
        // hold data. A copy that went ahead here would drop the very tables it is to read.
        const Result<DatabaseCopyReport> copied = CopyDatabase(source.conn(), *to, replacing());
        QVERIFY(!copied.ok());
        QCOMPARE(copied.error(), QStringLiteral("源数据库与目标数据库是同一个数据库。"));
    }
    QCOMPARE(contentOf(source.conn()), before);
}

QTEST_MAIN(TstDatabaseCopy)
#include "tst_databasecopy.moc"
