/*
 * Drives Dataset, a cursor over query results with editing, and DatasetModel, which shows it as a
 * Qt item model. Most tests start from the customer table of createCustomers, open a dataset on it
 * and compare both what the dataset reports and what the database then holds. Datasets opened with
 * openTable can be edited, while the one opened from a query in the first test refuses it. Edits
 * follow the order edit or append, setValue, then post or cancel. Positions count from 0, and the
 * expected numbers rest on the four rows and their order.
 */
#include "common/db/connection.h"
#include "common/db/dataset.h"
#include "common/db/datasetmodel.h"
#include "tests/common/db/enginefixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace kvx;
using namespace kvx::db;

namespace {

// Turns a UTF-8 literal into a QString; short because nearly each Chinese name and value below
// goes through it.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString Customers = QString::fromUtf8("客户资料");

// Inserts four rows that get the IDs 1 to 4 in this order, and the tests rely on these numbers.
// Row 2 has no date and row 4 no yes/no value, which gives the null cases. The photo is not in the
// name list and stays null in each row.
DbError createCustomers(Connection &c)
{
    const QList<ColumnDef> cols {
        ColumnDef::of(q("ID"), ColumnType::Counter),
        ColumnDef::of(q("客户名称"), ColumnType::Text, 30, true, QVariant(), true),
        ColumnDef::of(q("账号"), ColumnType::Text, 40),
        ColumnDef::of(q("缺省"), ColumnType::Boolean),
        ColumnDef::of(q("余额"), ColumnType::Number),
        ColumnDef::of(q("建立时间"), ColumnType::Date),
        ColumnDef::of(q("照片"), ColumnType::Binary),
    };
    DbError e = c.exec(c.dialect().createTableSql(Customers, cols));
    const QStringList names { q("客户名称"), q("账号"), q("缺省"), q("余额"), q("建立时间") };
    const QList<QVariantList> rows {
        { q("甲公司"), q("001"), true, 10.5, QDate(2024, 1, 5) },
        { q("乙公司"), q("002"), false, 0, QVariant() },
        { q("丙商行"), q("003"), false, -3.25, QDateTime(QDate(2023, 12, 31), QTime(8, 30)) },
        { q("Acme Ltd"), q("004"), QVariant(), 7, QDate(2024, 2, 29) },
    };
    // The error of creating the table is checked before the first insert too, so the function
    // returns the first failure.
    for (const QVariantList &row : rows) {
        if (e.isError())
            break;
        e = c.dialect().insertReturningId(c, Customers, names, row, q("ID")).error;
    }
    return e;
}

} // namespace

class TestDataset : public QObject
{
    Q_OBJECT
private:
    // Kept for the whole test class; each open gives an empty database, so rows from one test do
    // not reach the next.
    test::EngineFixture m_fixture;

private slots:
    void navigateAndRead_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void navigateAndRead()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QVERIFY(!createCustomers(*c).isError());
        Dataset ds(*c);
        // The bound 4 leaves the first three of the four customers, at positions 0 to 2.
        QVERIFY(!ds.open(q("SELECT * FROM \"客户资料\" WHERE \"ID\"<? ORDER BY \"ID\""), { 4 })
                     .isError());
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QVERIFY(!ds.isEditable());
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.fieldNames(),
            (QStringList { q("ID"), q("客户名称"), q("账号"), q("缺省"), q("余额"), q("建立时间"),
                q("照片") }));
        // Column names are found without regard to case: "id" finds "ID". An unknown name gives
        // -1.
        QCOMPARE(ds.fieldIndex(q("id")), 0);
        QCOMPARE(ds.fieldIndex(q("无此列")), -1);
        QVERIFY(ds.bof() && !ds.eof());
        QCOMPARE(ds.recNo(), 0);

        // Typed reads of the first row.
        QCOMPARE(ds.asInteger(q("ID")), 1);
        QCOMPARE(ds.asString(1), q("甲公司"));
        QCOMPARE(ds.asString(q("账号")), q("001"));
        QVERIFY(ds.asBoolean(q("缺省")));
        QCOMPARE(ds.asString(q("缺省")), q("True"));
        QCOMPARE(ds.asFloat(q("余额")), 10.5);
        QCOMPARE(ds.asString(q("余额")), q("10.5"));
        QCOMPARE(ds.asDate(q("建立时间")), QDate(2024, 1, 5));
        QCOMPARE(ds.asString(q("建立时间")), q("2024-01-05"));
        QVERIFY(ds.isNull(q("照片")));

        // The second row has a null date, which must read as an invalid date and as empty text.
        ds.next();
        QVERIFY(!ds.bof() && !ds.eof());
        QCOMPARE(ds.asString(q("客户名称")), q("乙公司"));
        QVERIFY(!ds.asBoolean(q("缺省")));
        QVERIFY(ds.isNull(q("建立时间")));
        QVERIFY(!ds.asDate(q("建立时间")).isValid());
        QCOMPARE(ds.asString(q("建立时间")), QString());
        ds.next();
        QCOMPARE(ds.asDateTime(q("建立时间")), QDateTime(QDate(2023, 12, 31), QTime(8, 30)));
        // A time part is shown to the second; the first row's date without one was shown as the
        // date alone.
        QCOMPARE(ds.asString(q("建立时间")), q("2023-12-31 08:30:00"));
        QCOMPARE(ds.asFloat(q("余额")), -3.25);
        // Reaching the last row with next() does not set eof yet. Only the next step, which finds
        // no further row, does.
        QVERIFY(!ds.eof());
        ds.next(); // past the end: stays on the last row
        QVERIFY(ds.eof());
        QCOMPARE(ds.recNo(), 2);
        // The cursor never left the last row, so prior() goes from 2 to 1 and clears eof.
        ds.prior();
        QVERIFY(!ds.eof());
        QCOMPARE(ds.recNo(), 1);
        ds.first();
        ds.prior();
        QVERIFY(ds.bof());
        QCOMPARE(ds.recNo(), 0);
        // Unlike arriving by next(), last() sets eof at once.
        ds.last();
        QVERIFY(ds.eof());
        QCOMPARE(ds.asString(q("客户名称")), q("丙商行"));
        QVERIFY(ds.moveTo(1));
        // Valid positions are 0 to 2. A refused move leaves the cursor where it was, on 1.
        QVERIFY(!ds.moveTo(3));
        QCOMPARE(ds.recNo(), 1);

        // Reading the product's way: while not eof.
        QStringList names;
        // This loop needs eof to stay false on the last row; if it were set on arrival, the third
        // name would be missing.
        for (ds.first(); !ds.eof(); ds.next())
            names << ds.asString(q("客户名称"));
        QCOMPARE(names, (QStringList { q("甲公司"), q("乙公司"), q("丙商行") }));

        QCOMPARE(ds.edit().kind(), DbErrorKind::Other);
        QCOMPARE(ds.append().kind(), DbErrorKind::Other);

        // Opening again replaces the old result. Without rows both ends are reported and the
        // position is -1, but the seven fields are still known and reading a value gives null.
        QVERIFY(!ds.open(q("SELECT * FROM \"客户资料\" WHERE 1=2")).isError());
        QVERIFY(ds.isEmpty());
        QVERIFY(ds.bof() && ds.eof());
        QCOMPARE(ds.recNo(), -1);
        QCOMPARE(ds.fieldCount(), 7);
        QVERIFY(ds.value(0).isNull());

        // A failed open leaves the dataset closed and does not keep the previous result.
        QCOMPARE(ds.open(q("SELECT * FROM \"无此表\"")).kind(), DbErrorKind::NoSuchTable);
        QVERIFY(!ds.isOpen());
        // openTable takes a table name and not SQL, so this text is refused as a name. The count
        // of 4 below shows that the DELETE did not run.
        QCOMPARE(
            ds.openTable(q("客户资料; DELETE FROM \"客户资料\"")).kind(), DbErrorKind::InvalidName);
        QCOMPARE(c->scalar(q("SELECT count(*) FROM \"客户资料\"")).value.toInt(), 4);
    }

    void readsYesNoAndDatesAsStored_data()
    {
        // Both readings are made of each value. A stored 1 is yes but no date; "2024-03-09" is a
        // date but not yes.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QDate>("date");
        QTest::newRow("integer 1") << QVariant(1) << true << QDate();
        QTest::newRow("integer -1") << QVariant(-1) << true << QDate();
        QTest::newRow("integer 0") << QVariant(0) << false << QDate();
        QTest::newRow("text true") << QVariant(q("True")) << true << QDate();
        QTest::newRow("text yes") << QVariant(q("yes")) << true << QDate();
        QTest::newRow("text no") << QVariant(q("no")) << false << QDate();
        QTest::newRow("text -1") << QVariant(q("-1")) << true << QDate();
        QTest::newRow("text false") << QVariant(q("false")) << false << QDate();
        QTest::newRow("iso date") << QVariant(q("2024-03-09")) << false << QDate(2024, 3, 9);
        QTest::newRow("iso date time")
            << QVariant(q("2024-03-09T10:11:12")) << false << QDate(2024, 3, 9);
        QTest::newRow("date time with blank")
            << QVariant(q("2024-03-09 10:11:12")) << false << QDate(2024, 3, 9);
        QTest::newRow("not a date") << QVariant(q("3月9日")) << false << QDate();
    }
    void readsYesNoAndDatesAsStored()
    {
        // An untyped column keeps whatever the product's SQL wrote.
        QString why;
        // SQLite alone, because PostgreSQL requires a type for each column.
        auto c = m_fixture.open(Engine::SQLite, &why);
        QVERIFY2(c, qPrintable(why));
        QFETCH(QVariant, stored);
        QFETCH(bool, yes);
        QFETCH(QDate, date);
        QVERIFY(!c->exec(q("CREATE TABLE \"值\" (\"v\")")).isError());
        QVERIFY(!c->exec(q("INSERT INTO \"值\" VALUES (?)"), { stored }).isError());
        Dataset ds(*c);
        QVERIFY(!ds.open(q("SELECT \"v\" FROM \"值\"")).isError());
        QCOMPARE(ds.asBoolean(q("v")), yes);
        QCOMPARE(ds.asDate(q("v")), date);
    }

    void locate_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<QString>("found"); // empty: not found, position kept
        // Among the cases, "3" as text must match the number 3. In the case with two columns,
        // false fits rows 2 and 3, and only the account picks the third. A null value finds the
        // row without a date, which a plain comparison in SQL would not. An unknown column counts
        // as not found.
        const struct
        {
            const char *tag;
            QStringList columns;
            QVariantList values;
            bool ci, partial;
            const char *found;
        } cases[] = {
            { "text", { q("客户名称") }, { q("乙公司") }, false, false, "乙公司" },
            { "number", { q("ID") }, { 2 }, false, false, "乙公司" },
            { "number as text", { q("id") }, { q("3") }, false, false, "丙商行" },
            { "real", { q("余额") }, { -3.25 }, false, false, "丙商行" },
            { "prefix", { q("客户名称") }, { q("丙") }, false, true, "丙商行" },
            { "prefix is not equality", { q("客户名称") }, { q("丙") }, false, false, "" },
            { "case kept", { q("客户名称") }, { q("acme ltd") }, false, false, "" },
            { "case ignored", { q("客户名称") }, { q("acme ltd") }, true, false, "Acme Ltd" },
            { "case ignored prefix", { q("客户名称") }, { q("ACME") }, true, true, "Acme Ltd" },
            { "two columns", { q("缺省"), q("账号") }, { false, q("003") }, false, false,
                "丙商行" },
            { "yes/no", { q("缺省") }, { true }, false, false, "甲公司" },
            { "date", { q("建立时间") }, { QDate(2024, 2, 29) }, false, false, "Acme Ltd" },
            { "null", { q("建立时间") }, { QVariant() }, false, false, "乙公司" },
            { "no such column", { q("无此列") }, { 1 }, false, false, "" },
            { "nothing equal", { q("账号") }, { q("999") }, false, false, "" },
        };
        for (const auto &row : cases) {
            for (Engine e : { Engine::SQLite, Engine::PostgreSQL }) {
                // The engine goes in front of the tag, so the same case has two distinct row
                // names.
                const QByteArray tag
                    = QByteArray(e == Engine::SQLite ? "sqlite/" : "postgresql/") + row.tag;
                QTest::newRow(tag.constData())
                    << e << row.columns << row.values << row.ci << row.partial << q(row.found);
            }
        }
    }
    void locate()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, values);
        QFETCH(bool, caseInsensitive);
        QFETCH(bool, partial);
        QFETCH(QString, found);
        QVERIFY(!createCustomers(*c).isError());
        Dataset ds(*c);
        QVERIFY(!ds.openTable(Customers, QString(), {}, q("\"ID\"")).isError());
        // Starting on the last row proves two things: a search finds rows in front of the current
        // one, and a failed search stays there, on "Acme Ltd".
        ds.last();
        QCOMPARE(ds.locate(columns, values, caseInsensitive, partial), !found.isEmpty());
        QCOMPARE(ds.asString(q("客户名称")), found.isEmpty() ? q("Acme Ltd") : found);
    }

    void bookmarksAndRequery_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void bookmarksAndRequery()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QVERIFY(!createCustomers(*c).isError());
        Dataset ds(*c);
        // The filter leaves IDs 2 to 4. Sorted by account downwards they are 004, 003 and 002, so
        // the customer with 002 is at position 2.
        QVERIFY(!ds.openTable(Customers, q("\"ID\">?"), { 1 }, q("\"账号\" DESC")).isError());
        QCOMPARE(ds.recordCount(), 3);
        QVERIFY(ds.locate({ q("客户名称") }, { q("乙公司") }));
        QCOMPARE(ds.recNo(), 2);
        // The bookmark stands for the row and not for its position: it is used again below after
        // the row has moved from 2 to 4.
        const Dataset::Bookmark mark = ds.bookmark();
        ds.first();
        QVERIFY(ds.gotoBookmark(mark));
        QCOMPARE(ds.asString(q("客户名称")), q("乙公司"));

        // Rows written elsewhere in front of the current one: it stays current.
        for (const char *account : { "009", "008" })
            QVERIFY(c->dialect()
                        .insertReturningId(*c, Customers, { q("客户名称"), q("账号") },
                            { q("新") + q(account), q(account) }, q("ID"))
                        .ok());
        // The new accounts 009 and 008 sort in front of the three old ones, so there are five rows
        // and the current one moves from 2 to 4.
        QVERIFY(!ds.requery().isError());
        QCOMPARE(ds.recordCount(), 5);
        QCOMPARE(ds.recNo(), 4);
        QCOMPARE(ds.asString(q("客户名称")), q("乙公司"));
        ds.first();
        QCOMPARE(ds.asString(q("客户名称")), q("新009"));
        QVERIFY(ds.gotoBookmark(mark));
        QCOMPARE(ds.asString(q("客户名称")), q("乙公司"));
        // A bookmark that belongs to no row is refused.
        QVERIFY(!ds.gotoBookmark(-7));

        // The current row removed elsewhere: the position stays in range.
        QVERIFY(!c->exec(q("DELETE FROM \"客户资料\" WHERE \"客户名称\"=?"), { q("乙公司") })
                     .isError());
        // Four rows remain. The old position 4 is now out of range, so the cursor falls back to 3,
        // the new last row.
        QVERIFY(!ds.requery().isError());
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(ds.recNo(), 3);
        QVERIFY(!ds.gotoBookmark(mark));

        // A read-only query keeps its position by number.
        Dataset ro(*c);
        QVERIFY(!ro.open(q("SELECT \"客户名称\" FROM \"客户资料\" ORDER BY \"ID\"")).isError());
        QVERIFY(ro.moveTo(2));
        QVERIFY(!ro.requery().isError());
        QCOMPARE(ro.recNo(), 2);
    }

    void editAppendPostCancelRemove_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void editAppendPostCancelRemove()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QVERIFY(!createCustomers(*c).isError());
        // Reads one cell straight from the table, past the dataset, so the checks see what was
        // really written. It gives a null value when no row has this ID.
        auto stored = [&](const char *column, int id) {
            return c
                ->scalar(
                    QStringLiteral("SELECT \"%1\" FROM \"客户资料\" WHERE \"ID\"=?").arg(q(column)),
                    { id })
                .value;
        };
        Dataset ds(*c);
        QVERIFY(!ds.openTable(Customers, QString(), {}, q("\"ID\"")).isError());
        QVERIFY(ds.isEditable());
        // Setting a value is refused in the browse state; edit or append must come first.
        QCOMPARE(ds.setValue(q("账号"), q("x")).kind(), DbErrorKind::Other);

        // A new row gets its counter and the table's defaults.
        QVERIFY(!ds.append().isError());
        QCOMPARE(ds.state(), Dataset::State::Insert);
        QVERIFY(!ds.setValue(q("客户名称"), q("丁公司")).isError());
        QVERIFY(!ds.setValue(q("建立时间"), QDate(2024, 6, 1)).isError());
        QCOMPARE(ds.setValue(q("无此列"), 1).kind(), DbErrorKind::NoSuchColumn);
        QCOMPARE(ds.asString(q("客户名称")), q("丁公司"));
        QVERIFY(!ds.post().isError());
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(ds.recordCount(), 5);
        QCOMPARE(ds.recNo(), 4);
        // The first four IDs are taken, so the counter gives 5. The dataset shows it after post
        // without a requery.
        QCOMPARE(ds.asInteger(q("ID")), 5);
        QVERIFY(!ds.isNull(q("缺省")));
        QVERIFY(!ds.asBoolean(q("缺省")));
        QCOMPARE(ds.asDate(q("建立时间")), QDate(2024, 6, 1));
        QCOMPARE(stored("客户名称", 5).toString(), q("丁公司"));

        // Cancel leaves the table and the row as they were.
        QVERIFY(ds.locate({ q("ID") }, { 2 }));
        QVERIFY(!ds.edit().isError());
        QVERIFY(!ds.setValue(q("账号"), q("999")).isError());
        // While editing, reads give the new value, although nothing has been written yet.
        QCOMPARE(ds.asString(q("账号")), q("999"));
        ds.cancel();
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(ds.asString(q("账号")), q("002"));
        QCOMPARE(stored("账号", 2).toString(), q("002"));

        // Yes/no and dates posted in the forms operators' data comes in.
        QVERIFY(!ds.edit().isError());
        QVERIFY(!ds.setValue(q("账号"), q("999")).isError());
        // The text must be stored as a proper yes/no value. The query below compares the column
        // with a bound true and finds row 2; row 1 is also yes and is left out by the ID
        // condition.
        QVERIFY(!ds.setValue(q("缺省"), q("yes")).isError());
        QVERIFY(!ds.setValue(q("建立时间"), q("2024-07-08")).isError());
        QVERIFY(!ds.post().isError());
        QCOMPARE(stored("账号", 2).toString(), q("999"));
        QCOMPARE(ds.asString(q("账号")), q("999"));
        QVERIFY(ds.asBoolean(q("缺省")));
        QCOMPARE(ds.asDate(q("建立时间")), QDate(2024, 7, 8));
        QCOMPARE(
            c->scalar(q("SELECT \"ID\" FROM \"客户资料\" WHERE \"缺省\"=? AND \"ID\">1"), { true })
                .value.toInt(),
            2);

        // Moving on posts the edit, as the product's windows expect.
        QVERIFY(!ds.edit().isError());
        QVERIFY(!ds.setValue(q("余额"), 42.5).isError());
        // The value must be in the table although post was not called, and the cursor must still
        // move on to ID 3.
        ds.next();
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(stored("余额", 2).toDouble(), 42.5);
        QCOMPARE(ds.asInteger(q("ID")), 3);

        // A refused post keeps the edits for the operator to correct.
        QVERIFY(!ds.append().isError());
        // This name already belongs to the first customer, and the column is unique.
        QVERIFY(!ds.setValue(q("客户名称"), q("甲公司")).isError());
        QCOMPARE(ds.post().kind(), DbErrorKind::DuplicateValue);
        QCOMPARE(ds.state(), Dataset::State::Insert);
        // The same pending row is changed and posted again. The name is also declared not null, so
        // an empty one gives a different error kind.
        QVERIFY(!ds.setValue(q("客户名称"), QVariant()).isError());
        QCOMPARE(ds.post().kind(), DbErrorKind::MissingValue);
        // Giving up the new row returns to the row that was current before append, ID 3.
        ds.cancel();
        QCOMPARE(ds.recordCount(), 5);
        QCOMPARE(ds.asInteger(q("ID")), 3);

        // Changing the key of a row posts under the old key.
        QVERIFY(!ds.edit().isError());
        // The update has to look for ID 3 while it writes 30; looking for 30 would find no row.
        QVERIFY(!ds.setValue(q("ID"), 30).isError());
        QVERIFY(!ds.post().isError());
        QCOMPARE(stored("客户名称", 30).toString(), q("丙商行"));
        QVERIFY(stored("客户名称", 3).isNull());

        // The order is now 1, 2, 30, 4, 5. Removing 30 lets the following row take its place, so
        // ID 4 is current.
        QVERIFY(!ds.remove().isError());
        QVERIFY(stored("客户名称", 30).isNull());
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(ds.asInteger(q("ID")), 4);
        // There is no following row after the last one, so removing ID 5 makes the new last row
        // current, again ID 4.
        ds.last();
        QVERIFY(!ds.remove().isError());
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.asInteger(q("ID")), 4);
        QCOMPARE(c->scalar(q("SELECT count(*) FROM \"客户资料\"")).value.toInt(), 3);
        QVERIFY(!ds.requery().isError());
        QCOMPARE(ds.recordCount(), 3);
    }

    void tableWithoutKey_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void tableWithoutKey()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        // The table has neither a counter nor a unique column, so a row can only be told apart by
        // other means than a key, and each change below must hit exactly one row.
        QVERIFY(!c->exec(q("CREATE TABLE \"用途\" (\"用途\" varchar(30), \"帐套编号\" integer)"))
                     .isError());
        for (const char *p : { "货款", "运费", "房租" })
            QVERIFY(!c->exec(q("INSERT INTO \"用途\" VALUES (?, 1)"), { q(p) }).isError());
        // The null is there for the edit below: in SQL a comparison with = never matches a null,
        // so a search by old values alone would miss this row.
        QVERIFY(!c->exec(q("INSERT INTO \"用途\" VALUES (?, NULL)"), { q("杂费") }).isError());
        Dataset ds(*c);
        QVERIFY(!ds.openTable(q("用途"), QString(), {}, q("\"用途\"")).isError());
        QVERIFY(ds.locate({ q("用途") }, { q("运费") }));
        QVERIFY(!ds.edit().isError());
        QVERIFY(!ds.setValue(q("用途"), q("差旅费")).isError());
        QVERIFY(!ds.post().isError());
        QVERIFY(ds.locate({ q("用途") }, { q("杂费") }));
        QVERIFY(!ds.edit().isError());
        QVERIFY(!ds.setValue(q("帐套编号"), 2).isError());
        QVERIFY(!ds.post().isError());
        QVERIFY(ds.locate({ q("用途") }, { q("货款") }));
        QVERIFY(!ds.remove().isError());
        Dataset check(*c);
        QVERIFY(
            !check
                 .open(q(
                     "SELECT \"用途\", \"帐套编号\" FROM \"用途\" ORDER BY \"帐套编号\", \"用途\""))
                 .isError());
        // Joins both columns per row for one comparison. One purpose was renamed, one got the
        // number 2 instead of null, one was removed, and the row not touched is unchanged.
        QStringList rows;
        for (check.first(); !check.eof(); check.next())
            rows << check.asString(0) + u'|' + check.asString(1);
        QCOMPARE(rows, (QStringList { q("差旅费|1"), q("房租|1"), q("杂费|2") }));
    }

    void blobFromAndToFile_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void blobFromAndToFile()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QVERIFY(!createCustomers(*c).isError());
        QByteArray bytes;
        // The pattern shifts by one after each 256 bytes: index 0 gives 0 and index 256 gives 1. A
        // lost or swapped block therefore shows, which a plain repetition would hide.
        for (int i = 0; i < 70000; ++i)
            bytes.append(char((i * 7 + i / 256) & 0xff));
        // A zero byte, a byte with the high bit set, both quotes and a backslash would break if
        // the data passed through text. The length is given because the literal starts with a zero
        // byte.
        bytes.prepend(QByteArray("\0\xff\xb0\xa1'\"\\", 7));
        // The engine's number in the name keeps the files of the two rows apart.
        const QString in = m_fixture.tempPath(QStringLiteral("in-%1.jpg").arg(int(engine)));
        const QString out = m_fixture.tempPath(QStringLiteral("out-%1.jpg").arg(int(engine)));
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing writes out buffered bytes before loadFromFile reads the file.
        f.close();

        Dataset ds(*c);
        QVERIFY(!ds.openTable(Customers).isError());
        QVERIFY(ds.locate({ q("客户名称") }, { q("乙公司") }));
        QCOMPARE(ds.loadFromFile(q("照片"), in).kind(), DbErrorKind::Other); // not editing
        QVERIFY(!ds.edit().isError());
        // A file that cannot be read is reported and does not end the edit: the next load works
        // without a new edit().
        QCOMPARE(
            ds.loadFromFile(q("照片"), m_fixture.tempPath(QStringLiteral("absent.jpg"))).kind(),
            DbErrorKind::Other);
        QVERIFY(!ds.loadFromFile(q("照片"), in).isError());
        QVERIFY(!ds.post().isError());

        // A second dataset fetches the bytes from the database, so the comparison does not just
        // see the copy kept while editing.
        Dataset again(*c);
        QVERIFY(
            !again
                 .open(q("SELECT \"照片\" FROM \"客户资料\" WHERE \"客户名称\"=?"), { q("乙公司") })
                 .isError());
        QVERIFY(!again.saveToFile(q("照片"), out).isError());
        QFile g(out);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), bytes);
        // The target directory does not exist, so the file cannot be opened for writing.
        QCOMPARE(
            again.saveToFile(q("照片"), m_fixture.tempPath(QStringLiteral("no/such/dir/x.jpg")))
                .kind(),
            DbErrorKind::Other);
        QCOMPARE(again.saveToFile(q("无此列"), out).kind(), DbErrorKind::NoSuchColumn);
    }

    void modelShowsDataset_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void modelShowsDataset()
    {
        KVX_OPEN_ENGINE(m_fixture, c);
        QVERIFY(!createCustomers(*c).isError());
        Dataset ds(*c);
        QVERIFY(!ds.openTable(Customers, QString(), {}, q("\"ID\"")).isError());
        // The model reads from the dataset it is given, so the dataset has to outlive it; here it
        // is declared first and destroyed last.
        DatasetModel model(ds);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 7);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), q("客户名称"));
        // Row headers count from 1, unlike positions.
        QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
        QCOMPARE(model.data(model.index(0, 3)).toString(), q("True"));
        QCOMPARE(model.data(model.index(2, 5)).toString(), q("2023-12-31 08:30:00"));
        // The edit role gives the value as a number, where the display role gives text such as
        // "True".
        QCOMPARE(model.data(model.index(0, 4), Qt::EditRole).toDouble(), 10.5);
        QVERIFY(!model.data(model.index(0, 1), Qt::DecorationRole).isValid());

        // The unknown field is dropped, which leaves two columns for the fields 1 and 2. The
        // second column has no caption text and shows its field name instead.
        model.setVisibleFields({ q("客户名称"), q("无此列"), q("账号") });
        model.setCaptions({ q("名称"), QString() });
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.fieldOfColumn(0), 1);
        QCOMPARE(model.fieldOfColumn(1), 2);
        // A column beyond the visible ones belongs to no field.
        QCOMPARE(model.fieldOfColumn(2), -1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), q("名称"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), q("账号"));
        QCOMPARE(model.data(model.index(3, 0)).toString(), q("Acme Ltd"));
        // Reading cells does not move the dataset.
        QVERIFY(ds.moveTo(1));
        QCOMPARE(model.data(model.index(3, 1)).toString(), q("004"));
        QCOMPARE(ds.recNo(), 1);

        // The row being edited shows its edits.
        QVERIFY(!ds.edit().isError());
        QVERIFY(!ds.setValue(q("账号"), q("777")).isError());
        // Model row 1 is the dataset's current row, so this cell shows the pending value although
        // it is not posted.
        QCOMPARE(model.data(model.index(1, 1)).toString(), q("777"));
        ds.cancel();

        // Records from here on, so requery and reload together must cause exactly one reset.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QVERIFY(!c->exec(q("DELETE FROM \"客户资料\" WHERE \"ID\">2")).isError());
        // The dataset must fetch its rows again before reload, since the model shows what the
        // dataset holds and not the table itself.
        QVERIFY(!ds.requery().isError());
        model.reload();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 2);
        // Row 3 no longer exists after the delete, and asking for it gives an invalid value.
        QVERIFY(!model.data(model.index(3, 0)).isValid());
    }
};

// No application with windows is needed, as the item model works without widgets.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
