/*
 * Checks the bill list on SQLite and PostgreSQL: which bills a query keeps, their order, how few
 * pages are read to show them, and the count, total, colours and button states that go with them.
 * Most tests insert bills through the fixture or addBills, load a BillListModel with printedQuery
 * and then ask for rows, which makes the model fetch pages as needed. load must come first, as it
 * settles the count and columns that the later calls build on. expectedOrder sorts the same rows
 * in memory, so the paged order is measured against one worked out separately.
 */
#include "tests/records/recordsfixture.h"

#include "records/billlistmodel.h"
#include "records/templatechoices.h"

#include <QColor>
#include <QtTest>

#include <algorithm>

using namespace kvx;
using namespace kvx::test;

// QFETCH and addColumn carry values through Qt's meta-type system, which has to know these types.
// The macro must stand at global scope, hence its place before the namespace.
Q_DECLARE_METATYPE(Qt::SortOrder)
Q_DECLARE_METATYPE(kvx::PrintedListButtons)
Q_DECLARE_METATYPE(kvx::PreIssuedListButtons)

namespace {

struct Row
{
    qint64 id = 0;
    // A QVariant, so that a null stays distinct from a text.
    QVariant payee; // 收款人
};

// Adds `count` printed bills in one transaction; 收款人 cycles through values with
// repeats and an empty text, and every third one is null, so that a sort has ties and
// nulls to order.
QList<Row> addBills(RecordsFixture &f, int count)
{
    const QList<QVariant> payees { QStringLiteral("张三"), QStringLiteral("A"),
        QStringLiteral("李四"), QString(QLatin1String("")), QStringLiteral("b"),
        QStringLiteral("张三") };
    // Filled in insertion order, so on a fresh table the IDs rise with the index. After a failure
    // the list is shorter than asked for, which the callers catch by checking its size.
    QList<Row> rows;
    const db::DbError e = db::inTransaction(f.conn(), [&]() -> db::DbError {
        for (int i = 0; i < count; ++i) {
            // With six payees, i = 4 takes b, i = 5 takes 张三 and i = 6 is null again.
            const QVariant payee = i % 3 == 0 ? QVariant() : payees.at(i % payees.size());
            // StateIdx 1 is the printed state, which printedQuery keeps.
            const db::DbResult<qint64> id = f.conn().dialect().insertReturningId(f.conn(), f.table,
                { QStringLiteral("StateIdx"), QStringLiteral("收款人"), QStringLiteral("金额") },
                { 1, payee, QString::number(i) }, QStringLiteral("ID"));
            if (!id.ok())
                return id.error;
            rows << Row { id.value, payee };
        }
        return db::DbError();
    });
    // Only a warning here, since QVERIFY cannot leave the calling test from a helper.
    if (e.isError())
        qWarning("%s", qPrintable(e.text()));
    return rows;
}

// The order the list promises: nulls first going up and last going down, ties by ID
// in the same direction.
QList<qint64> expectedOrder(QList<Row> rows, Qt::SortOrder order)
{
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.payee.isNull() != b.payee.isNull())
            return a.payee.isNull();
        if (!a.payee.isNull()) {
            // Compares UTF-16 code units, not by locale: A, b, 张三, 李四. The databases have to sort
            // the column the same way for the pages to agree.
            const int c = a.payee.toString().compare(b.payee.toString());
            if (c != 0)
                return c < 0;
        }
        // IDs are unique, so no two rows tie in the end and the order is fully determined.
        return a.id < b.id;
    });
    // Reversing the whole list also moves the nulls to the end and turns the ties round, which a
    // comparison reversed on the payee alone would not do.
    if (order == Qt::DescendingOrder)
        std::reverse(rows.begin(), rows.end());
    QList<qint64> ids;
    for (const Row &r : rows)
        ids << r.id;
    return ids;
}

// Leaves the sort column empty, which means by ID, and names no columns, in which case the tests
// find 收款人 and the amount among those loaded. The Printed filter keeps states 1, 2 and 3 and drops
// the pre-issued 0.
BillListQuery printedQuery(const QString &table)
{
    BillListQuery q;
    q.table = table;
    q.filter.state = BillStateFilter::Printed;
    return q;
}

} // namespace

class TestBillListModel : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFollowTheState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("known");
        QTest::addColumn<PrintedListButtons>("printed");
        QTest::addColumn<PreIssuedListButtons>("preIssued");
        // 核销, 作废, 取消作废 | 修改, 删除, 批量打印
        QTest::newRow("0 pre-issued") << 0 << true << PrintedListButtons { false, false, false }
                                      << PreIssuedListButtons { true, true, true };
        QTest::newRow("1 printed") << 1 << true << PrintedListButtons { true, true, false }
                                   << PreIssuedListButtons { false, false, true };
        QTest::newRow("2 written off") << 2 << true << PrintedListButtons { false, false, false }
                                       << PreIssuedListButtons { false, false, false };
        QTest::newRow("3 voided") << 3 << true << PrintedListButtons { false, false, true }
                                  << PreIssuedListButtons { false, false, false };
        // For a state outside 0 to 3 both functions return an empty optional. The two button
        // values in this row are fillers that the test does not compare.
        QTest::newRow("other values leave them")
            << 7 << false << PrintedListButtons {} << PreIssuedListButtons {};
    }
    void buttonsFollowTheState()
    {
        QFETCH(int, state);
        QFETCH(bool, known);
        QFETCH(PrintedListButtons, printed);
        QFETCH(PreIssuedListButtons, preIssued);
        QCOMPARE(PrintedListButtonsFor(state).has_value(), known);
        QCOMPARE(PreIssuedListButtonsFor(state).has_value(), known);
        // The optionals may be dereferenced here: had one been empty, the QCOMPARE above would
        // already have left the test.
        if (known) {
            QCOMPARE(*PrintedListButtonsFor(state), printed);
            QCOMPARE(*PreIssuedListButtonsFor(state), preIssued);
        }
    }

    void onlyOperatorOneDeletes()
    {
        QVERIFY(MayDeleteBills(QStringLiteral("1")));
        QVERIFY(!MayDeleteBills(QStringLiteral("2")));
        // The number is compared as a whole; starting with 1 is not enough.
        QVERIFY(!MayDeleteBills(QStringLiteral("11")));
        QVERIFY(!MayDeleteBills(QString()));
    }

    void templatesOfTheAccountSetAreOffered_data() { engineRows(); }
    void templatesOfTheAccountSetAreOffered()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        // ModelSpace holds the account set and Ext1 whether the template is shown (显示) or hidden
        // (隐藏). The three rows below are a hidden template, one without a name and one of another
        // account set.
        const QStringList cols { QStringLiteral("FileName"), QStringLiteral("ModelName"),
            QStringLiteral("ModelSpace"), QStringLiteral("Ext1") };
        QVERIFY(insertRow(f, QStringLiteral("T_Models"), cols,
            { QStringLiteral("t90"), QStringLiteral("隐藏的"), 1, QStringLiteral("隐藏") }));
        QVERIFY(insertRow(f, QStringLiteral("T_Models"), cols,
            { QStringLiteral("t91"), QVariant(), 1, QStringLiteral("显示") }));
        QVERIFY(insertRow(f, QStringLiteral("T_Models"), cols,
            { QStringLiteral("t92"), QStringLiteral("别的帐套"), 2, QStringLiteral("显示") }));

        const db::DbResult<QList<TemplateChoice>> all
            = TemplateChoices(f.conn(), QStringLiteral("1"), TemplateScope::All);
        QVERIFY(all.ok());
        // t91 has a null ModelName and is offered under its file name instead. t92 belongs to
        // account set 2 and must not appear.
        const QList<TemplateChoice> expected { { f.table, QStringLiteral("转账支票") },
            { QStringLiteral("t90"), QStringLiteral("隐藏的") },
            { QStringLiteral("t91"), QStringLiteral("t91") } };
        QCOMPARE(all.value, expected);
        // The query builder offers only the shown ones.
        const db::DbResult<QList<TemplateChoice>> shown
            = TemplateChoices(f.conn(), QStringLiteral("1"), TemplateScope::Shown);
        QVERIFY(shown.ok());
        // Entries 0 and 2 remain; t90, the hidden one, drops out.
        QCOMPARE(shown.value, (QList<TemplateChoice> { expected.at(0), expected.at(2) }));
        // The table name is matched without regard to case, and the result is a position in the
        // list passed in, or -1.
        QCOMPARE(TemplateChoiceIndex(all.value, QStringLiteral("T91")), 2);
        QCOMPARE(TemplateChoiceIndex(all.value, QStringLiteral("t92")), -1);
    }

    void rowsAreReadOnDemand_data() { engineRows(); }
    void rowsAreReadOnDemand()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        const QList<Row> rows = addBills(f, 1000);
        QCOMPARE(rows.size(), 1000);

        BillListModel model(f.conn());
        QVERIFY(model.load(printedQuery(f.table)).ok());
        // Opening reads no row: only the count.
        QCOMPARE(model.rowCount(), 1000);
        // The count has to come from the load itself, since no page has been read yet.
        QCOMPARE(model.pageReads(), 0);
        QCOMPARE(model.heldRows(), 0);

        // The first screen is one page.
        for (int r = 0; r < 40; ++r)
            QCOMPARE(model.recordId(r), rows.at(r).id);
        // Forty calls but one read: rows of a page already held are answered from memory.
        QCOMPARE(model.pageReads(), 1);
        QCOMPARE(model.heldRows(), BillListModel::PageRows);
        // A jump to the end reads that page alone.
        QCOMPARE(model.recordId(999), rows.last().id);
        QCOMPARE(model.pageReads(), 2);

        // Scrolling through holds a few pages at most and reads each once.
        model.clear();
        QVERIFY(model.load(printedQuery(f.table)).ok());
        for (int r = 0; r < 1000; ++r) {
            QCOMPARE(model.recordId(r), rows.at(r).id);
            // Checked after each row, so the limit has to hold during the scroll and not just at
            // its end.
            QVERIFY(model.heldRows() <= BillListModel::HeldPages * BillListModel::PageRows);
        }
        // Rounds up to count a last, partly filled page: with 300 rows to a page, 1299 / 300 gives
        // 4.
        QCOMPARE(model.pageReads(), (1000 + BillListModel::PageRows - 1) / BillListModel::PageRows);
        // Back up again: dropped pages are read again, found from their neighbours.
        for (int r = 999; r >= 0; --r)
            QCOMPARE(model.recordId(r), rows.at(r).id);
        // recordId returns just a number, so a page that could not be read is looked for here.
        QVERIFY(model.lastError().isEmpty());
    }

    void pagesAgreeWithTheSortOrder_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        for (const db::Engine engine : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *prefix = engine == db::Engine::SQLite ? "sqlite" : "postgresql";
            // An empty column name stands for sorting by ID.
            QTest::addRow("%s/by ID down", prefix) << engine << QString() << Qt::DescendingOrder;
            QTest::addRow("%s/by text up", prefix)
                << engine << QStringLiteral("收款人") << Qt::AscendingOrder;
            QTest::addRow("%s/by text down", prefix)
                << engine << QStringLiteral("收款人") << Qt::DescendingOrder;
        }
    }
    void pagesAgreeWithTheSortOrder()
    {
        QFETCH(QString, column);
        QFETCH(Qt::SortOrder, order);
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        // Three pages, the nulls exactly one of them: pages begin and end on either side
        // of the nulls, in both directions.
        const int count = 3 * BillListModel::SortedPageRows;
        const QList<Row> rows = addBills(f, count);
        QCOMPARE(rows.size(), count);
        // When sorting by ID the payee must not count. Giving each row the same one makes
        // expectedOrder fall through to its comparison of IDs.
        QList<Row> keyed = rows;
        if (column.isEmpty())
            for (Row &r : keyed)
                r.payee = QVariant(QString());
        const QList<qint64> expected = expectedOrder(keyed, order);

        BillListQuery q = printedQuery(f.table);
        q.sortColumn = column;
        q.sortOrder = order;
        // Each pass on a new model, so that every page is found its own way: a page in
        // the middle counted from the start, then its neighbours from its edge rows;
        // from the start forwards; from the end backwards.
        const int pageRows
            = column.isEmpty() ? BillListModel::PageRows : BillListModel::SortedPageRows;
        // The first pass lands in the third page, then the second, then on the last row and on row
        // 0. These positions reach 3 * pageRows - 1 while the list has three sorted pages, so
        // PageRows must not exceed SortedPageRows. The two empty lists are filled below, forwards
        // and backwards.
        QList<QList<int>> passes { { 2 * pageRows + 5, pageRows + 3, 3 * pageRows - 1, 0 }, {},
            {} };
        for (int r = 0; r < count; ++r) {
            passes[1] << r;
            passes[2] << count - 1 - r;
        }
        for (const QList<int> &pass : passes) {
            BillListModel model(f.conn());
            QVERIFY(model.load(q).ok());
            QCOMPARE(model.rowCount(), count);
            for (const int r : pass)
                QCOMPARE(model.recordId(r), expected.at(r));
            QVERIFY2(model.lastError().isEmpty(), qPrintable(model.lastError()));
        }
    }

    void countAndTotalComeTogether_data() { engineRows(); }
    void countAndTotalComeTogether()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        // The column name is stored as UTF-16 text and needs converting to a QString.
        const QString words = QString::fromUtf16(AmountWordsColumn);
        for (const QVariant &v :
            { QVariant(QStringLiteral("100.5")), QVariant(QString(QLatin1String(""))), QVariant(),
                QVariant(QStringLiteral("200")), QVariant(QStringLiteral("abc")) })
            QVERIFY(f.addBill(1, { { words, v } }));
        // A voided bill still belongs to the printed list and its amount to the total.
        QVERIFY(f.addBill(3, { { words, QStringLiteral("0.25") } }));
        QVERIFY(f.addBill(0, { { words, QStringLiteral("1000") } })); // pre-issued: not in the sum

        BillListModel model(f.conn());
        QVERIFY(model.load(printedQuery(f.table)).ok());
        // Five printed bills and the voided one: a bill counts even if its amount is empty, null
        // or no number.
        QCOMPARE(model.recordCount(), qint64(6));
        QCOMPARE(model.countLabel(), QStringLiteral("记录数：6条"));
        QVERIFY(model.hasTotal());
        // 100.5 + 200 + 0.25; the empty text, the null and abc add nothing.
        QCOMPARE(model.totalLabel(), QStringLiteral("金额合计:300.75"));

        // With a condition that keeps no row the total is still shown.
        BillListQuery none = printedQuery(f.table);
        none.filter.conditions << QueryCondition { QStringLiteral("收款人"), QueryOperator::Equal,
            QStringLiteral("无人") };
        QVERIFY(model.load(none).ok());
        QCOMPARE(model.rowCount(), 0);
        // An SQL sum over no rows is null, so the zero has to be supplied rather than read.
        QCOMPARE(model.totalText(), QStringLiteral("0.00"));

        // Without the column among those loaded, no total.
        BillListQuery some = printedQuery(f.table);
        // The total depends on the loaded columns, not on what the table has: the same table
        // showed a total above.
        some.columns = QStringList { QStringLiteral("ID"), QStringLiteral("StateIdx"),
            QStringLiteral("收款人") };
        QVERIFY(model.load(some).ok());
        QVERIFY(!model.hasTotal());
        QCOMPARE(model.columns(), some.columns);
    }

    // Has no _data slot and therefore runs once, on SQLite, creating the fixture by hand instead
    // of through the macro.
    void templateWithoutAmountWordsHasNoTotal()
    {
        QString why;
        RecordsFixture r;
        QVERIFY2(r.create(db::Engine::SQLite, &why), qPrintable(why));
        // The false asks for a template table without the column for the amount in words.
        QVERIFY2(r.createTemplate(&why, false), qPrintable(why));
        QVERIFY(r.addBill(1));
        BillListModel model(r.conn());
        QVERIFY(model.load(printedQuery(r.table)).ok());
        QCOMPARE(model.recordCount(), qint64(1));
        QVERIFY(!model.hasTotal());
    }

    void voidedRowsLookGrey_data() { engineRows(); }
    void voidedRowsLookGrey()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        const qint64 printed = f.addBill(1, { { QStringLiteral("收款人"), QStringLiteral("甲") } });
        const qint64 voided = f.addBill(3, { { QStringLiteral("收款人"), QStringLiteral("乙") } });
        const qint64 writtenOff = f.addBill(2);
        QVERIFY(f.addBill(0));
        BillListModel model(f.conn());
        QVERIFY(model.load(printedQuery(f.table)).ok());
        // Four bills but three rows, as the one in state 0 is filtered out.
        QCOMPARE(model.rowCount(), 3);
        const int payee = model.columnOf(QStringLiteral("收款人"));
        // Above 0, so 收款人 and the column 0 used below are two different columns, which shows that
        // the colours are not tied to a single cell.
        QVERIFY(payee > 0);

        QCOMPARE(
            model.data(model.index(0, payee), BillListModel::RecordIdRole).toLongLong(), printed);
        QCOMPARE(
            model.data(model.index(1, payee), BillListModel::RecordIdRole).toLongLong(), voided);
        QCOMPARE(model.data(model.index(2, payee), BillListModel::StateIdxRole).toInt(), 2);
        QCOMPARE(model.recordId(2), writtenOff);
        QCOMPARE(model.data(model.index(1, payee)).toString(), QStringLiteral("乙"));

        QCOMPARE(model.data(model.index(1, payee), Qt::BackgroundRole).value<QColor>(),
            QColor(128, 128, 128));
        QCOMPARE(model.data(model.index(1, 0), Qt::ForegroundRole).value<QColor>(),
            QColor(255, 251, 240));
        // An invalid QVariant leaves the colour to the view, so the printed and the written-off
        // row look normal.
        for (const int r : { 0, 2 }) {
            QVERIFY(!model.data(model.index(r, payee), Qt::BackgroundRole).isValid());
            QVERIFY(!model.data(model.index(r, payee), Qt::ForegroundRole).isValid());
        }
        QCOMPARE(model.headerData(payee, Qt::Horizontal).toString(), QStringLiteral("收款人"));
    }

    void badQueriesLeaveTheModelEmpty_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("sortColumn");
        QTest::addColumn<QStringList>("columns");
        // Each row spoils one setting and leaves the other empty, so the refusal can have a single
        // cause.
        for (const db::Engine engine : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *prefix = engine == db::Engine::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s/unknown sort column", prefix)
                << engine << QStringLiteral("无此列") << QStringList();
            QTest::addRow("%s/unknown column", prefix)
                << engine << QString()
                << QStringList { QStringLiteral("ID"), QStringLiteral("无此列") };
        }
    }
    void badQueriesLeaveTheModelEmpty()
    {
        QFETCH(QString, sortColumn);
        QFETCH(QStringList, columns);
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        QVERIFY(f.addBill(1));
        BillListModel model(f.conn());
        // A good load comes first, so that there are rows and columns which the failed one has to
        // drop.
        QVERIFY(model.load(printedQuery(f.table)).ok());
        QCOMPARE(model.rowCount(), 1);
        BillListQuery q = printedQuery(f.table);
        q.sortColumn = sortColumn;
        q.columns = columns;
        QVERIFY(!model.load(q).ok());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
    }

    void reloadSeesChanges_data() { engineRows(); }
    void reloadSeesChanges()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        QVERIFY(f.addBill(1));
        BillListModel model(f.conn());
        QVERIFY(model.load(printedQuery(f.table)).ok());
        QCOMPARE(model.stateIdx(0), 1);
        // Added behind the model's back; the higher ID places it after the first bill once the
        // list is read again.
        const qint64 second = f.addBill(3);
        // Takes no query: it repeats the one last loaded.
        QVERIFY(model.reload().ok());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.recordId(1), second);
        QCOMPARE(model.stateIdx(1), 3);
    }
};

// A core application is enough, since the model is asked directly without a view and QColor is a
// plain value.
QTEST_GUILESS_MAIN(TestBillListModel)
#include "tst_billlistmodel.moc"
