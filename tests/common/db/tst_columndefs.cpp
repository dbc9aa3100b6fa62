/*
 * Checks that a table's column definitions survive the way through the database: a table is
 * created from them, read back with columnDefs and compared. Further tests read tables declared
 * with foreign type names, follow the counter over deletes and a set value, and hold a read
 * snapshot while a second connection writes. These are the operations a table copy depends on. The
 * tests run on both engines through the shared fixture, and the PostgreSQL rows are skipped when
 * no server is configured. Expected definitions first pass through made, because creating a table
 * normalises some of them.
 */
#include "common/db/connection.h"
#include "common/db/dialect.h"
#include "tests/common/db/enginefixture.h"

#include <QtTest>

using namespace kvx::db;

// Lets a ColumnDef travel in a QVariant, which the column of the test data table needs.
Q_DECLARE_METATYPE(kvx::db::ColumnDef)

namespace {

// Comparing names instead of enum values makes a failed comparison readable. A value outside the
// enum gives an empty string.
QString typeName(ColumnType t)
{
    switch (t) {
    case ColumnType::Counter:
        return QStringLiteral("Counter");
    case ColumnType::Integer:
        return QStringLiteral("Integer");
    case ColumnType::Number:
        return QStringLiteral("Number");
    case ColumnType::Text:
        return QStringLiteral("Text");
    case ColumnType::Memo:
        return QStringLiteral("Memo");
    case ColumnType::Boolean:
        return QStringLiteral("Boolean");
    case ColumnType::Date:
        return QStringLiteral("Date");
    case ColumnType::Binary:
        return QStringLiteral("Binary");
    }
    return QString();
}

// What the definition means, whatever form its default was given in.
QString described(const Dialect &d, const ColumnDef &c)
{
    // The default is compared through the column's SQL, so two forms of the same default count as
    // equal when they are written alike. The SQL goes in last, so a percent sign in it is not
    // taken for a marker.
    return QStringLiteral("%1 %2(%3) notNull=%4 unique=%5 | %6")
        .arg(c.name, typeName(c.type))
        .arg(c.size)
        .arg(c.notNull)
        .arg(c.unique)
        .arg(d.columnSql(c));
}

// The definition as createTableSql makes it: a counter is a key without further
// constraints, a text without a size has 255.
ColumnDef made(ColumnDef c)
{
    // A counter given without notNull still reads back as not null, so the expectation has to be
    // raised to that before comparing.
    if (c.type == ColumnType::Counter) {
        c.notNull = true;
        c.unique = false;
        c.defaultValue = QVariant();
    }
    // A text column of size 0 is expected back with size 255, while a size such as 50 stays as it
    // is.
    if (c.type == ColumnType::Text && c.size == 0)
        c.size = 255;
    return c;
}

} // namespace

class TstColumnDefs : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void wholeTableInOrder_data();
    void wholeTableInOrder();
    void typesOfOtherPrograms_data();
    void typesOfOtherPrograms();
    void counterContinues_data();
    void counterContinues();
    void snapshotHoldsWhileOthersWrite_data();
    void snapshotHoldsWhileOthersWrite();

private:
    // Shared by the tests of this class, so PostgreSQL creates one database and only empties it
    // between rows.
    kvx::test::EngineFixture m_engines;
};

void TstColumnDefs::roundTrip_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<ColumnDef>("column");
    // The arguments after the type are size, not null, default and unique. An empty QVariant in
    // front of unique means no default. The defaults include 0, false and a text with a quote and
    // brackets, where a reader of the stored definition could lose the value or cut it short.
    const struct
    {
        const char *tag;
        ColumnDef column;
    } cases[] = {
        { "counter", ColumnDef::of(QStringLiteral("ID"), ColumnType::Counter, 0, true) },
        { "integer", ColumnDef::of(QStringLiteral("显示顺序"), ColumnType::Integer) },
        { "integer negative default",
            ColumnDef::of(QStringLiteral("打印方案"), ColumnType::Integer, 0, false, -1) },
        { "integer not null default 0",
            ColumnDef::of(QStringLiteral("StateIdx"), ColumnType::Integer, 0, true, 0) },
        { "number default",
            ColumnDef::of(QStringLiteral("宽"), ColumnType::Number, 0, false, 1.5) },
        { "number default 0",
            ColumnDef::of(QStringLiteral("长"), ColumnType::Number, 0, false, 0) },
        { "text sized not null",
            ColumnDef::of(QStringLiteral("操作员名称"), ColumnType::Text, 50, true) },
        { "text unsized", ColumnDef::of(QStringLiteral("备注"), ColumnType::Text) },
        { "text default",
            ColumnDef::of(
                QStringLiteral("Ext1"), ColumnType::Text, 20, false, QStringLiteral("显示")) },
        { "text default with quote",
            ColumnDef::of(
                QStringLiteral("q"), ColumnType::Text, 20, false, QStringLiteral("it's (x)")) },
        { "text unique",
            ColumnDef::of(
                QStringLiteral("ModelName"), ColumnType::Text, 100, false, QVariant(), true) },
        { "text not null unique",
            ColumnDef::of(
                QStringLiteral("模块编号"), ColumnType::Text, 10, true, QVariant(), true) },
        { "memo", ColumnDef::of(QStringLiteral("value"), ColumnType::Memo) },
        { "memo not null", ColumnDef::of(QStringLiteral("说明"), ColumnType::Memo, 0, true) },
        { "boolean", ColumnDef::of(QStringLiteral("缺省"), ColumnType::Boolean, 0, false, false) },
        { "boolean default true",
            ColumnDef::of(QStringLiteral("启用"), ColumnType::Boolean, 0, false, true) },
        { "date", ColumnDef::of(QStringLiteral("建立时间"), ColumnType::Date) },
        { "binary", ColumnDef::of(QStringLiteral("Obj"), ColumnType::Binary) },
        { "caption name", ColumnDef::of(QStringLiteral("金额（大写）"), ColumnType::Text, 50) },
    };
    // Each case becomes two rows, such as "sqlite/memo" and "postgresql/memo", so a failure names
    // the engine.
    for (const auto &c : cases)
        for (const Engine e : { Engine::SQLite, Engine::PostgreSQL })
            QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(
                e == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"),
                QLatin1String(c.tag))))
                << e << c.column;
}

// The column under test always stands last: alone if it is a counter, otherwise behind an added
// id. That is why last() finds it in either case.
void TstColumnDefs::roundTrip()
{
    QFETCH(ColumnDef, column);
    KVX_OPEN_ENGINE(m_engines, c);
    const Dialect &d = c->dialect();
    QList<ColumnDef> columns { column };
    // A counter stands with another column, as every table of the product has one.
    if (column.type != ColumnType::Counter)
        columns.prepend(ColumnDef::of(QStringLiteral("id"), ColumnType::Counter));
    // On failure the message is the statement itself, which shows what the engine refused.
    QVERIFY2(!c->exec(d.createTableSql(QStringLiteral("t"), columns)).isError(),
        qPrintable(d.createTableSql(QStringLiteral("t"), columns)));
    const DbResult<QList<ColumnDef>> read = d.columnDefs(*c, QStringLiteral("t"));
    QVERIFY2(read.ok(), qPrintable(read.error.text()));
    // The number is checked first, since last() on an empty list is not allowed.
    QCOMPARE(read.value.size(), columns.size());
    QCOMPARE(described(d, read.value.last()), described(d, made(column)));
}

void TstColumnDefs::wholeTableInOrder_data()
{
    QTest::addColumn<Engine>("engine");
    kvx::test::EngineFixture::addEngineRows();
}

// A bill table as a template makes it, read back and made again under another name:
// the same statement, column for column.
void TstColumnDefs::wholeTableInOrder()
{
    // The columns cover each ColumnType once or more, with Chinese and Latin names mixed, so a
    // reader that sorts columns or confuses neighbours changes the statement.
    KVX_OPEN_ENGINE(m_engines, c);
    const Dialect &d = c->dialect();
    const QList<ColumnDef> columns { ColumnDef::of(
                                         QStringLiteral("ID"), ColumnType::Counter, 0, true),
        ColumnDef::of(QStringLiteral("StateIdx"), ColumnType::Integer, 0, true, 0),
        ColumnDef::of(QStringLiteral("Reasons"), ColumnType::Text, 100),
        ColumnDef::of(QStringLiteral("收款人"), ColumnType::Text, 50),
        ColumnDef::of(QStringLiteral("已付"), ColumnType::Boolean, 0, false, false),
        ColumnDef::of(QStringLiteral("日期"), ColumnType::Date),
        ColumnDef::of(QStringLiteral("金额"), ColumnType::Number),
        ColumnDef::of(QStringLiteral("图"), ColumnType::Binary),
        ColumnDef::of(QStringLiteral("备注"), ColumnType::Memo) };
    QVERIFY(!c->exec(d.createTableSql(QStringLiteral("t1"), columns)).isError());
    const DbResult<QList<ColumnDef>> read = d.columnDefs(*c, QStringLiteral("t1"));
    QVERIFY2(read.ok(), qPrintable(read.error.text()));
    // Compares statements and not definitions. Name, order, type and constraints count as far as
    // createTableSql writes them; the form in which a default was read does not.
    QCOMPARE(d.createTableSql(QStringLiteral("t1"), read.value),
        d.createTableSql(QStringLiteral("t1"), columns));

    // A missing table must be an error and not an empty list, or a caller could take it for a
    // table without columns.
    const DbResult<QList<ColumnDef>> missing = d.columnDefs(*c, QStringLiteral("无此表"));
    QCOMPARE(missing.error.kind(), DbErrorKind::NoSuchTable);
}

void TstColumnDefs::typesOfOtherPrograms_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    // The size is kept for text only: nvarchar(40) gives 40, but numeric(10,2) gives 0. A varchar
    // without a length is read as Memo, because Text with size 0 would be made again with a limit
    // of 255 and long values would no longer fit. INTEGER PRIMARY KEY, serial and identity columns
    // number their rows themselves, so they count as counters.
    const struct
    {
        Engine engine;
        const char *declared;
        ColumnType type;
        int size;
    } cases[] = {
        { Engine::SQLite, "INT", ColumnType::Integer, 0 },
        { Engine::SQLite, "bigint", ColumnType::Integer, 0 },
        { Engine::SQLite, "nvarchar(40)", ColumnType::Text, 40 },
        { Engine::SQLite, "varchar", ColumnType::Memo, 0 },
        { Engine::SQLite, "REAL", ColumnType::Number, 0 },
        { Engine::SQLite, "numeric(10,2)", ColumnType::Number, 0 },
        { Engine::SQLite, "bit", ColumnType::Boolean, 0 },
        { Engine::SQLite, "TIMESTAMP", ColumnType::Date, 0 },
        { Engine::SQLite, "date", ColumnType::Date, 0 },
        { Engine::SQLite, "CLOB", ColumnType::Memo, 0 },
        { Engine::SQLite, "", ColumnType::Memo, 0 },
        { Engine::SQLite, "image", ColumnType::Binary, 0 },
        { Engine::SQLite, "INTEGER PRIMARY KEY", ColumnType::Counter, 0 },
        { Engine::PostgreSQL, "bigint", ColumnType::Integer, 0 },
        { Engine::PostgreSQL, "smallint", ColumnType::Integer, 0 },
        { Engine::PostgreSQL, "numeric(10,2)", ColumnType::Number, 0 },
        { Engine::PostgreSQL, "real", ColumnType::Number, 0 },
        { Engine::PostgreSQL, "char(5)", ColumnType::Text, 5 },
        { Engine::PostgreSQL, "varchar", ColumnType::Memo, 0 },
        { Engine::PostgreSQL, "date", ColumnType::Date, 0 },
        { Engine::PostgreSQL, "timestamptz", ColumnType::Date, 0 },
        { Engine::PostgreSQL, "json", ColumnType::Memo, 0 },
        { Engine::PostgreSQL, "serial", ColumnType::Counter, 0 },
        { Engine::PostgreSQL, "integer GENERATED ALWAYS AS IDENTITY", ColumnType::Counter, 0 },
    };
    // The row name contains the declared type as written, so the case with an empty type is named
    // just "sqlite/".
    for (const auto &c : cases)
        QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(
            c.engine == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"),
            QLatin1String(c.declared))))
            << c.engine << QString::fromLatin1(c.declared) << int(c.type) << c.size;
}

// Tables written by hand or by another program: each type is read as the nearest of
// ours, so that a copy of the table takes its values.
void TstColumnDefs::typesOfOtherPrograms()
{
    // The expected type comes as an int and is cast back below for the comparison by name.
    QFETCH(QString, declared);
    QFETCH(int, type);
    QFETCH(int, size);
    KVX_OPEN_ENGINE(m_engines, c);
    const Dialect &d = c->dialect();
    // The declared type goes into the statement unquoted, as it can carry constraints such as
    // PRIMARY KEY. The names are quoted by the dialect. The second column shows that reading goes
    // on past the foreign type.
    QVERIFY(!c->exec(QStringLiteral("CREATE TABLE %1 (%2 %3, %4 integer)")
                         .arg(d.ident(QStringLiteral("t")), d.ident(QStringLiteral("c")), declared,
                             d.ident(QStringLiteral("n"))))
                 .isError());
    const DbResult<QList<ColumnDef>> read = d.columnDefs(*c, QStringLiteral("t"));
    QVERIFY2(read.ok(), qPrintable(read.error.text()));
    QCOMPARE(read.value.size(), 2);
    QCOMPARE(typeName(read.value.first().type), typeName(ColumnType(type)));
    QCOMPARE(read.value.first().size, size);
    QCOMPARE(read.value.first().name, QStringLiteral("c"));
}

void TstColumnDefs::counterContinues_data()
{
    QTest::addColumn<Engine>("engine");
    kvx::test::EngineFixture::addEngineRows();
}

// The counter's last value counts the rows deleted since, and a value set on it is
// where the next insert goes on.
void TstColumnDefs::counterContinues()
{
    // Table and text column share one name on purpose or not, the test works with both; only the
    // id column matters for the counter.
    KVX_OPEN_ENGINE(m_engines, c);
    const Dialect &d = c->dialect();
    const QString t = QStringLiteral("用途");
    const QString id = QStringLiteral("id");
    QVERIFY(!c->exec(d.createTableSql(t,
                         { ColumnDef::of(id, ColumnType::Counter),
                             ColumnDef::of(QStringLiteral("用途"), ColumnType::Text, 50) }))
                 .isError());
    // A counter that has not given out a number yet reads as 0, not as an error.
    DbResult<qint64> last = d.counterValue(*c, t, id);
    QVERIFY2(last.ok(), qPrintable(last.error.text()));
    QCOMPARE(last.value, qint64(0));
    for (const char *purpose : { "货款", "运费", "押金" })
        QVERIFY(d.insertReturningId(
                     *c, t, { QStringLiteral("用途") }, { QString::fromUtf8(purpose) }, id)
                    .ok());
    // Removes the row with the highest number. A counter taken from the largest id left would now
    // say 2, and the number 3 would be given out a second time; the expected value is still 3.
    QVERIFY(!c->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 3").arg(d.ident(t), d.ident(id)))
                 .isError());
    last = d.counterValue(*c, t, id);
    QVERIFY2(last.ok(), qPrintable(last.error.text()));
    QCOMPARE(last.value, qint64(3));

    // The value set is the last one used, not the next one: after 41 the insert returns 42. A
    // copied table that takes over the source's counter value therefore goes on where the source
    // would.
    QVERIFY(!d.setCounterValue(*c, t, id, 41).isError());
    QCOMPARE(d.counterValue(*c, t, id).value, qint64(41));
    const DbResult<qint64> next
        = d.insertReturningId(*c, t, { QStringLiteral("用途") }, { QStringLiteral("借款") }, id);
    QVERIFY2(next.ok(), qPrintable(next.error.text()));
    QCOMPARE(next.value, qint64(42));
}

void TstColumnDefs::snapshotHoldsWhileOthersWrite_data()
{
    QTest::addColumn<Engine>("engine");
    kvx::test::EngineFixture::addEngineRows();
}

// A copy reads table after table: rows another seat commits in between must not
// show in the later tables only.
void TstColumnDefs::snapshotHoldsWhileOthersWrite()
{
    // The order of the steps is the test: the reader begins, takes its snapshot and counts once
    // before the other connection writes.
    KVX_OPEN_ENGINE(m_engines, c);
    const Dialect &d = c->dialect();
    const QString t = d.ident(QStringLiteral("t"));
    QVERIFY(
        !c->exec(
              QStringLiteral("CREATE TABLE %1 (%2 integer)").arg(t, d.ident(QStringLiteral("n"))))
             .isError());
    QVERIFY(!c->exec(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t)).isError());
    const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(t);

    // Opened with the same settings, so it works on the same file or database but in a session of
    // its own.
    Connection other;
    QVERIFY(!other.open(c->settings()).isError());
    QVERIFY(!c->begin().isError());
    // Called inside the open transaction, which is what the snapshot lasts for.
    QVERIFY(!d.readSnapshot(*c).isError());
    QCOMPARE(c->scalar(count).value.toInt(), 1);
    // The insert has to succeed while the snapshot is held: the reader must not block writers. The
    // count after it still gives 1.
    QVERIFY(!other.exec(QStringLiteral("INSERT INTO %1 VALUES (2)").arg(t)).isError());
    QCOMPARE(c->scalar(count).value.toInt(), 1);
    // Ending the transaction gives up the snapshot, so the next count sees the other connection's
    // row and returns 2.
    QVERIFY(!c->rollback().isError());
    QCOMPARE(c->scalar(count).value.toInt(), 2);
}

QTEST_GUILESS_MAIN(TstColumnDefs)
#include "tst_columndefs.moc"
