/*
 * Tests the kvxctl operator commands list, add and rights. Each test works on a home folder made
 * by init; addAndGrant follows one operator from creation to rights given and taken away, while
 * refusals compares state() before and after a command that must fail. run() puts --home after the
 * verb, and state() joins the operator list with each operator's rights into one text. missingHome
 * runs a command without the folder.
 */
#include "tests/support/kvxctlrun.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = kvx::test::KvxctlRun;
using kvx::test::runKvxctl;

} // namespace

class TstOperatorCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_home;

    Run run(const QString &verb, const QStringList &rest)
    {
        return runKvxctl(
            QStringList { QStringLiteral("operator"), verb, QStringLiteral("--home"), m_home }
            + rest);
    }
    // Everything the commands could change: the operators and every operator's rights.
    QString state()
    {
        const Run list = run(QStringLiteral("list"), {});
        if (list.exit != 0)
            return QStringLiteral("list failed: ") + list.err;
        QString all = list.outText();
        for (const QString &line : list.outText().split(u'\n', Qt::SkipEmptyParts)) {
            const Run rights = run(
                QStringLiteral("rights"), { QStringLiteral("--code"), line.section(u'\t', 0, 0) });
            all += line + QStringLiteral(" -> ") + rights.outText().replace(u'\n', u',') + u'\n';
        }
        return all;
    }

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QVERIFY(m_dir.isValid());
        // m_dir lives as long as the test object, so each test takes a new folder name below it,
        // made from the clock.
        m_home = m_dir.filePath(QStringLiteral("home%1").arg(QDateTime::currentMSecsSinceEpoch()));
        // init makes the folder's pictures, which wants a platform.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const Run init = runKvxctl({ QStringLiteral("init"), QStringLiteral("--home"), m_home });
        QVERIFY2(init.exit == 0, qPrintable(init.err));
    }

    // list, add and rights on a new folder; nothing on stderr when they succeed.
    void addAndGrant()
    {
        Run list = run(QStringLiteral("list"), {});
        QCOMPARE(list.exit, 0);
        QCOMPARE(list.outText(), QStringLiteral("1\t系统管理员\n"));
        QVERIFY(list.err.isEmpty());

        // The spaces around the name must be gone in the list below.
        const Run add
            = run(QStringLiteral("add"), { QStringLiteral("--name"), QStringLiteral(" 张三 ") });
        QCOMPARE(add.exit, 0);
        QVERIFY2(add.err.isEmpty(), qPrintable(add.err));
        const QString code = add.outLine();
        // 1 is the code of 系统管理员, and toInt gives 0 for text that is no number, so this asks for a
        // number above both.
        QVERIFY(code.toInt() > 1);
        list = run(QStringLiteral("list"), {});
        QCOMPARE(list.outText(), QStringLiteral("1\t系统管理员\n%1\t张三\n").arg(code));

        Run rights = run(QStringLiteral("rights"), { QStringLiteral("--code"), code });
        QCOMPARE(rights.exit, 0);
        QVERIFY(rights.out.isEmpty());

        rights = run(QStringLiteral("rights"),
            { QStringLiteral("--code"), code, QStringLiteral("--set"),
                QStringLiteral("PJ21,PJ23") });
        QCOMPARE(rights.exit, 0);
        QVERIFY2(rights.err.isEmpty(), qPrintable(rights.err));
        QCOMPARE(rights.outText(), QStringLiteral("PJ21\nPJ23\n"));
        // Reads the rights in a second run, which shows that they were stored and not only printed
        // by --set.
        rights = run(QStringLiteral("rights"), { QStringLiteral("--code"), code });
        QCOMPARE(rights.outText(), QStringLiteral("PJ21\nPJ23\n"));

        // An empty list takes every right away.
        rights = run(QStringLiteral("rights"),
            { QStringLiteral("--code"), code, QStringLiteral("--set"), QString() });
        QCOMPARE(rights.exit, 0);
        QVERIFY(rights.out.isEmpty());

        rights = run(QStringLiteral("rights"), { QStringLiteral("--code"), QStringLiteral("1") });
        QCOMPARE(rights.exit, 0);
        QVERIFY(rights.outText().contains(QStringLiteral("PJ43\n")));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args"); // after "operator"
        QTest::addColumn<QString>("message"); // a part of stderr
        const QString set = QStringLiteral("--set");
        const QString code = QStringLiteral("--code");
        QTest::newRow("rights of operator 1") << QStringList { QStringLiteral("rights"), code,
            QStringLiteral("1"), set, QStringLiteral("PJ21") }
                                              << QStringLiteral("系统管理员不能修改！");
        // addAndGrant shows that PJ21 is accepted, PJ99 is not: the whole list must be refused,
        // and a right stored for its first half would show in state().
        QTest::newRow("unknown module") << QStringList { QStringLiteral("rights"), code,
            QStringLiteral("2"), set, QStringLiteral("PJ21,PJ99") }
                                        << QStringLiteral("模块不存在：PJ99");
        QTest::newRow("unknown operator") << QStringList { QStringLiteral("rights"), code,
            QStringLiteral("9"), set, QStringLiteral("PJ21") }
                                          << QStringLiteral("操作员不存在：9");
        // The number at the start must not be taken as code 2.
        QTest::newRow("code not a number") << QStringList { QStringLiteral("rights"), code,
            QStringLiteral("2;drop"), set, QStringLiteral("PJ21") }
                                           << QStringLiteral("not an operator code");
        // --set is the last argument here, with no value at all; an empty value is accepted, as
        // addAndGrant shows.
        QTest::newRow("set without a value") << QStringList { QStringLiteral("rights"), code,
            QStringLiteral("2"), set } << QStringLiteral("usage:");
        QTest::newRow("empty name")
            << QStringList { QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("  ") }
            << QStringLiteral("请输入操作员！");
        QTest::newRow("name too long")
            << QStringList { QStringLiteral("add"), QStringLiteral("--name"), QString(51, u'x') }
            << QStringLiteral("最多 50 个字符");
        QTest::newRow("add without a name")
            << QStringList { QStringLiteral("add") } << QStringLiteral("usage:");
        QTest::newRow("unknown verb") << QStringList { QStringLiteral("remove"), code,
            QStringLiteral("2") } << QStringLiteral("usage:");
    }
    // A refusal: its reason on stderr, a non-zero exit, no operator or right changed.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run add
            = run(QStringLiteral("add"), { QStringLiteral("--name"), QStringLiteral("张三") });
        // The data rows name this operator as code 2, so a new folder must hand out that code
        // first.
        QCOMPARE(add.outLine(), QStringLiteral("2"));
        // PJ42 is not among the rights the rows try to set, so a refused --set that still took
        // effect would change state().
        QCOMPARE(run(QStringLiteral("rights"),
                     { QStringLiteral("--code"), QStringLiteral("2"), QStringLiteral("--set"),
                         QStringLiteral("PJ42") })
                     .exit,
            0);
        const QString before = state();

        // The verb is the first entry of args and --home goes in after it; a row with the verb
        // alone, such as add, leaves nothing for mid(1).
        const Run r = runKvxctl(QStringList { QStringLiteral("operator"), args.first(),
                                    QStringLiteral("--home"), m_home }
            + args.mid(1));
        QVERIFY(r.exit > 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(state(), before);
    }

    void missingHome()
    {
        // list needs nothing but --home in the other tests, so its absence is what must bring the
        // usage text.
        const Run r = runKvxctl({ QStringLiteral("operator"), QStringLiteral("list") });
        QVERIFY(r.exit > 0);
        QVERIFY(r.err.contains(QStringLiteral("usage:")));
    }
};

QTEST_GUILESS_MAIN(TstOperatorCommands)
#include "tst_operatorcommands.moc"
