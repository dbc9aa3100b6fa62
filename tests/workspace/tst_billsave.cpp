/*
 * Saves remittance bills, both in-process through SaveBillRecord and through separate kvxctl
 * processes, and checks what the database holds afterwards. Remittance registers the template and
 * its table in an AppFixture; the tests then register numbers, fill the elements, save, and
 * compare snapshots or row counts. A refused save must leave the bill table, the number table and
 * the customer table exactly as they were. The racing and killing tests store the installation
 * settings before starting a process, because those processes work from the fixture's home
 * directory and not from the session in memory.
 */
#include "tests/support/kvxctlrun.h"
#include "tests/workspace/billfixture.h"

#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmyedit.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <vector>

using namespace kvx;
using namespace kvx::test;

namespace {

const QString Customers = QStringLiteral("客户资料");
const QString Numbers = QStringLiteral("tb_ticketno");
// The two refusals tell where the number was found: Used for a row in tb_ticketno whose flag is 1,
// Carried for an unregistered number that stands on another bill. The tests compare the whole
// text, so a change of wording in the program has to be made here too.
const QString Used = QStringLiteral("票据号码 %1 已经使用，票据未保存");
const QString Carried = QStringLiteral("票据号码 %1 已有其他票据使用，票据未保存");

// A remittance bill: payee (a customer drop-down), a note and the bill number.
struct Remittance
{
    SurfaceModel surface;
    TMyComboBox *payee = nullptr;
    TMyEdit *note = nullptr;
    TMyComboBox *number = nullptr;
    // Name of the bill table, given by RegisterNewTemplate. It stays empty when registration
    // fails, and build reports that as false.
    QString table;

    // Has to succeed before the element pointers or the table name are used; until then the
    // pointers are null.
    bool build(AppFixture &f)
    {
        f.session->login().accountSetNumber = QStringLiteral("1");
        surface.setModelName(QStringLiteral("汇款"));
        payee = addElement<TMyComboBox>(surface, QStringLiteral("收款人"));
        payee->setTableName(Customers);
        // The drop-down is tied to 客户名称 in 客户资料, the same column in which the tests later look for
        // the payee.
        payee->setFieldName(QStringLiteral("客户名称"));
        payee->setIsMainIdx(true);
        note = addElement<TMyEdit>(surface, QStringLiteral("附言"));
        number = addElement<TMyComboBox>(surface, QStringLiteral("号码"));
        // Although the caption is 号码, the number of a saved bill is looked for in the column 票据号码,
        // and kvxctl is given it under that name as well.
        number->setIsTicketNo(true);
        table = RegisterNewTemplate(f.conn(), surface, 1).value;
        return !table.isEmpty();
    }
};

// Registers a number for one template: the row pairs the number with the table name, and
// numberFlag looks it up by the same pair. A flag of 0 means unused, 1 used.
bool registerNumber(AppFixture &f, const QString &table, const QString &number, int flag)
{
    return insertRow(f, Numbers,
        { QStringLiteral("票据序号"), QStringLiteral("票据标志"), QStringLiteral("票据模板名") },
        { number, flag, table });
}

// toInt turns an invalid value into 0, so a result of 1 proves that the number is marked, while 0
// alone would not prove that it is registered.
int numberFlag(AppFixture &f, const QString &table, const QString &number)
{
    return f
        .scalar(QStringLiteral("select %1 from %2 where %3=? and %4=?")
                    .arg(f.id(QStringLiteral("票据标志")), f.id(Numbers),
                        f.id(QStringLiteral("票据序号")), f.id(QStringLiteral("票据模板名"))),
            { number, table })
        .toInt();
}

// Everything a save can touch, to show that a refused one touched nothing.
QString snapshot(AppFixture &f, const QString &table)
{
    // Each row becomes one line, such as "t:a|b" for a row a, b of table t. Sorting by the first
    // column makes two snapshots comparable whatever order the engine returns rows in.
    QStringList out;
    db::Dataset ds(f.conn());
    for (const QString &t : { table, Numbers, Customers }) {
        if (ds.open(QStringLiteral("select * from %1 order by 1").arg(f.id(t))).isError())
            return QStringLiteral("<error>");
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList row;
            for (int i = 0; i < ds.fieldCount(); ++i)
                row << ds.asString(i);
            out << t + u':' + row.join(u'|');
        }
    }
    return out.join(u'\n');
}

// The entries of values are "column=text" arguments put after the fixed ones. The caller has to
// hold the returned pointer until the process is finished, because destroying a running QProcess
// kills it.
std::unique_ptr<QProcess> startBillNew(
    const QString &home, const QString &table, const QStringList &values)
{
    return startKvxctl(QStringList { QStringLiteral("bill"), QStringLiteral("new"),
                           QStringLiteral("--home"), home, QStringLiteral("--table"), table }
        + values);
}

} // namespace

// Every test makes its own AppFixture, so no bill or number carries over from one data row to the
// next.
class TestBillSave : public QObject
{
    Q_OBJECT

private slots:
    // A number registered and used, or carried by another bill of the template, is
    // refused with nothing written; free numbers, registered or not, are taken.
    void billNumberRules_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("resave"); // saved over the bill that carries U1
        // An empty refusal means that the save must succeed. R1 and R2 are registered with flags 0
        // and 1, U1 and U3 stand on bills without being registered, and U2 is found nowhere.
        QTest::addColumn<QString>("refusal");
        for (const db::Engine e : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *eng = e == db::Engine::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s/registered, unused", eng)
                << e << QStringLiteral("R1") << false << QString();
            QTest::addRow("%s/registered, used", eng)
                << e << QStringLiteral("R2") << false << Used.arg(QStringLiteral("R2"));
            QTest::addRow("%s/unregistered, on another bill", eng)
                << e << QStringLiteral("U1") << false << Carried.arg(QStringLiteral("U1"));
            QTest::addRow("%s/unregistered, free", eng)
                << e << QStringLiteral("U2") << false << QString();
            // The bill already carries U1, so the search for other bills with that number has to
            // leave out the bill being saved.
            QTest::addRow("%s/re-saved with its own number", eng)
                << e << QStringLiteral("U1") << true << QString();
            QTest::addRow("%s/changed to a used number", eng)
                << e << QStringLiteral("R2") << true << Used.arg(QStringLiteral("R2"));
            QTest::addRow("%s/changed to another bill's number", eng)
                << e << QStringLiteral("U3") << true << Carried.arg(QStringLiteral("U3"));
        }
    }
    void billNumberRules()
    {
        QFETCH(QString, number);
        QFETCH(bool, resave);
        QFETCH(QString, refusal);
        AppFixture f;
        KVX_APP_FIXTURE(f);
        Remittance bill;
        QVERIFY(bill.build(f));
        QVERIFY(registerNumber(f, bill.table, QStringLiteral("R1"), 0));
        QVERIFY(registerNumber(f, bill.table, QStringLiteral("R2"), 1));
        // Inserting these bills directly leaves tb_ticketno without U1 and U3, which makes them
        // carried but unregistered.
        QVERIFY(insertRow(f, bill.table, { QStringLiteral("票据号码") }, { QStringLiteral("U1") }));
        QVERIFY(insertRow(f, bill.table, { QStringLiteral("票据号码") }, { QStringLiteral("U3") }));
        // U1 was inserted before U3, so the lowest ID belongs to the bill carrying U1.
        const qint64 carrier = f.scalar(QStringLiteral("select min(%1) from %2")
                                            .arg(f.id(QStringLiteral("ID")), f.id(bill.table)))
                                   .toLongLong();

        bill.payee->setText(QStringLiteral("新客户"));
        bill.number->setText(number);
        // Taken after the set-up and just before the save, so that any difference found later
        // comes from the save itself.
        const QString before = snapshot(f, bill.table);
        f.messages.clear();
        BillSaveOptions options;
        // With this on, the save also stores 新客户 as a customer. A refusal of the number must
        // therefore keep that row out too, and the snapshot covers 客户资料 for this reason.
        options.saveCustomer = true;
        // An ID of 0 saves a new bill; the ID of an existing one saves over it.
        const Result<qint64> saved
            = SaveBillRecord(*f.session, bill.table, resave ? carrier : 0, bill.surface, options);
        if (!refusal.isEmpty()) {
            QVERIFY(!saved.ok());
            QCOMPARE(f.messages.texts(), QStringList { refusal });
            QCOMPARE(f.messages.shown.first().icon, MessageIcon::Error);
            QCOMPARE(snapshot(f, bill.table), before);
            return;
        }
        QVERIFY2(saved.ok(), qPrintable(f.messages.texts().join(u'\n')));
        QVERIFY(f.messages.texts().isEmpty());
        if (resave)
            QCOMPARE(saved.value(), carrier);
        // For U1 saved over its own bill, a count of 1 shows that the row was updated; an added
        // second row would give 2.
        QCOMPARE(rowCount(f, bill.table, f.id(QStringLiteral("票据号码")) + QStringLiteral("=?"),
                     { number }),
            1);
        QCOMPARE(rowCount(f, Customers, f.id(QStringLiteral("客户名称")) + QStringLiteral("=?"),
                     { QStringLiteral("新客户") }),
            1);
        // Of the accepted numbers only R1 is registered, and its flag has to go from 0 to 1 with
        // the save.
        if (number.startsWith(u'R'))
            QCOMPARE(numberFlag(f, bill.table, number), 1);
    }

    // Both engines take the same data: a text longer than its column holds is refused
    // by the program, naming the field and the limit, before the engine sees it.
    void textsLongerThanTheirColumnsAreRefused_data() { engineRows(); }
    void textsLongerThanTheirColumnsAreRefused()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        Remittance bill;
        QVERIFY(bill.build(f));
        const QString before = snapshot(f, bill.table);
        // 50 characters fit, one beyond the BMP counting as one.
        bill.note->setText(QString(49, u'款') + QString::fromUcs4(U"\U00020000"));
        // QString::size() gives 51 for this text, 49 plus a surrogate pair, so a limit checked in
        // UTF-16 units would refuse it.
        QVERIFY(SaveBillRecord(*f.session, bill.table, 0, bill.surface, {}).ok());
        QCOMPARE(rowCount(f, bill.table), 1);

        const QString after = snapshot(f, bill.table);
        bill.note->setText(QString(51, u'款'));
        f.messages.clear();
        QVERIFY(!SaveBillRecord(*f.session, bill.table, 0, bill.surface, {}).ok());
        QCOMPARE(f.messages.texts(),
            QStringList { QStringLiteral("《附言》最多 50 个字符，现有 51 个") });
        QCOMPARE(snapshot(f, bill.table), after);
        // Shows that the snapshot does notice a saved bill; without this, the equal snapshots
        // after the refusal would prove little.
        QVERIFY(before != after);
    }

    // Two seats racing for the same numbers: one bill and one refusal per number, for
    // registered and unregistered numbers alike.
    void racingSeatsGetOneBillPerNumber_data() { engineRows(); }
    void racingSeatsGetOneBillPerNumber()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        AppFixture f;
        KVX_APP_FIXTURE(f);
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
        Remittance bill;
        QVERIFY(bill.build(f));
        const int rounds = 8;
        // Registers N0, N2, N4 and N6 and leaves the odd numbers unregistered, so each kind is
        // raced four times.
        for (int i = 0; i < rounds; i += 2)
            QVERIFY(registerNumber(f, bill.table, QStringLiteral("N%1").arg(i), 0));
        for (int i = 0; i < rounds; ++i) {
            const QString number = QStringLiteral("N%1").arg(i);
            std::vector<std::unique_ptr<QProcess>> seats;
            // Both processes are started before either is waited for; finishing the first one here
            // would remove the race.
            for (int s = 0; s < 2; ++s)
                seats.push_back(startBillNew(f.session->paths().home(), bill.table,
                    { QStringLiteral("票据号码=") + number,
                        QStringLiteral("附言=座位%1").arg(s) }));
            int saved = 0;
            for (const auto &p : seats) {
                const KvxctlRun r = finishKvxctl(*p);
                // A negative exit fails the test here, so that it is not taken for a refusal of
                // the number.
                QVERIFY2(r.exit >= 0, qPrintable(r.err));
                if (r.exit == 0)
                    ++saved;
                else // refused when filled or, in a closer race, when saved
                    QVERIFY2(r.err.contains(number) && r.err.contains(QStringLiteral("票据号码")),
                        qPrintable(r.err));
            }
            // 0 would mean that both seats were turned away, 2 that both bills were taken.
            QCOMPARE(saved, 1);
            QCOMPARE(rowCount(f, bill.table,
                         f.id(QStringLiteral("票据号码")) + QStringLiteral("=?"), { number }),
                1);
        }
    }

    // Seats killed at random moments while saving leave no half bill: every bill has
    // its number marked and its payee stored, every marked number belongs to a bill.
    void killedSavesLeaveNoHalfBill_data() { engineRows(); }
    void killedSavesLeaveNoHalfBill()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        AppFixture f;
        KVX_APP_FIXTURE(f);
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
        Remittance bill;
        QVERIFY(bill.build(f));
        const QString home = f.session->paths().home();
        // K0 serves the timed run and K1 to K30 the killed ones, hence the 31 registrations in the
        // loop.
        const int kills = 30;
        for (int i = 0; i <= kills; ++i)
            QVERIFY(registerNumber(f, bill.table, QStringLiteral("K%1").arg(i), 0));
        // Number and payee share the index, as in K5 with 客户5, so a bill can be matched to its own
        // number row and customer row.
        auto values = [](int i) {
            return QStringList { QStringLiteral("票据号码=K%1").arg(i),
                QStringLiteral("收款人=客户%1").arg(i) };
        };

        // One unhurried run tells how long a save takes here.
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(finishKvxctl(*startBillNew(home, bill.table, values(0))).exit, 0);
        // The floor of 20 ms keeps the random part below from shrinking to nothing: 20 * 3 / 5
        // still leaves 12 possible values.
        const qint64 span = std::max<qint64>(timer.elapsed(), 20);

        for (int i = 1; i <= kills; ++i) {
            const std::unique_ptr<QProcess> p = startBillNew(home, bill.table, values(i));
            // The delay has to count from a process that exists, and processId is 0 before the
            // start.
            QVERIFY(p->waitForStarted(10000));
            // The save itself comes last, after start-up and loading: aim around it.
            QTest::qWait(int(span / 2 + QRandomGenerator::global()->bounded(span * 3 / 5)));
            // A pid of 0 would signal our own process group.
            if (const qint64 pid = p->processId(); pid > 0 && p->state() == QProcess::Running)
                ::kill(pid_t(pid), SIGKILL);
            // Waiting for the end keeps the next seat from overlapping with this one.
            p->waitForFinished(10000);
        }

        const QString number = f.id(QStringLiteral("票据号码"));
        const QString payee = f.id(QStringLiteral("收款人"));
        const QString flag = f.id(QStringLiteral("票据标志"));
        const QString serial = f.id(QStringLiteral("票据序号"));
        // Also the expected count of marked numbers further down: each bill having a marked number
        // and the totals being equal leaves no mark without a bill.
        const qint64 bills = rowCount(f, bill.table);
        // The timed run saved K0, so there is at least one bill and the queries below do not pass
        // on an empty table.
        QVERIFY(bills >= 1);
        // Every bill's number is marked, and its payee is a stored customer.
        QCOMPARE(f.scalar(QStringLiteral(
                              "select count(*) from %1 b where not exists (select 1 from %2 n "
                              "where n.%3=b.%4 and n.%5=1)")
                              .arg(f.id(bill.table), f.id(Numbers), serial, number, flag))
                     .toLongLong(),
            0);
        // A row found here would mean that the bill was committed without the customer it names.
        QCOMPARE(f.scalar(QStringLiteral(
                              "select count(*) from %1 b where not exists (select 1 from %2 c "
                              "where c.%3=b.%4)")
                              .arg(f.id(bill.table), f.id(Customers),
                                  f.id(QStringLiteral("客户名称")), payee))
                     .toLongLong(),
            0);
        // Every marked number belongs to a bill.
        QCOMPARE(rowCount(f, Numbers, flag + QStringLiteral("=1")), bills);
        if (f.conn().engine() == db::Engine::SQLite)
            QCOMPARE(f.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                QStringLiteral("ok"));
        // The database still takes bills.
        const KvxctlRun last
            = finishKvxctl(*startBillNew(home, bill.table, values(kills + 1).mid(1)));
        // values(31).mid(1) drops the number and leaves 收款人=客户31, so this last bill is entered
        // without one; K31 was not registered.
        QVERIFY2(last.exit == 0, qPrintable(last.err));
    }
};

QTEST_MAIN(TestBillSave)
#include "tst_billsave.moc"
