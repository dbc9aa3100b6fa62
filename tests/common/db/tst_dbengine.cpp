/*
 * Tests the database layer by opening real connections, changing tables through Connection and
 * Dialect, and reading the results back as plain strings. The name and quoting checks need no
 * connection, a few tests open SQLite files or a PostgreSQL server directly, and the others take
 * their connection from a shared fixture according to the engine column of their data rows. Those
 * engine tests follow one path: create the customer table, insert rows through addCustomer,
 * perform the operation, then compare table contents, column lists and error kinds. Expected IDs
 * are literal numbers, so the order of inserts and deletes inside a test matters.
 */
#include "common/db/connection.h"
#include "common/db/dialect.h"
#include "tests/common/db/enginefixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace kvx;
using namespace kvx::db;

namespace {

QString q(const char *utf8)
{
    // Literals are decoded explicitly as UTF-8, so Chinese names arrive intact in SQL text and
    // bound values.
    return QString::fromUtf8(utf8);
}

// A customer table as the product's master data looks: counter key, a required
// unique name, a yes/no flag and free text.
DbError createCustomers(Connection &c)
{
    // After name and type, ColumnDef::of takes length, required, default value and unique. The
    // invalid QVariant means no default, which lets the tests provoke a missing value by leaving
    // the name out.
    const QList<ColumnDef> cols {
        ColumnDef::of(q("ID"), ColumnType::Counter),
        ColumnDef::of(q("客户名称"), ColumnType::Text, 30, true, QVariant(), true),
        ColumnDef::of(q("账号"), ColumnType::Text, 40),
        ColumnDef::of(q("缺省"), ColumnType::Boolean),
        ColumnDef::of(q("余额"), ColumnType::Number),
    };
    return c.exec(c.dialect().createTableSql(q("客户资料"), cols));
}

// Returns the counter value given to the new row, or the error of the failed insert. Column names
// and values are parallel lists, so their order must match. A null QString as account ends up as
// NULL in the table, which failedChangeLeavesTableAsItWas depends on.
DbResult<qint64> addCustomer(Connection &c, const QString &name, const QString &account)
{
    return c.dialect().insertReturningId(
        c, q("客户资料"), { q("客户名称"), q("账号") }, { name, account }, q("ID"));
}

// Runs a query and flattens each row into one string with its fields joined by a bar, so ID 1 and
// name 甲 become "1|甲". Tests can then compare a whole result with one QStringList. Without an
// ORDER BY the row order is up to the engine, so queries that expect several rows sort by ID.
QStringList column(Connection &c, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery query;
    QStringList out;
    // A failed query is returned as a single "error: ..." entry, so the comparison in the test
    // fails and shows the reason instead of an empty list.
    const DbError e = c.query(query, sql, params);
    if (e.isError())
        return { QStringLiteral("error: ") + e.text() };
    while (query.next()) {
        QStringList row;
        // NULL gets its own marker because toString() would turn it into an empty string, which
        // could not be told from stored empty text.
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        out << row.join(u'|');
    }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to fill its rows. Tests do not build on each other's tables; each one that needs customers
// creates them itself.
class TestDbEngine : public QObject
{
    Q_OBJECT
private:
    // One fixture serves all tests. The engine tests create the same customer table again and
    // again and expect its first ID to be 1, so every connection it hands out has to start without
    // leftovers.
    test::EngineFixture m_fixture;

private slots:
    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("chinese") << q("客户资料") << true;
        QTest::newRow("mixed") << q("ModelName") << true;
        QTest::newRow("digits") << q("t12") << true;
        QTest::newRow("ascii parentheses") << q("金额(大写)") << true;
        QTest::newRow("full-width parentheses") << q("金额（小写）") << true;
        QTest::newRow("dash underscore") << q("a-b_c") << true;
        // The limit counts UTF-8 bytes, not characters, and matches PostgreSQL's default of 63
        // bytes for an identifier; PostgreSQL cuts longer names short, so two long names could
        // become the same one.
        QTest::newRow("63 bytes ascii") << QString(63, u'a') << true;
        QTest::newRow("64 bytes ascii") << QString(64, u'a') << false;
        // Each of these characters takes three bytes in UTF-8: 21 of them make 63 and just fit, 22
        // make 66 and are refused, although both are far below 63 characters.
        QTest::newRow("21 chinese (63 bytes)") << QString(21, u'字') << true;
        QTest::newRow("22 chinese (66 bytes)") << QString(22, u'字') << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank") << q("客户 名称") << false;
        QTest::newRow("full-width blank") << q("客户　名称") << false;
        QTest::newRow("double quote") << q("a\"b") << false;
        QTest::newRow("single quote") << q("a'b") << false;
        QTest::newRow("semicolon") << q("t1;drop table t1") << false;
        QTest::newRow("dot") << q("main.t1") << false;
        QTest::newRow("tab") << q("a\tb") << false;
        QTest::newRow("newline") << q("a\nb") << false;
        QTest::newRow("brackets") << q("[t1]") << false;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(Dialect::isSafeName(name), safe);
        // The two checks must agree for every row, since checkName is the form that gives callers
        // an error to pass on.
        QCOMPARE(
            Dialect::checkName(name).kind(), safe ? DbErrorKind::None : DbErrorKind::InvalidName);
    }

    // An inner quote is doubled, so a"b becomes "a""b" and stays one identifier. ident does this
    // even for names that isSafeName refuses.
    void identQuotesInnerQuotes()
    {
        const auto d = Dialect::create(Engine::PostgreSQL);
        QCOMPARE(d->ident(q("客户资料")), q("\"客户资料\""));
        QCOMPARE(d->ident(q("a\"b")), q("\"a\"\"b\""));
    }

    void openMissingSqliteFile()
    {
        Connection c;
        ConnectionSettings s;
        // The engine is left at its default here, and open gets no second argument, so a missing
        // file has to be an error rather than the start of a new database.
        s.file = m_fixture.tempPath(QStringLiteral("absent/kvx2008.mdb"));
        QCOMPARE(c.open(s).kind(), DbErrorKind::ConnectionFailed);
        QVERIFY(!c.isOpen());
        QVERIFY(!QFile::exists(s.file));
    }

    void openNotADatabase()
    {
        const QString path = m_fixture.tempPath(QStringLiteral("junk.mdb"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // SQLite does not read the file when it is opened, only at the first real access.
        // Reporting this junk from open() therefore requires open() to touch the content;
        // otherwise the failure would show up in some later query.
        f.write(QByteArray(4096, 'x'));
        f.close();
        Connection c;
        ConnectionSettings s;
        s.file = path;
        QCOMPARE(c.open(s).kind(), DbErrorKind::ConnectionFailed);
        QVERIFY(!c.isOpen());
    }

    void sqliteSettings()
    {
        Connection c;
        ConnectionSettings s;
        s.file = m_fixture.tempPath(QStringLiteral("settings/kvx2008.mdb"));
        // The second argument allows the file to be created. The other connection below can leave
        // it out because the file exists by then.
        QVERIFY(!c.open(s, true).isError());
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA journal_mode")).value.toString(),
            QStringLiteral("wal"));
        // Foreign keys are expected to be off, and a locked file is waited for up to 5000
        // milliseconds before a statement fails.
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA foreign_keys")).value.toInt(), 0);
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA busy_timeout")).value.toInt(), 5000);
        // Two connections on one file coexist under their own names.
        Connection other;
        QVERIFY(!other.open(s).isError());
        QVERIFY(c.database().connectionName() != other.database().connectionName());
        // The name is taken before close(), because it is needed afterwards to check that closing
        // also removed the connection from Qt's global registry. The first connection must survive
        // that.
        const QString name = other.database().connectionName();
        other.close();
        QVERIFY(!QSqlDatabase::contains(name));
        QVERIFY(c.isOpen());
    }

    void pgWrongDatabase()
    {
        const test::PgServer pg = test::pgServer();
        if (!pg.available())
            QSKIP("no PostgreSQL server configured (KVX_PG_HOST)");
        Connection c;
        ConnectionSettings s;
        s.engine = Engine::PostgreSQL;
        s.host = pg.host;
        s.port = pg.port;
        s.user = pg.user;
        // Host, port and user come from the configured server, so the database name is the part
        // that is meant to make the connection fail.
        s.database = q("无此库");
        QCOMPARE(c.open(s).kind(), DbErrorKind::ConnectionFailed);
        QVERIFY(!c.isOpen());
    }

    void errorKinds_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<DbErrorKind>("kind");
        // The cases are written once and run on both engines, giving 20 rows from 10 cases. They
        // rely on the rows errorKinds inserts first: customer 1 named 甲公司 and code A1. The first
        // case reuses ID 1 with a new name, so only the key collides and the kind is DuplicateKey;
        // the third repeats the name without an ID and must give DuplicateValue.
        const struct
        {
            const char *tag;
            const char *sql;
            QVariantList params;
            DbErrorKind kind;
        } cases[] = {
            { "duplicate counter key",
                "INSERT INTO \"客户资料\" (\"ID\",\"客户名称\") VALUES (?,?)", { 1, q("乙公司") },
                DbErrorKind::DuplicateKey },
            { "duplicate text key", "INSERT INTO \"编码\" (\"代码\",\"名称\") VALUES (?,?)",
                { q("A1"), q("别的") }, DbErrorKind::DuplicateKey },
            { "duplicate unique value", "INSERT INTO \"客户资料\" (\"客户名称\") VALUES (?)",
                { q("甲公司") }, DbErrorKind::DuplicateValue },
            { "missing required value", "INSERT INTO \"客户资料\" (\"账号\") VALUES (?)",
                { q("622") }, DbErrorKind::MissingValue },
            { "required value set to null", "UPDATE \"客户资料\" SET \"客户名称\"=? WHERE \"ID\"=?",
                { QVariant(), 1 }, DbErrorKind::MissingValue },
            { "no such column", "SELECT \"无此列\" FROM \"客户资料\"", {},
                DbErrorKind::NoSuchColumn },
            { "no such column in insert", "INSERT INTO \"客户资料\" (\"无此列\") VALUES (?)", { 1 },
                DbErrorKind::NoSuchColumn },
            { "no such table", "SELECT * FROM \"无此表\"", {}, DbErrorKind::NoSuchTable },
            { "duplicate column in definition",
                "CREATE TABLE \"新表\" (\"甲\" integer, \"甲\" integer)", {},
                DbErrorKind::InvalidName },
            { "syntax error in definition", "CREATE TABLE \"新表\" (\"甲\" integer,)", {},
                DbErrorKind::InvalidName },
        };
        for (const auto &row : cases) {
            for (Engine e : { Engine::SQLite, Engine::PostgreSQL }) {
                // The engine prefix keeps the tags apart and lets one engine's case be picked on
                // the command line, for example "sqlite/no such table".
                const QByteArray tag
                    = QByteArray(e == Engine::SQLite ? "sqlite/" : "postgresql/") + row.tag;
                QTest::newRow(tag.constData()) << e << q(row.sql) << row.params << row.kind;
            }
        }
    }
    void errorKinds()
    {
        // The macro leaves the connection in c and also brings the row's engine into scope;
        // counterBooleanAndLimit uses engine without fetching it.
        KVX_OPEN_ENGINE(m_fixture, c);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(DbErrorKind, kind);
        QVERIFY(!createCustomers(*c).isError());
        QVERIFY(!c->exec(q("CREATE TABLE \"编码\" (\"代码\" varchar(10) PRIMARY KEY, \"名称\" "
                           "varchar(20))"))
                     .isError());
        QVERIFY(!c->exec(q("INSERT INTO \"编码\" VALUES (?,?)"), { q("A1"), q("一") }).isError());
        // Checking the ID here matters because the cases refer to customer 1 by number.
        QCOMPARE(addCustomer(*c, q("甲公司"), q("001")).value, qint64(1));
        const DbError e = c->exec(sql, params);
        QCOMPARE(e.kind(), kind);
        // A classified error must still carry a message and convert to a status that is not ok.
        QVERIFY(!e.text().isEmpty());
        QVERIFY(!e.status().ok());
    }

    // The driver refuses a second statement before SQLite sees it; the reason must be
    // the driver's, not SQLite's "not an error".
    void refusedByTheDriverSaysWhy()
    {
        Connection c;
        ConnectionSettings s;
        QTemporaryDir dir;
        s.file = dir.filePath(q("d.db"));
        QVERIFY(!c.open(s, true).isError());
        const DbError e = c.exec(q("SELECT 1; SELECT 2"));
        QVERIFY(e.isError());
        QVERIFY2(!e.text().contains(q("not an error")), qPrintable(e.text()));
        QVERIFY(!e.text().isEmpty());
    }

    void unsafeNamesNeverReachTheEngine_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void unsafeNamesNeverReachTheEngine()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QVERIFY(!createCustomers(*c).isError());
        const Dialect &d = c->dialect();
        // Put between quotes without doubling, the quote after x would end the identifier, the
        // rest would complete the statement, and a second one would drop the customer table.
        const QString evil = q("x\" integer); DROP TABLE \"客户资料\"; --");
        QCOMPARE(d.addColumn(*c, q("客户资料"), ColumnDef::of(evil, ColumnType::Integer)).kind(),
            DbErrorKind::InvalidName);
        QCOMPARE(d.dropColumn(*c, q("客户资料"), evil).kind(), DbErrorKind::InvalidName);
        QCOMPARE(
            d.renameColumn(*c, q("客户资料"), q("账号"), evil).kind(), DbErrorKind::InvalidName);
        QCOMPARE(d.copyTable(*c, q("客户资料"), evil, true).kind(), DbErrorKind::InvalidName);
        QCOMPARE(d.dropTable(*c, evil).kind(), DbErrorKind::InvalidName);
        // This call returns a DbResult, so the refusal is found in its error member rather than in
        // the return value itself.
        QCOMPARE(d.insertReturningId(*c, q("客户资料"), { evil }, { 1 }, q("ID")).error.kind(),
            DbErrorKind::InvalidName);
        // The table still being there with its five columns shows that none of the refused calls
        // changed anything.
        QVERIFY(c->hasTable(q("客户资料")));
        QCOMPARE(c->columns(q("客户资料")).value.size(), 5);
    }

    void counterBooleanAndLimit_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void counterBooleanAndLimit()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QVERIFY(!createCustomers(*c).isError());
        QCOMPARE(addCustomer(*c, q("甲公司"), q("001")).value, qint64(1));
        QCOMPARE(addCustomer(*c, q("乙公司"), q("002")).value, qint64(2));
        // A deleted last row's number is not handed out again.
        QVERIFY(!c->exec(q("DELETE FROM \"客户资料\" WHERE \"ID\"=?"), { 2 }).isError());
        // With a plain integer key SQLite would take the highest remaining ID plus one, here 1 + 1
        // = 2. Getting 3 shows that the counter remembers numbers it has already given out.
        QCOMPARE(addCustomer(*c, q("丙公司"), q("003")).value, qint64(3));
        // A row without any values gets the defaults: yes/no is no.
        const DbResult<qint64> empty
            = c->dialect().insertReturningId(*c, q("编号"), {}, {}, q("ID"));
        QCOMPARE(empty.error.kind(), DbErrorKind::NoSuchTable);
        // Neither insert mentioned the flag, so both rows show its default. SQLite has no boolean
        // type and returns the number 0, while PostgreSQL returns a real boolean that prints as
        // false, hence the two expected spellings.
        QCOMPARE(column(*c, q("SELECT \"ID\", \"缺省\" FROM \"客户资料\" ORDER BY \"ID\"")),
            (QStringList { q("1|") + (engine == Engine::SQLite ? q("0") : q("false")),
                q("3|") + (engine == Engine::SQLite ? q("0") : q("false")) }));
        // Literal and bound booleans mean the same.
        const Dialect &d = c->dialect();
        QVERIFY(!c->exec(q("UPDATE \"客户资料\" SET \"缺省\"=") + d.boolLiteral(true)
                      + q(" WHERE \"ID\"=1"))
                     .isError());
        QVERIFY(
            !c->exec(q("UPDATE \"客户资料\" SET \"缺省\"=? WHERE \"ID\"=3"), { false }).isError());
        // At this point row 1 is yes, set by literal, and row 3 is no, set by a bound value. Each
        // is now looked up the other way round: yes by a bound value, no by a literal.
        QCOMPARE(c->scalar(q("SELECT \"ID\" FROM \"客户资料\" WHERE \"缺省\"=?"), { true })
                     .value.toInt(),
            1);
        QCOMPARE(
            c->scalar(q("SELECT count(*) FROM \"客户资料\" WHERE \"缺省\"=") + d.boolLiteral(false))
                .value.toInt(),
            1);
        // Descending order with a limit of 1 must return the row with the highest ID, which is 3.
        QCOMPARE(
            column(
                *c, d.limitSql(q("SELECT \"客户名称\" FROM \"客户资料\" ORDER BY \"ID\" DESC"), 1)),
            QStringList { q("丙公司") });
    }

    void listingInTableOrder_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void listingInTableOrder()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QVERIFY(!createCustomers(*c).isError());
        QVERIFY(!c->exec(c->dialect().createTableSql(q("T_Models"),
                             { ColumnDef::of(q("ID"), ColumnType::Counter),
                                 ColumnDef::of(q("FileName"), ColumnType::Text, 50),
                                 ColumnDef::of(q("ModelName"), ColumnType::Text, 100) }))
                     .isError());
        QVERIFY(!c->exec(q("CREATE VIEW \"v_Models\" AS SELECT * FROM \"T_Models\"")).isError());
        // T_Models was created second but is listed first, so the order is not that of creation.
        // The view must not appear among the tables.
        QCOMPARE(c->tables().value, (QStringList { q("T_Models"), q("客户资料") }));
        QCOMPARE(c->dialect().views(*c).value, QStringList { q("v_Models") });
        QCOMPARE(c->columns(q("客户资料")).value,
            (QStringList { q("ID"), q("客户名称"), q("账号"), q("缺省"), q("余额") }));
        // An unknown table is an error, not an empty column list, so callers can tell the two
        // apart.
        QCOMPARE(c->columns(q("无此表")).error.kind(), DbErrorKind::NoSuchTable);
        // Lookups ignore case but need the whole name. resolveColumn returns the spelling stored
        // in the table, or an empty string when nothing matches.
        QVERIFY(c->hasTable(q("t_models")));
        QVERIFY(!c->hasTable(q("T_Model")));
        QCOMPARE(c->resolveColumn(q("T_Models"), q("modelname")), q("ModelName"));
        QCOMPARE(c->resolveColumn(q("T_Models"), q("Model")), QString());
        QCOMPARE(c->dialect().keyColumn(*c, q("客户资料")).value, q("ID"));
    }

    void copyTable_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("structureOnly");
        for (bool structureOnly : { false, true }) {
            const char *tag = structureOnly ? "where 1=2" : "with rows";
            QTest::newRow((QByteArray("sqlite/") + tag).constData())
                << Engine::SQLite << structureOnly;
            QTest::newRow((QByteArray("postgresql/") + tag).constData())
                << Engine::PostgreSQL << structureOnly;
        }
    }
    void copyTable()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QFETCH(bool, structureOnly);
        QVERIFY(!createCustomers(*c).isError());
        for (const char *name : { "甲", "乙", "丙" })
            QVERIFY(addCustomer(*c, q(name), q("1")).ok());
        // The gap at ID 2 shows whether the copy keeps the IDs: it must hold 1 and 3, not rows
        // numbered afresh as 1 and 2.
        QVERIFY(!c->exec(q("DELETE FROM \"客户资料\" WHERE \"ID\"=2")).isError());
        const DbError e = c->dialect().copyTable(*c, q("客户资料"), q("外地客户表"), structureOnly);
        QVERIFY2(!e.isError(), qPrintable(e.text()));
        QCOMPARE(c->columns(q("外地客户表")).value, c->columns(q("客户资料")).value);
        QCOMPARE(column(*c, q("SELECT \"ID\", \"客户名称\" FROM \"外地客户表\" ORDER BY \"ID\"")),
            structureOnly ? QStringList() : (QStringList { q("1|甲"), q("3|丙") }));
        // The copy's counter is a counter and goes on after the copied rows.
        QCOMPARE(addCustomer(*c, q("丁"), q("4")).value, qint64(4));
        const DbResult<qint64> id = c->dialect().insertReturningId(
            *c, q("外地客户表"), { q("客户名称") }, { q("新") }, q("ID"));
        QVERIFY2(id.ok(), qPrintable(id.error.text()));
        // The copy has a counter of its own. With rows it continues after the highest copied ID, 3
        // + 1 = 4; as an empty structure it starts at 1, whatever the source table has handed out.
        QCOMPARE(id.value, structureOnly ? qint64(1) : qint64(4));
        QCOMPARE(c->dialect().keyColumn(*c, q("外地客户表")).value, q("ID"));
        // The original is untouched.
        QCOMPARE(column(*c, q("SELECT \"ID\" FROM \"客户资料\" ORDER BY \"ID\"")),
            (QStringList { q("1"), q("3"), q("4") }));
        QCOMPARE(c->dialect().copyTable(*c, q("无此表"), q("新表"), true).kind(),
            DbErrorKind::NoSuchTable);
    }

    void structuralChanges_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void structuralChanges()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        const Dialect &d = c->dialect();
        QVERIFY(!createCustomers(*c).isError());
        // The view exists before the changes, so each of them has to work with a dependent view in
        // place. It reads only ID and name, columns that are not altered, renamed or dropped
        // below.
        QVERIFY(
            !c->exec(q("CREATE VIEW \"v_客户\" AS SELECT \"ID\", \"客户名称\" FROM \"客户资料\""))
                 .isError());
        // The accounts are chosen for the later change to yes/no: "12" must become yes and "x" no.
        // The row with "true" is deleted before that change.
        QVERIFY(addCustomer(*c, q("甲"), q("12")).ok());
        QVERIFY(addCustomer(*c, q("乙"), q("x")).ok());
        QVERIFY(addCustomer(*c, q("丙"), q("true")).ok());
        QVERIFY(!c->exec(q("DELETE FROM \"客户资料\" WHERE \"ID\"=3")).isError());
        const QString t = q("客户资料");

        DbError e = d.addColumn(*c, t, ColumnDef::of(q("邮编"), ColumnType::Text, 30));
        QVERIFY2(!e.isError(), qPrintable(e.text()));
        // Required columns can be added to a filled table only with a default, which existing rows
        // then receive; row 1 reads "1|甲|0" further down.
        e = d.addColumn(*c, t, ColumnDef::of(q("级别"), ColumnType::Integer, 0, true, 0));
        QVERIFY2(!e.isError(), qPrintable(e.text()));
        QCOMPARE(d.addColumn(*c, t, ColumnDef::of(q("邮编"), ColumnType::Text)).kind(),
            DbErrorKind::InvalidName);

        // A type change keeps the place of the column, the other data and the key.
        e = d.alterColumn(*c, t, ColumnDef::of(q("账号"), ColumnType::Boolean));
        QVERIFY2(!e.isError(), qPrintable(e.text()));
        QCOMPARE(c->columns(t).value,
            (QStringList {
                q("ID"), q("客户名称"), q("账号"), q("缺省"), q("余额"), q("邮编"), q("级别") }));
        // Selecting by the converted account finds row 1 alone, which also shows that its name and
        // level came through the change.
        QCOMPARE(column(*c,
                     q("SELECT \"ID\", \"客户名称\", \"级别\" FROM \"客户资料\" WHERE \"账号\"=? "
                       "ORDER BY \"ID\""),
                     { true }),
            QStringList { q("1|甲|0") });
        QCOMPARE(c->scalar(q("SELECT count(*) FROM \"客户资料\" WHERE \"账号\"=?"), { false })
                     .value.toInt(),
            1);
        // The counter goes on past deleted rows; the name stays required and unique.
        const DbResult<qint64> id
            = d.insertReturningId(*c, t, { q("客户名称") }, { q("丁") }, q("ID"));
        QVERIFY2(id.ok(), qPrintable(id.error.text()));
        // Rows 1 and 2 are left and 3 was deleted, so the next number is 4. SQLite cannot change a
        // column's type in place; a table rebuilt for that purpose has to carry the counter over,
        // or 3 would be given out again.
        QCOMPARE(id.value, qint64(4));
        // The account column is yes/no by now and takes "1" as a value, so the repeated name is
        // what fails.
        QCOMPARE(addCustomer(*c, q("甲"), q("1")).error.kind(), DbErrorKind::DuplicateValue);
        QCOMPARE(d.insertReturningId(*c, t, { q("账号") }, { true }, q("ID")).error.kind(),
            DbErrorKind::MissingValue);

        e = d.alterColumn(*c, t, ColumnDef::of(q("级别"), ColumnType::Text, 10));
        QVERIFY2(!e.isError(), qPrintable(e.text()));
        QCOMPARE(c->scalar(q("SELECT \"级别\" FROM \"客户资料\" WHERE \"ID\"=1")).value.toString(),
            q("0"));

        // A renamed column keeps its place: the list below shows the new name between 余额 and 级别,
        // where the old one stood.
        e = d.renameColumn(*c, t, q("邮编"), q("邮政编码"));
        QVERIFY2(!e.isError(), qPrintable(e.text()));
        QCOMPARE(d.renameColumn(*c, t, q("无此列"), q("新列")).kind(), DbErrorKind::NoSuchColumn);
        e = d.dropColumn(*c, t, q("缺省"));
        QVERIFY2(!e.isError(), qPrintable(e.text()));
        QCOMPARE(d.dropColumn(*c, t, q("缺省")).kind(), DbErrorKind::NoSuchColumn);
        QCOMPARE(c->columns(t).value,
            (QStringList {
                q("ID"), q("客户名称"), q("账号"), q("余额"), q("邮政编码"), q("级别") }));
        // ID 4 is the row inserted after the type change; the refused inserts left no rows behind.
        QCOMPARE(column(*c, q("SELECT \"ID\", \"客户名称\" FROM \"客户资料\" ORDER BY \"ID\"")),
            (QStringList { q("1|甲"), q("2|乙"), q("4|丁") }));
        // The view over the table still reads it.
        QCOMPARE(column(*c, q("SELECT \"客户名称\" FROM \"v_客户\" ORDER BY \"ID\"")),
            (QStringList { q("甲"), q("乙"), q("丁") }));

        e = d.renameTable(*c, t, q("客户"));
        QVERIFY2(!e.isError(), qPrintable(e.text()));
        QVERIFY(!c->hasTable(t));
        // The view goes first because PostgreSQL refuses to drop a table that a view still depends
        // on.
        QVERIFY(!c->exec(q("DROP VIEW \"v_客户\"")).isError());
        QCOMPARE(d.dropTable(*c, q("客户")).kind(), DbErrorKind::None);
        // An empty list also shows that the changes above left no helper tables behind.
        QVERIFY(c->tables().value.isEmpty());
        QCOMPARE(d.dropTable(*c, q("无此表")).kind(), DbErrorKind::NoSuchTable);
    }

    void failedChangeLeavesTableAsItWas_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void failedChangeLeavesTableAsItWas()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        const Dialect &d = c->dialect();
        QVERIFY(!createCustomers(*c).isError());
        // This row is what makes both changes below impossible: it has no value for the new
        // required column, and its account is NULL when that column is to become required.
        QVERIFY(addCustomer(*c, q("甲"), QString()).ok());
        // A required column without a default cannot be added to a table with rows.
        QCOMPARE(
            d.addColumn(*c, q("客户资料"), ColumnDef::of(q("必填"), ColumnType::Integer, 0, true))
                .kind(),
            DbErrorKind::MissingValue);
        QCOMPARE(
            d.alterColumn(*c, q("客户资料"), ColumnDef::of(q("账号"), ColumnType::Text, 10, true))
                .kind(),
            DbErrorKind::MissingValue);
        QCOMPARE(c->columns(q("客户资料")).value,
            (QStringList { q("ID"), q("客户名称"), q("账号"), q("缺省"), q("余额") }));
        QCOMPARE(column(*c, q("SELECT \"ID\", \"客户名称\", \"账号\" FROM \"客户资料\"")),
            QStringList { q("1|甲|<null>") });
        // A failed change must also end any transaction it started, or later statements would run
        // inside it unnoticed.
        QVERIFY(!c->inTransaction());
    }

    void nestedTransactions_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void nestedTransactions()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QVERIFY(!createCustomers(*c).isError());
        QVERIFY(!c->begin().isError());
        QVERIFY(addCustomer(*c, q("外层"), QString()).ok());
        // The callback's returned error decides the outcome: the inner work is undone and the
        // error passed on. Here 内层 is inserted, then the repeated 外层 fails, so 内层 disappears while
        // the outer insert stays. PostgreSQL rejects further statements after an error until a
        // rollback, so the inner level needs a savepoint for the outer one to go on.
        const DbError inner = inTransaction(*c, [&]() -> DbError {
            if (DbResult<qint64> r = addCustomer(*c, q("内层"), QString()); !r.ok())
                return r.error;
            return addCustomer(*c, q("外层"), QString())
                .error; // duplicate: rolls the inner part back
        });
        QCOMPARE(inner.kind(), DbErrorKind::DuplicateValue);
        // Only the inner level has ended; the outer transaction is still open and can be
        // committed.
        QVERIFY(c->inTransaction());
        QVERIFY(!c->commit().isError());
        QVERIFY(!c->inTransaction());
        QCOMPARE(column(*c, q("SELECT \"客户名称\" FROM \"客户资料\"")), QStringList { q("外层") });
        // Committing with no open transaction is reported as an error instead of being ignored.
        QCOMPARE(c->commit().kind(), DbErrorKind::Other);
    }
};

// Starts a QCoreApplication without a GUI, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDbEngine)
#include "tst_dbengine.moc"
