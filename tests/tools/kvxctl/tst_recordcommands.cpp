/*
 * Tests kvxctl's bill list, void, unvoid and delete commands and its numbers add and list commands
 * on a template made for the test. init() sets up the folder and template before each test
 * function and data row. Tests put bills or numbers in place through the fixture, run kvxctl,
 * mostly with on() supplying folder and table, and check the outcome through refused() and
 * succeeded(), the printed lists or the rows themselves. In StateIdx 0 is pre-issued, 1 printed, 2
 * written and 3 voided.
 */
#include "tests/records/recordsfixture.h"
#include "tests/support/kvxctlrun.h"

#include "common/ini/inifile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

const QString kTicket = QString::fromUtf16(TicketNoCaption);

} // namespace

class TestRecordCommands : public QObject
{
    Q_OBJECT

private:
    RecordsFixture f;
    QString home;

    // Appends the folder and the table to a command. They come last, so whatever args ends with is
    // followed directly by --home.
    QStringList on(QStringList args) const
    {
        return args << QStringLiteral("--home") << home << QStringLiteral("--table") << f.table;
    }
    // A refusal: a message on stderr, nothing on stdout, the exit code given.
    static bool refused(const KvxctlRun &r, int exit, const QString &message)
    {
        // The message need only occur somewhere in stderr, so the tests can name just the start of
        // a usage text. The warning puts the real output in the log, which a bare QVERIFY on the
        // result would not show.
        if (r.exit != exit || !r.out.isEmpty() || !r.err.contains(message)) {
            qWarning("exit %d, out %s, err %s", r.exit, r.out.constData(), qPrintable(r.err));
            return false;
        }
        return true;
    }
    // Stricter than the exit code: any text on stderr counts as a failure too, so a command that
    // works but warns does not pass.
    static bool succeeded(const KvxctlRun &r)
    {
        if (r.exit != 0 || !r.err.isEmpty()) {
            qWarning("exit %d, err %s", r.exit, qPrintable(r.err));
            return false;
        }
        return true;
    }
    // Runs bill list in its default format, JSON, and returns the rows in the order printed. A
    // failed run or output that does not parse gives an empty array, with the cause in the log.
    QJsonArray listJson(const QStringList &extra)
    {
        const KvxctlRun r
            = runKvxctl(on(QStringList { QStringLiteral("bill"), QStringLiteral("list") } + extra));
        if (!succeeded(r))
            return {};
        QJsonParseError e;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &e);
        if (e.error != QJsonParseError::NoError)
            qWarning("not JSON: %s", r.out.constData());
        return doc.array();
    }
    // Keeps the order of the rows, so comparing with a list of ids checks the sorting as well.
    static QList<qint64> ids(const QJsonArray &rows)
    {
        QList<qint64> out;
        for (const QJsonValue &v : rows)
            out << v.toObject().value(QStringLiteral("ID")).toInteger();
        return out;
    }
    // Reads the stored row through the fixture, not through kvxctl. A null cell reads as 0, the
    // same as a pre-issued bill, so deletion is checked through the ID cell instead.
    int state(qint64 id) { return f.cell(id, QStringLiteral("StateIdx")).toInt(); }

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        QVERIFY2(f.createTemplate(&why), qPrintable(why));
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
        home = f.session->paths().home();
    }

    void listShowsTheChosenRows()
    {
        // One bill for each state, with amounts for which text and number order differ: as text
        // "60", "10" and "1000" all sort before "9", as numbers they are above it. The > 9
        // condition further down relies on this.
        const qint64 pre = f.addBill(0,
            { { QStringLiteral("收款人"), QStringLiteral("甲") },
                { QStringLiteral("金额"), QStringLiteral("5") } });
        const qint64 printed = f.addBill(1,
            { { QStringLiteral("收款人"), QStringLiteral("乙") },
                { QStringLiteral("金额"), QStringLiteral("60") } });
        const qint64 written = f.addBill(2, { { QStringLiteral("金额"), QStringLiteral("10") } });
        const qint64 voided = f.addBill(3,
            { { QStringLiteral("Reasons"), QStringLiteral("错") },
                { QStringLiteral("金额"), QStringLiteral("1000") } });

        // Printed by default: every state but 0, every column after ID, StateIdx, Reasons.
        const QJsonArray printedRows = listJson({});
        QCOMPARE(ids(printedRows), (QList<qint64> { printed, written, voided }));
        const QJsonObject first = printedRows.at(0).toObject();
        // Nine keys are ID and the eight named below, so an extra column fails here whatever its
        // name.
        QCOMPARE(first.keys().size(), 9);
        for (const QString &key : { QStringLiteral("StateIdx"), QStringLiteral("Reasons"),
                 QStringLiteral("收款人"), QStringLiteral("金额"), QStringLiteral("大写金额"),
                 kTicket, QStringLiteral("加急"), QStringLiteral("Remark") })
            QVERIFY2(first.contains(key), qPrintable(key));
        QVERIFY(!first.contains(QStringLiteral("Ext1")));
        QCOMPARE(first.value(QStringLiteral("StateIdx")).toInt(), 1);
        QCOMPARE(first.value(QStringLiteral("收款人")).toString(), QStringLiteral("乙"));
        // A column that was not filled is in the object with a JSON null; a missing key would read
        // as undefined and fail isNull().
        QVERIFY(first.value(QStringLiteral("大写金额")).isNull());
        QCOMPARE(printedRows.at(2).toObject().value(QStringLiteral("Reasons")).toString(),
            QStringLiteral("错"));

        // The pre-issued list shows its own section's columns.
        IniFile ini(f.settingsPath());
        // Marking one column in listnoprint narrows the pre-issued list to that column; the
        // printed list has its own section, list, which listWritesCsv() uses.
        QVERIFY(ini.writeString(
            QStringLiteral("listnoprint"), QStringLiteral("金额"), QStringLiteral("y")));
        const QJsonArray preRows
            = listJson({ QStringLiteral("--state"), QStringLiteral("preissued") });
        QCOMPARE(ids(preRows), QList<qint64> { pre });
        // keys() returns the names sorted, so this is not the order of the columns in the list.
        QCOMPARE(preRows.at(0).toObject().keys(),
            (QStringList { QStringLiteral("ID"), QStringLiteral("Reasons"),
                QStringLiteral("StateIdx"), QStringLiteral("金额") }));

        QCOMPARE(ids(listJson({ QStringLiteral("--state"), QStringLiteral("voided") })),
            QList<qint64> { voided });
        QCOMPARE(ids(listJson({ QStringLiteral("--state"), QStringLiteral("all") })),
            (QList<qint64> { pre, printed, written, voided }));
        // Conditions: a number compares by number; several are joined.
        QCOMPARE(ids(listJson({ QStringLiteral("--where"), QStringLiteral("金额"),
                     QStringLiteral(">"), QStringLiteral("9") })),
            (QList<qint64> { printed, written, voided }));
        // Amounts under 100 leave 5, 60 and 10. The second condition drops the bill for 乙, and
        // also the written one: it was given no payee, and as in SQL a null does not match <>.
        QCOMPARE(ids(listJson({ QStringLiteral("--state"), QStringLiteral("all"),
                     QStringLiteral("--where"), QStringLiteral("金额"), QStringLiteral("<"),
                     QStringLiteral("100"), QStringLiteral("--where"), QStringLiteral("收款人"),
                     QStringLiteral("<>"), QStringLiteral("乙") })),
            (QList<qint64> { pre }));
        QCOMPARE(listJson({ QStringLiteral("--where"), QStringLiteral("收款人"),
                     QStringLiteral("="), QStringLiteral("无人") }),
            QJsonArray());
    }

    void listWritesCsv()
    {
        const qint64 a = f.addBill(1,
            { { QStringLiteral("收款人"), QStringLiteral("甲, \"乙\"\n丙") },
                { QStringLiteral("金额"), QStringLiteral("12.5") } });
        QVERIFY(IniFile(f.settingsPath())
                    .writeString(
                        QStringLiteral("list"), QStringLiteral("收款人"), QStringLiteral("y")));
        QVERIFY(
            IniFile(f.settingsPath())
                .writeString(QStringLiteral("list"), QStringLiteral("金额"), QStringLiteral("y")));
        const KvxctlRun r = runKvxctl(on({ QStringLiteral("bill"), QStringLiteral("list"),
            QStringLiteral("--format"), QStringLiteral("csv") }));
        QVERIFY(succeeded(r));
        // The comma, quotes and line break force the payee into quotes. Quotes inside it are
        // doubled and its line break stays a bare \n, while rows end in \r\n. The empty Reasons
        // leaves nothing between its commas, and only the two columns marked above follow it.
        QCOMPARE(r.outText(),
            QStringLiteral(
                "ID,StateIdx,Reasons,收款人,金额\r\n%1,1,,\"甲, \"\"乙\"\"\n丙\",12.5\r\n")
                .arg(a));
    }

    void listRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("message");
        // Exit code 2 is for arguments that are wrong whatever the folder holds; 1 is for the
        // column name, which only the template can settle.
        QTest::newRow("unknown state")
            << QStringList { QStringLiteral("--state"), QStringLiteral("lost") } << 2
            << QStringLiteral("usage: kvxctl bill list");
        QTest::newRow("unknown format") << QStringList { QStringLiteral("--format"),
            QStringLiteral("xml") } << 2 << QStringLiteral("usage: kvxctl bill list");
        QTest::newRow("unknown operator") << QStringList { QStringLiteral("--where"),
            QStringLiteral("金额"), QStringLiteral("like"), QStringLiteral("1") }
                                          << 2 << QStringLiteral("unknown operator like");
        // on() adds --home right after the operator, so an option stands in the place of the value
        // and must not be taken for it.
        QTest::newRow("condition without value") << QStringList { QStringLiteral("--where"),
            QStringLiteral("金额"), QStringLiteral("=") }
                                                 << 2 << QStringLiteral("usage: kvxctl bill list");
        QTest::newRow("empty value") << QStringList { QStringLiteral("--where"),
            QStringLiteral("金额"), QStringLiteral("="), QString() }
                                     << 2 << QStringLiteral("请输入查询条件!");
        QTest::newRow("no such column") << QStringList { QStringLiteral("--where"),
            QStringLiteral("无此列"), QStringLiteral("="), QStringLiteral("1") }
                                        << 1 << QStringLiteral("no such column: 无此列");
        QTest::newRow("stray argument") << QStringList { QStringLiteral("extra") } << 2
                                        << QStringLiteral("usage: kvxctl bill list");
    }
    void listRefusesBadInput()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, message);
        // With a printed bill in the table a list would have something to show, so the empty
        // stdout that refused() asks for means something.
        QVERIFY(f.addBill(1));
        QVERIFY(refused(
            runKvxctl(on(QStringList { QStringLiteral("bill"), QStringLiteral("list") } + args)),
            exit, message));
    }

    void listOfAMissingTemplateIsRefused()
    {
        // Built without on(), which would add the fixture's own table.
        QVERIFY(refused(
            runKvxctl({ QStringLiteral("bill"), QStringLiteral("list"), QStringLiteral("--home"),
                home, QStringLiteral("--table"), QStringLiteral("t999") }),
            1, QStringLiteral("模板不存在: t999")));
    }

    void statesChangeOneBill()
    {
        // The second bill is not named in any command; its state at the end shows that only the
        // chosen record was changed.
        const qint64 id = f.addBill(1);
        const qint64 other = f.addBill(1);
        auto on1 = [&](const QString &what, QStringList extra = {}) {
            return runKvxctl(on(QStringList { QStringLiteral("bill"), what,
                                    QStringLiteral("--record"), QString::number(id) }
                + extra));
        };
        // A void needs its reason; an empty one is the window's refusal.
        QVERIFY(refused(on1(QStringLiteral("void")), 2, QStringLiteral("--reason TEXT")));
        // A blank reason differs from a missing option: the command line is complete, so the exit
        // code is 1 instead of 2, and the bill stays printed.
        QVERIFY(refused(
            on1(QStringLiteral("void"), { QStringLiteral("--reason"), QStringLiteral(" ") }), 1,
            QStringLiteral("提示: 请输入作废原因:")));
        QCOMPARE(state(id), 1);
        QVERIFY(refused(
            on1(QStringLiteral("unvoid")), 1, QStringLiteral("该票据没有作废，不能取消作废")));
        QCOMPARE(state(id), 1);

        QVERIFY(succeeded(
            on1(QStringLiteral("void"), { QStringLiteral("--reason"), QStringLiteral("填错了") })));
        QCOMPARE(state(id), 3);
        QCOMPARE(f.cell(id, QStringLiteral("Reasons")).toString(), QStringLiteral("填错了"));
        // A second void is refused and must leave the first reason in place.
        QVERIFY(refused(
            on1(QStringLiteral("void"), { QStringLiteral("--reason"), QStringLiteral("再次") }), 1,
            QStringLiteral("只有已打印的票据才能作废")));
        QCOMPARE(f.cell(id, QStringLiteral("Reasons")).toString(), QStringLiteral("填错了"));

        QVERIFY(succeeded(on1(QStringLiteral("unvoid"))));
        QCOMPARE(state(id), 1);
        // Taking back the void sets the state from 3 to 1 but leaves the reason text in the row.
        QCOMPARE(f.cell(id, QStringLiteral("Reasons")).toString(), QStringLiteral("填错了"));

        QVERIFY(refused(
            on1(QStringLiteral("delete"), { QStringLiteral("--reason"), QStringLiteral("x") }), 2,
            QStringLiteral("usage: kvxctl bill delete")));
        QVERIFY(succeeded(on1(QStringLiteral("delete"))));
        QVERIFY(f.cell(id, QStringLiteral("ID")).isNull());
        QVERIFY(refused(on1(QStringLiteral("delete")), 1, QStringLiteral("找不到票据记录")));
        QCOMPARE(state(other), 1);
        // Called without on1(), which would pass the valid id. A record that is not a number is a
        // usage error, not a bill that was not found.
        QVERIFY(refused(runKvxctl(on({ QStringLiteral("bill"), QStringLiteral("delete"),
                            QStringLiteral("--record"), QStringLiteral("x1") })),
            2, QStringLiteral("usage: kvxctl bill delete")));
    }

    void numberRunsArePadded()
    {
        auto add = [&](const QStringList &args) {
            return runKvxctl(on(QStringList { QStringLiteral("numbers"), QStringLiteral("add"),
                                    QStringLiteral("--date"), QStringLiteral("2024-05-06") }
                + args));
        };
        // Width 4 pads each number with zeros, so 98 to 100 become A0098, A0099 and A0100, three
        // tickets.
        const KvxctlRun a = add({ QStringLiteral("--prefix"), QStringLiteral("A"),
            QStringLiteral("--from"), QStringLiteral("98"), QStringLiteral("--to"),
            QStringLiteral("100"), QStringLiteral("--width"), QStringLiteral("4") });
        QVERIFY(succeeded(a));
        QCOMPARE(a.outLine(), QStringLiteral("已经成功生成票据编号从A0098到A0100的3张票据!"));
        QVERIFY(succeeded(
            add({ QStringLiteral("--prefix"), QStringLiteral("NO"), QStringLiteral("--from"),
                QStringLiteral("9"), QStringLiteral("--to"), QStringLiteral("10") })));
        const KvxctlRun list = runKvxctl(on({ QStringLiteral("numbers"), QStringLiteral("list") }));
        QVERIFY(succeeded(list));
        // Sorted as text, not by number, which is why NO10 comes before NO9. Without --width those
        // two kept their own length.
        QCOMPARE(list.outText(),
            QStringLiteral("A0098\t0\t2024-05-06\nA0099\t0\t2024-05-06\nA0100\t0\t2024-05-06\n"
                           "NO10\t0\t2024-05-06\nNO9\t0\t2024-05-06\n"));
    }

    void numberRunsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("message");
        const QString date = QStringLiteral("2024-05-06");
        auto run = [&](const QString &prefix, const QString &from, const QString &to) {
            return QStringList { QStringLiteral("--prefix"), prefix, QStringLiteral("--from"), from,
                QStringLiteral("--to"), to, QStringLiteral("--date"), date };
        };
        QTest::newRow("empty prefix") << run(QString(), QStringLiteral("1"), QStringLiteral("5"))
                                      << 1 << QStringLiteral("提示: 票据前缀不能为空!");
        QTest::newRow("empty first number") << run(QStringLiteral("A"), QString(),
            QStringLiteral("5")) << 1 << QStringLiteral("提示: 票据序号不能为空!");
        QTest::newRow("last before first") << run(QStringLiteral("A"), QStringLiteral("5"),
            QStringLiteral("4")) << 1 << QStringLiteral("提示: 票据张数不能为空!");
        QTest::newRow("first not digits") << run(QStringLiteral("A"), QStringLiteral("1a"),
            QStringLiteral("5")) << 1 << QStringLiteral("起始序号只能是不超过15位的数字!");
        QTest::newRow("first too long")
            << run(QStringLiteral("A"), QStringLiteral("1234567890123456"), QStringLiteral("5"))
            << 1 << QStringLiteral("起始序号只能是不超过15位的数字!");
        // A first number with leading zeros sets the width: the run is A0095 to A0098, and only
        // its last number meets the one already registered.
        QTest::newRow("overlap at the end")
            << run(QStringLiteral("A"), QStringLiteral("0095"), QStringLiteral("0098")) << 1
            << QStringLiteral("提示: 数据库中已存在该票据编号,不能生成!\nA0098");
        QTest::newRow("last not digits") << run(QStringLiteral("A"), QStringLiteral("1"),
            QStringLiteral("x")) << 2 << QStringLiteral("--to x");
        // The first number is four characters long, so a width of 2 could not hold it.
        QTest::newRow("width below the first's length")
            << run(QStringLiteral("A"), QStringLiteral("0098"), QStringLiteral("0099"))
                + QStringList { QStringLiteral("--width"), QStringLiteral("2") }
            << 2 << QStringLiteral("--width 2");
        // Spelled out because run() fills in the valid date; here the month is 13.
        QTest::newRow("bad date") << QStringList { QStringLiteral("--prefix"), QStringLiteral("A"),
            QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
            QStringLiteral("2"), QStringLiteral("--date"), QStringLiteral("2024-13-01") }
                                  << 2 << QStringLiteral("usage: kvxctl numbers add");
    }
    void numberRunsAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, message);
        QVERIFY(f.registerNumbers({ QStringLiteral("A0098") }));
        QVERIFY(refused(
            runKvxctl(on(QStringList { QStringLiteral("numbers"), QStringLiteral("add") } + args)),
            exit, message));
        // Still the one registered number: the overlapping run must not leave A0095 to A0097
        // behind although they were free.
        QCOMPARE(rowCount(f, QStringLiteral("tb_ticketno")), qint64(1));
    }
};

QTEST_GUILESS_MAIN(TestRecordCommands)
#include "tst_recordcommands.moc"
