/*
 * Checks the operations that change stored bills: voiding and its cancellation, deleting, clearing
 * by filter, correcting a written-off bill, and reprinting. Each test fills a fresh fixture, calls
 * one operation through the session, then reads the cells, the number flags and the messages the
 * fixture collected. Ticket numbers tie the operations together: a number has its own flag beside
 * the bill that carries it, and both must agree with the outcome. Refusals are tested as closely
 * as successes, since a refused call must report a message and leave the row as it was.
 */
#include "tests/records/recordsfixture.h"

#include "records/billstates.h"

#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// Taken from the program's own caption constant, so the tests address the ticket number column by
// the name the code under test uses.
const QString kTicket = QString::fromUtf16(TicketNoCaption);

// Lets one data table drive both directions of the state change; the test body picks the function
// to call from it.
enum class StateOp { Void, Unvoid };

} // namespace

// Needed for the StateOp test column. It has to stand at global scope, after the enum and before
// the first use in addColumn.
Q_DECLARE_METATYPE(StateOp)

class TestBillStates : public QObject
{
    Q_OBJECT

private slots:
    void stateChangesFollowTheTable_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<int>("from");
        QTest::addColumn<StateOp>("op");
        QTest::addColumn<int>("to"); // -1: refused, the row unchanged
        struct Case
        {
            const char *name;
            int from;
            StateOp op;
            int to;
        };
        // Two changes are allowed, 1 to 3 by voiding and 3 back to 1 by unvoiding. The other six
        // pairs of state and operation are refused, among them voiding a bill that is already
        // void.
        const QList<Case> cases {
            { "void a printed bill", 1, StateOp::Void, 3 },
            { "void a pre-issued bill", 0, StateOp::Void, -1 },
            { "void a written-off bill", 2, StateOp::Void, -1 },
            { "void a voided bill", 3, StateOp::Void, -1 },
            { "unvoid a voided bill", 3, StateOp::Unvoid, 1 },
            { "unvoid a printed bill", 1, StateOp::Unvoid, -1 },
            { "unvoid a written-off bill", 2, StateOp::Unvoid, -1 },
            { "unvoid a pre-issued bill", 0, StateOp::Unvoid, -1 },
        };
        for (const db::Engine engine : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *prefix = engine == db::Engine::SQLite ? "sqlite" : "postgresql";
            for (const Case &c : cases)
                QTest::addRow("%s/%s", prefix, c.name) << engine << c.from << c.op << c.to;
        }
    }
    void stateChangesFollowTheTable()
    {
        QFETCH(int, from);
        QFETCH(StateOp, op);
        QFETCH(int, to);
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        // The old reason is stored beforehand so that the test can tell a reason that was
        // overwritten from one that was left alone.
        const qint64 id
            = f.addBill(from, { { QStringLiteral("Reasons"), QStringLiteral("旧原因") } });
        // A second bill in state 1 shows that the change is limited to the given id; without it,
        // an update lacking its id condition would go unnoticed.
        const qint64 other = f.addBill(1);
        QVERIFY(id > 0 && other > 0);
        // The reason is passed with blanks around it to exercise the trimming. Unvoiding takes no
        // reason.
        const Status s = op == StateOp::Void
            ? VoidBill(*f.session, f.table, id, QStringLiteral("  填写错误 "))
            : UnvoidBill(*f.session, f.table, id);
        QCOMPARE(s.ok(), to >= 0);
        // A refused change must leave the starting state: voiding from 2 has to read 2 afterwards,
        // whereas voiding from 1 reads 3.
        QCOMPARE(f.cell(id, QStringLiteral("StateIdx")).toInt(), to >= 0 ? to : from);
        // A void writes the trimmed reason; cancelling it keeps the reason.
        QCOMPARE(f.cell(id, QStringLiteral("Reasons")).toString(),
            op == StateOp::Void && to >= 0 ? QStringLiteral("填写错误") : QStringLiteral("旧原因"));
        QCOMPARE(f.cell(other, QStringLiteral("StateIdx")).toInt(), 1);
        // A refusal shows exactly one message, and a success shows none, so callers needn't add a
        // message of their own.
        if (to < 0) {
            QCOMPARE(f.messages.shown.size(), 1);
            QCOMPARE(f.messages.shown.first().caption, QStringLiteral("提示"));
        } else {
            QVERIFY(f.messages.shown.isEmpty());
        }
    }

    void voidNeedsAReasonAndARow_data() { engineRows(); }
    void voidNeedsAReasonAndARow()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        const qint64 id = f.addBill(1);
        // The reason is trimmed before it is checked, so three blanks count as no reason at all.
        QVERIFY(!VoidBill(*f.session, f.table, id, QStringLiteral("   ")).ok());
        QCOMPARE(f.messages.lastText(), QStringLiteral("请输入作废原因:"));
        QCOMPARE(f.cell(id, QStringLiteral("StateIdx")).toInt(), 1);
        // Reasons holds 100 characters.
        QVERIFY(!VoidBill(*f.session, f.table, id, QString(101, u'因')).ok());
        // The length is checked before anything is written, and the message gives both the limit
        // and the actual count. The state read below must still be 1.
        QCOMPARE(f.messages.lastText(), QStringLiteral("《Reasons》最多 100 个字符，现有 101 个"));
        QCOMPARE(f.cell(id, QStringLiteral("StateIdx")).toInt(), 1);
        // With a single bill in the table, id + 100 is certain to match no row. A valid reason is
        // given so that the missing row is what causes the refusal.
        QVERIFY(!VoidBill(*f.session, f.table, id + 100, QStringLiteral("原因")).ok());
        QCOMPARE(f.messages.lastText(), QStringLiteral("找不到票据记录 %1").arg(id + 100));
        QVERIFY(!UnvoidBill(*f.session, f.table, id + 100).ok());
    }

    void deletingKeepsTheNumberUsed_data() { engineRows(); }
    void deletingKeepsTheNumberUsed()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        // A bill that carries a registered number an older program left unmarked.
        QVERIFY(f.registerNumbers({ QStringLiteral("N1"), QStringLiteral("N2") }));
        // Adding a bill through the fixture doesn't mark its number: N1 and N2 both start with
        // flag 0 although bills carry them.
        const qint64 id = f.addBill(0, { { kTicket, QStringLiteral("N1") } });
        const qint64 kept = f.addBill(0, { { kTicket, QStringLiteral("N2") } });
        QVERIFY(DeleteBill(*f.session, f.table, id).ok());
        QCOMPARE(rowCount(f, f.table), qint64(1));
        QCOMPARE(f.cell(kept, kTicket).toString(), QStringLiteral("N2"));
        // Deleting the bill marks its number as used, so N1 can't be handed out again. N2 keeps
        // flag 0, which shows that just the deleted bill's number is touched.
        QCOMPARE(f.numberFlag(QStringLiteral("N1")), 1);
        QCOMPARE(f.numberFlag(QStringLiteral("N2")), 0);
        // Deleting the same id again is reported as a missing record and not as a quiet success.
        QVERIFY(!DeleteBill(*f.session, f.table, id).ok());
        QCOMPARE(f.messages.lastText(), QStringLiteral("找不到票据记录 %1").arg(id));
    }

    void clearingTakesTheFilteredRows_data() { engineRows(); }
    void clearingTakesTheFilteredRows()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        QVERIFY(f.registerNumbers({ QStringLiteral("N1") }));
        // Of the four bills, a and b match both parts of the filter, since printed includes the
        // voided state 3. Bill c fails on the payee and d on the state, so a clear that ignored
        // either part would remove too much.
        const qint64 a = f.addBill(1,
            { { QStringLiteral("收款人"), QStringLiteral("甲") },
                { kTicket, QStringLiteral("N1") } });
        const qint64 b = f.addBill(3, { { QStringLiteral("收款人"), QStringLiteral("甲") } });
        const qint64 c = f.addBill(1, { { QStringLiteral("收款人"), QStringLiteral("乙") } });
        const qint64 d = f.addBill(0, { { QStringLiteral("收款人"), QStringLiteral("甲") } });
        const BillFilter filter { BillStateFilter::Printed,
            { QueryCondition {
                QStringLiteral("收款人"), QueryOperator::Equal, QStringLiteral("甲") } } };
        const Result<qint64> removed = ClearBills(*f.session, f.table, filter);
        QVERIFY2(removed.ok(), qPrintable(removed.error()));
        // The result is the number of bills removed: a and b, so 2.
        QCOMPARE(removed.value(), qint64(2));
        // Reading a cell of a row that no longer exists gives a null value, which serves here as
        // proof of removal.
        QVERIFY(f.cell(a, QStringLiteral("ID")).isNull());
        QVERIFY(f.cell(b, QStringLiteral("ID")).isNull());
        QCOMPARE(f.cell(c, QStringLiteral("ID")).toLongLong(), c);
        QCOMPARE(f.cell(d, QStringLiteral("ID")).toLongLong(), d);
        // Clearing follows the same rule as a single delete: the number of a removed bill ends up
        // marked as used.
        QCOMPARE(f.numberFlag(QStringLiteral("N1")), 1);
    }

    void writeOffCorrectsTheRowInPlace_data() { engineRows(); }
    void writeOffCorrectsTheRowInPlace()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        QVERIFY(f.registerNumbers(
            { QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3") }));
        // The second argument sets the flag, so U1 is registered as used although no bill carries
        // it. That is the counterpart to N3 below.
        QVERIFY(f.registerNumbers({ QStringLiteral("U1") }, 1));
        const qint64 id = f.addBill(1,
            { { QStringLiteral("收款人"), QStringLiteral("甲") },
                { kTicket, QStringLiteral("N1") } });
        // This bill holds N3 while the flag of N3 is still 0. A check of the flag alone would take
        // the number for free.
        const qint64 other = f.addBill(1, { { kTicket, QStringLiteral("N3") } });
        QVERIFY(id > 0 && other > 0);

        // Values and a free registered number: written, the number now used.
        QVERIFY(SaveWriteOff(*f.session, f.table, id,
            { { QStringLiteral("收款人"), QStringLiteral("乙") },
                { QStringLiteral("remark"), QStringLiteral("改") },
                { kTicket, QStringLiteral("N2") }, { QStringLiteral("加急"), true } })
                    .ok());
        QCOMPARE(f.cell(id, QStringLiteral("收款人")).toString(), QStringLiteral("乙"));
        // The value was passed under the name "remark" and arrives in Remark, so column names are
        // matched without regard to case.
        QCOMPARE(f.cell(id, QStringLiteral("Remark")).toString(), QStringLiteral("改"));
        QCOMPARE(f.cell(id, kTicket).toString(), QStringLiteral("N2"));
        QVERIFY(f.cell(id, QStringLiteral("加急")).toBool());
        // Saving a correction leaves the state at 1; it doesn't move the bill to the written-off
        // state.
        QCOMPARE(f.cell(id, QStringLiteral("StateIdx")).toInt(), 1);
        QCOMPARE(f.numberFlag(QStringLiteral("N2")), 1);
        QVERIFY(f.messages.shown.isEmpty());

        struct Refusal
        {
            QList<BillColumnValue> values;
            QString message;
        };
        // Covers a text over the column's limit, a number carried by another bill, a number
        // flagged as used, a fixed column and an unknown column. The two number cases also pass a
        // new, valid payee, so a save that wrote the payee before checking the number would be
        // caught.
        const QList<Refusal> refusals {
            { { { QStringLiteral("收款人"), QString(51, u'长') } },
                QStringLiteral("《收款人》最多 50 个字符，现有 51 个") },
            { { { QStringLiteral("收款人"), QStringLiteral("丙") },
                  { kTicket, QStringLiteral("N3") } },
                QStringLiteral("票据号码 N3 已有其他票据使用，核销未保存") },
            { { { QStringLiteral("收款人"), QStringLiteral("丙") },
                  { kTicket, QStringLiteral("U1") } },
                QStringLiteral("票据号码 U1 已经使用，核销未保存") },
            { { { QStringLiteral("StateIdx"), 0 } }, QStringLiteral("数据表操作失败！") },
            { { { QStringLiteral("无此列"), QStringLiteral("x") } },
                QStringLiteral("数据表操作失败！") },
        };
        for (const Refusal &r : refusals) {
            // Messages pile up in the fixture, so they are cleared before each attempt. Otherwise
            // lastText could return the message of the previous case.
            f.messages.clear();
            QVERIFY(!SaveWriteOff(*f.session, f.table, id, r.values).ok());
            QCOMPARE(f.messages.lastText(), r.message);
            // Payee and number must still be those of the successful save above, 乙 and N2: a
            // refused save writes none of its values.
            QCOMPARE(f.cell(id, QStringLiteral("收款人")).toString(), QStringLiteral("乙"));
            QCOMPARE(f.cell(id, kTicket).toString(), QStringLiteral("N2"));
            QCOMPARE(f.cell(id, QStringLiteral("StateIdx")).toInt(), 1);
        }
        f.messages.clear();
        QVERIFY(!SaveWriteOff(
            *f.session, f.table, id + 100, { { QStringLiteral("收款人"), QStringLiteral("丁") } })
                     .ok());
        QCOMPARE(f.messages.lastText(), QStringLiteral("找不到票据记录 %1").arg(id + 100));
    }

    void reprintCopiesWithTheNextFreeNumber_data() { engineRows(); }
    void reprintCopiesWithTheNextFreeNumber()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        // N1 is used by the original; N2 is registered and unmarked but a bill carries it:
        // the copy passes both by.
        QVERIFY(f.registerNumbers(
            { QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3") }));
        // The mark on N1 is set directly in the number table, because adding the bill below
        // wouldn't set it.
        QVERIFY(f.exec(QStringLiteral("update %1 set %2=1 where %3=?")
                           .arg(f.id(QStringLiteral("tb_ticketno")),
                               f.id(QStringLiteral("票据标志")), f.id(QStringLiteral("票据序号"))),
            { QStringLiteral("N1") }));
        // The original is voided and has a reason, so the test can show which values a copy takes
        // over and which it sets anew.
        const qint64 original = f.addBill(3,
            { { QStringLiteral("收款人"), QStringLiteral("甲") },
                { QStringLiteral("金额"), QStringLiteral("12.5") },
                { QStringLiteral("Reasons"), QStringLiteral("写错") },
                { kTicket, QStringLiteral("N1") }, { QStringLiteral("加急"), true } });
        QVERIFY(f.addBill(1, { { kTicket, QStringLiteral("N2") } }));

        const Result<qint64> copy = ReprintBill(*f.session, f.table, original);
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        QVERIFY(copy.value() > original);
        // The copy starts as a pre-issued bill whatever the state of the original: here 3 becomes
        // 0.
        QCOMPARE(f.cell(copy.value(), QStringLiteral("StateIdx")).toInt(), 0);
        QCOMPARE(f.cell(copy.value(), QStringLiteral("收款人")).toString(), QStringLiteral("甲"));
        QCOMPARE(f.cell(copy.value(), QStringLiteral("金额")).toString(), QStringLiteral("12.5"));
        // The void reason is copied along with the other values, even though the copy itself isn't
        // voided.
        QCOMPARE(
            f.cell(copy.value(), QStringLiteral("Reasons")).toString(), QStringLiteral("写错"));
        QVERIFY(f.cell(copy.value(), QStringLiteral("加急")).toBool());
        // N1 is flagged, N2 is carried by another bill, so N3 is the first number that is really
        // free. Taking it also sets its flag.
        QCOMPARE(f.cell(copy.value(), kTicket).toString(), QStringLiteral("N3"));
        QCOMPARE(f.numberFlag(QStringLiteral("N3")), 1);
        // The original stays as it was.
        QCOMPARE(f.cell(original, QStringLiteral("StateIdx")).toInt(), 3);
        QCOMPARE(f.cell(original, kTicket).toString(), QStringLiteral("N1"));

        // No free number left: the next copy carries none.
        const Result<qint64> second = ReprintBill(*f.session, f.table, original);
        // Running out of numbers isn't an error. N3 went to the first copy, so this one is still
        // created, with an empty ticket number and without a message.
        QVERIFY(second.ok());
        QVERIFY(second.value() > copy.value());
        QVERIFY(f.cell(second.value(), kTicket).toString().isEmpty());
        QVERIFY(f.messages.shown.isEmpty());

        // An original that doesn't exist is refused with the same message as in the other
        // operations.
        QVERIFY(!ReprintBill(*f.session, f.table, original + 100).ok());
        QCOMPARE(f.messages.lastText(), QStringLiteral("找不到票据记录 %1").arg(original + 100));
    }
};

QTEST_GUILESS_MAIN(TestBillStates)
#include "tst_billstates.moc"
