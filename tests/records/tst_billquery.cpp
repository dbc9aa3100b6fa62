/*
 * Checks how bill queries are assembled and turned into SQL: operator texts, number recognition,
 * the editable condition list, and the rows a finished filter selects. The database tests build a
 * fresh fixture per data row, add bills, pass a BillFilter to BuildBillWhere and run the resulting
 * clause with its parameters. Expected results are written as 1-based positions in insertion
 * order, so they don't depend on the ids the database hands out. The row-selecting and
 * column-refusing tests list their cases once per engine, which holds SQLite and PostgreSQL to the
 * same outcome.
 */
#include "tests/records/recordsfixture.h"

#include "records/billquery.h"

#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

using namespace kvx;
using namespace kvx::test;

// Test data columns store their values through Qt's metatype system, so both enums are declared to
// it before addColumn and QFETCH use them. The macro specialises a Qt template and therefore has
// to stand at global scope, with the full type names.
Q_DECLARE_METATYPE(kvx::QueryOperator)
Q_DECLARE_METATYPE(kvx::BillStateFilter)

namespace {

using Ids = QList<int>;

// Rows by their position (1-based) in the order they were added.
struct AmountRows
{
    // Index i holds the database id of row i + 1. Ids must be appended in the order the bills are
    // added, or the positions in the expected lists point at other rows.
    QList<qint64> ids;
};

// 金额 values that tell text order, number order and non-numbers apart; 收款人 holds
// an apostrophe once; Remark one ASCII value.
bool addAmountRows(RecordsFixture &f, AmountRows &rows)
{
    // The order of this list is fixed by the expected positions in conditionsSelectRows_data.
    // Append new amounts at the end and extend the expectations there; inserting one in the middle
    // shifts every later position.
    const QList<QVariant> amounts { QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("60"),
        QStringLiteral("999"), QStringLiteral("1000"), QStringLiteral("abc"), QStringLiteral(""),
        QVariant(), QStringLiteral("-3.5"), QStringLiteral(" 7 "), QStringLiteral("1,000"),
        QStringLiteral("1.2.3"), QStringLiteral("1e2") };
    for (int i = 0; i < amounts.size(); ++i) {
        // Row 1 gets the apostrophe name and row 2 the word Urgent, whatever their amounts are.
        // The conditions on those two columns thus expect exactly row 1, row 2, or everything but
        // row 1.
        QVariantMap values { { QStringLiteral("金额"), amounts.at(i) },
            { QStringLiteral("收款人"),
                i == 0 ? QStringLiteral("O'Brien") : QStringLiteral("李四") },
            { QStringLiteral("Remark"), i == 1 ? QStringLiteral("Urgent") : QStringLiteral("x") } };
        const qint64 id = f.addBill(1, values);
        // An id of zero or less counts as a failed insert. Stopping here keeps a gap out of the
        // list, which would make later positions wrong.
        if (id <= 0)
            return false;
        rows.ids << id;
    }
    return true;
}

// The positions of the rows the filter keeps.
Ids matching(RecordsFixture &f, const AmountRows &rows, const BillFilter &filter, QString *error)
{
    // A filter that can't be built is reported through error with an empty result. Callers have to
    // check error first, because an empty list is also a valid answer.
    const db::DbResult<SqlWhere> where = BuildBillWhere(f.conn(), f.table, filter);
    if (!where.ok()) {
        *error = where.error.text();
        return {};
    }
    QSqlQuery q(f.conn().database());
    // The arg overload taking several strings replaces its markers in one pass, so a percent sign
    // inside the generated clause isn't taken for another marker. The compared values travel
    // separately as bound parameters.
    const db::DbError e = f.conn().query(q,
        QStringLiteral("select %1 from %2 where %3")
            .arg(f.id(QStringLiteral("ID")), f.id(f.table), where.value.sql),
        where.value.params);
    if (e.isError()) {
        *error = e.text();
        return {};
    }
    Ids out;
    // An id that isn't in the list gives indexOf -1 and so position 0. No expected list contains
    // 0, so a foreign row makes the comparison fail instead of passing unnoticed.
    while (q.next())
        out << int(rows.ids.indexOf(q.value(0).toLongLong())) + 1;
    // The select has no order by, so the database may return rows in any order. Sorting makes the
    // list comparable with the ascending expectations.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

class TestBillQuery : public QObject
{
    Q_OBJECT

private slots:
    void operatorsInTheOrderOffered()
    {
        // The inner parentheses keep the commas of the braced list from being read as further
        // macro arguments. Comparing whole lists checks the order as well as the content.
        QCOMPARE(QueryOperatorTexts(),
            (QStringList { QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="),
                QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("<>") }));
        // Parsing each offered text and writing it back must give the same text, so an operator
        // added to one direction but not the other shows up here.
        for (const QString &text : QueryOperatorTexts())
            QCOMPARE(QueryOperatorText(ParseQueryOperator(text).value()), text);
        QVERIFY(!ParseQueryOperator(QStringLiteral("like")));
    }

    void decimalNumbers_data()
    {
        // The accepted form is an optional sign, ASCII digits with at most one point, and an
        // optional exponent, with white space allowed around it. At least one digit must stand
        // beside the point: "5." and ".5" pass, "." doesn't.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("digits") << QStringLiteral("60") << true;
        QTest::newRow("sign and point") << QStringLiteral("-1.5") << true;
        QTest::newRow("leading point") << QStringLiteral(".5") << true;
        QTest::newRow("blanks around") << QStringLiteral(" 7 ") << true;
        QTest::newRow("tab and line end") << QStringLiteral("\t5\n") << true;
        QTest::newRow("point last") << QStringLiteral("5.") << true;
        QTest::newRow("exponent") << QStringLiteral("-.5e+1") << true;
        // An exponent needs digits on both sides: "-.5e+1" passes, while "1e" lacks the power and
        // "e5" lacks the number before it.
        QTest::newRow("exponent without digits") << QStringLiteral("1e") << false;
        QTest::newRow("exponent only") << QStringLiteral("e5") << false;
        QTest::newRow("point only") << QStringLiteral(".") << false;
        QTest::newRow("inner blank") << QStringLiteral("1 2") << false;
        // These characters are digits to Unicode, yet they are refused, so a check based on
        // QChar::isDigit alone would be too wide.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("sign only") << QStringLiteral("-") << false;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false;
        // Grouping commas make a text a non-number. Row 11 of the amount rows, "1,000", relies on
        // the same rule when amounts are compared by number.
        QTest::newRow("thousands") << QStringLiteral("1,000") << false;
        QTest::newRow("sign inside") << QStringLiteral("1-2") << false;
        QTest::newRow("letters") << QStringLiteral("12abc") << false;
        QTest::newRow("currency") << QStringLiteral("￥12") << false;
    }
    void decimalNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(IsDecimalNumber(text), number);
    }

    void builderKeepsItsConditions()
    {
        BillQuery q(BillListKind::Printed);
        QCOMPARE(q.caption(), QStringLiteral("已打印查询"));
        QCOMPARE(BillQuery(BillListKind::PreIssued).caption(), QStringLiteral("预开票查询"));
        // A new query has no template yet, and confirming is refused until setTable has been given
        // one. An empty refusal text means the query may be confirmed, even with no conditions.
        QCOMPARE(q.confirmRefusal(), QStringLiteral("请选择模板名!"));
        QVERIFY(q.setTable(QStringLiteral("t1")));
        QVERIFY(q.confirmRefusal().isEmpty());

        // The value is looked at before the column.
        QCOMPARE(q.addCondition(QString(), QueryOperator::Equal, QString()),
            BillQuery::AddRefusal::EmptyValue);
        QCOMPARE(BillQuery::refusalText(BillQuery::AddRefusal::EmptyValue),
            QStringLiteral("请输入查询条件!"));
        // With the value filled in, the missing column becomes the reason. The pair of calls pins
        // the order of the two checks, which decides the message shown when both are missing.
        QCOMPARE(q.addCondition(QString(), QueryOperator::Equal, QStringLiteral("5")),
            BillQuery::AddRefusal::NoColumn);
        QCOMPARE(BillQuery::refusalText(BillQuery::AddRefusal::NoColumn),
            QStringLiteral("请选择查询字段!"));
        // Neither refused call may leave a half-filled condition in the list.
        QVERIFY(q.conditions().isEmpty());

        // The same condition twice is two lines.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(
                q.addCondition(QStringLiteral("金额"), QueryOperator::Greater, QStringLiteral("5")),
                BillQuery::AddRefusal::None);
        QCOMPARE(q.addCondition(
                     QStringLiteral("收款人"), QueryOperator::NotEqual, QStringLiteral("张三")),
            BillQuery::AddRefusal::None);
        QCOMPARE(q.conditions().size(), 3);
        // Equal conditions are kept side by side, so a line is identified by its index and not by
        // its content.
        QCOMPARE(q.conditions().at(0), q.conditions().at(1));
        QCOMPARE(q.conditions().at(2).text(), QStringLiteral("收款人 <> 张三"));

        QVERIFY(q.removeCondition(0));
        // An index past the end returns false and leaves the list alone: after the first removal
        // two lines remain, and index 5 hits neither.
        QVERIFY(!q.removeCondition(5));
        QCOMPARE(q.conditions().size(), 2);
        const BillFilter filter = q.filter();
        QCOMPARE(filter.state, BillStateFilter::Printed);
        QCOMPARE(filter.conditions, q.conditions());

        // The same template keeps the list; another one empties it.
        QVERIFY(!q.setTable(QStringLiteral("t1")));
        QCOMPARE(q.conditions().size(), 2);
        QVERIFY(q.setTable(QStringLiteral("t2")));
        QVERIFY(q.conditions().isEmpty());
        // The switch to t2 has just emptied the list, so one condition is added first to give
        // clearConditions something to remove.
        q.addCondition(QStringLiteral("金额"), QueryOperator::Equal, QStringLiteral("1"));
        q.clearConditions();
        QVERIFY(q.conditions().isEmpty());
        QCOMPARE(BillQuery(BillListKind::PreIssued).filter().state, BillStateFilter::PreIssued);
    }

    void conditionsSelectRows_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QueryOperator>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Ids>("rows");
        // Rows: 1 "5", 2 "10", 3 "60", 4 "999", 5 "1000", 6 "abc", 7 "", 8 null,
        // 9 "-3.5", 10 " 7 ", 11 "1,000", 12 "1.2.3", 13 "1e2".
        struct Case
        {
            const char *name;
            // Column and value are UTF-16 literals, which keeps the Chinese names intact until
            // QString::fromUtf16 converts them below.
            const char16_t *column;
            QueryOperator op;
            const char16_t *value;
            Ids rows;
        };
        // Non-numeric amounts drop out of a numeric comparison: "> 5" skips "abc", "1,000" and
        // "1.2.3" but keeps "1e2" as 100. As text, "< 1a" keeps "1000" because 0 sorts before a,
        // and drops "1e2" because e sorts after it. Row 8 is missing even from "<> 60", since
        // comparing null in SQL yields unknown, not true.
        const QList<Case> cases {
            { "= text", u"金额", QueryOperator::Equal, u"60", { 3 } },
            { "= compares text, not number", u"金额", QueryOperator::Equal, u"60.0", {} },
            { "= a word", u"金额", QueryOperator::Equal, u"abc", { 6 } },
            // A number compares by number: 10 is kept and 1000 is more than 999.
            { "> number", u"金额", QueryOperator::Greater, u"5", { 2, 3, 4, 5, 10, 13 } },
            { ">= number", u"金额", QueryOperator::GreaterOrEqual, u"999", { 4, 5 } },
            { "< number", u"金额", QueryOperator::Less, u"10", { 1, 9, 10 } },
            { "<= negative number", u"金额", QueryOperator::LessOrEqual, u"-3.5", { 9 } },
            { "< number with point", u"金额", QueryOperator::Less, u"5.5", { 1, 9 } },
            { "<> text", u"金额", QueryOperator::NotEqual, u"60",
                { 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13 } },
            // A value that is no number compares as text.
            { "> text", u"金额", QueryOperator::Greater, u"a", { 6 } },
            { "< text", u"金额", QueryOperator::Less, u"1a", { 2, 5, 7, 9, 10, 11, 12 } },
            { "apostrophe", u"收款人", QueryOperator::Equal, u"O'Brien", { 1 } },
            { "apostrophe not equal", u"收款人", QueryOperator::NotEqual, u"O'Brien",
                { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 } },
            { "quote and semicolon", u"收款人", QueryOperator::Equal, u"x'; delete from t1; --",
                {} },
            { "column in another case", u"remark", QueryOperator::Equal, u"Urgent", { 2 } },
        };
        for (const db::Engine engine : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *prefix = engine == db::Engine::SQLite ? "sqlite" : "postgresql";
            // The row names are put together as engine and case, for example "sqlite/> number", so
            // a failure tells which engine disagrees.
            for (const Case &c : cases)
                QTest::addRow("%s/%s", prefix, c.name)
                    << engine << QString::fromUtf16(c.column) << c.op << QString::fromUtf16(c.value)
                    << c.rows;
        }
    }
    void conditionsSelectRows()
    {
        QFETCH(QString, column);
        QFETCH(QueryOperator, op);
        QFETCH(QString, value);
        QFETCH(Ids, rows);
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        AmountRows added;
        QVERIFY(addAmountRows(f, added));
        QString error;
        // The state filter is All, so the single condition alone decides which rows stay.
        const Ids got = matching(f, added,
            BillFilter { BillStateFilter::All, { QueryCondition { column, op, value } } }, &error);
        // This check has to come before the comparison. A failed query also returns an empty list,
        // and the cases that expect no rows would otherwise pass on an error.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(got, rows);
        // Nothing was changed by a value that looks like SQL.
        QCOMPARE(rowCount(f, f.table), qint64(added.ids.size()));
    }

    void conditionsJoinWithTheStateCondition_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<BillStateFilter>("state");
        QTest::addColumn<Ids>("rows");
        // States of rows 1..5: 0, 1, 2, 3, 1; row 5 fails the amount condition.
        for (const db::Engine engine : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *prefix = engine == db::Engine::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s/pre-issued", prefix)
                << engine << BillStateFilter::PreIssued << Ids { 1 };
            // Printed covers states 1, 2 and 3, so voided bills count as printed too, while the
            // voided filter narrows that to state 3.
            QTest::addRow("%s/printed", prefix)
                << engine << BillStateFilter::Printed << Ids { 2, 3, 4 };
            QTest::addRow("%s/voided", prefix) << engine << BillStateFilter::Voided << Ids { 4 };
            QTest::addRow("%s/all", prefix) << engine << BillStateFilter::All << Ids { 1, 2, 3, 4 };
        }
    }
    void conditionsJoinWithTheStateCondition()
    {
        QFETCH(BillStateFilter, state);
        QFETCH(Ids, rows);
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        AmountRows added;
        // Row 5 has state 1 but amount 1, which isn't above 20. If the two parts of the clause
        // were joined by anything but "and", it would turn up under printed.
        const QList<int> states { 0, 1, 2, 3, 1 };
        for (int i = 0; i < states.size(); ++i)
            added.ids << f.addBill(states.at(i),
                { { QStringLiteral("金额"),
                    i == 4 ? QStringLiteral("1") : QStringLiteral("50") } });
        QString error;
        const Ids got = matching(f, added,
            BillFilter { state,
                { QueryCondition {
                    QStringLiteral("金额"), QueryOperator::Greater, QStringLiteral("20") } } },
            &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(got, rows);
    }

    void columnsOutsideTheOfferAreRefused_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("column");
        for (const db::Engine engine : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *prefix = engine == db::Engine::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s/missing", prefix) << engine << QStringLiteral("无此列");
            // StateIdx does exist in the table. It is refused because it isn't offered for
            // queries, so existence alone isn't enough for a column to be accepted.
            QTest::addRow("%s/fixed column", prefix) << engine << QStringLiteral("StateIdx");
            QTest::addRow("%s/quote", prefix) << engine << QStringLiteral("金额\" or 1=1 --");
        }
    }
    void columnsOutsideTheOfferAreRefused()
    {
        QFETCH(QString, column);
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        const db::DbResult<SqlWhere> where = BuildBillWhere(f.conn(), f.table,
            BillFilter { BillStateFilter::Printed,
                { QueryCondition { column, QueryOperator::Equal, QStringLiteral("1") } } });
        QVERIFY(!where.ok());
        // The refusal comes from building the clause, before any statement with the column name is
        // run, and all three kinds of bad name share one error kind.
        QCOMPARE(where.error.kind(), db::DbErrorKind::NoSuchColumn);
    }

    void offeredColumnsLeaveOutTheFixedOnes_data() { engineRows(); }
    void offeredColumnsLeaveOutTheFixedOnes()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        const db::DbResult<QStringList> cols = QueryColumns(f.conn(), f.table);
        QVERIFY(cols.ok());
        // The order is compared too. ID, StateIdx and Reasons are absent here although the
        // fixture's table has them, while the ticket number column stays on offer.
        QCOMPARE(cols.value,
            (QStringList { QStringLiteral("收款人"), QStringLiteral("金额"),
                QStringLiteral("大写金额"), QStringLiteral("票据号码"), QStringLiteral("加急"),
                QStringLiteral("Remark") }));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBillQuery)
#include "tst_billquery.moc"
