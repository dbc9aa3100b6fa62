/*
 * Checks how kvxctl behaves with and without its commands module in the same folder. A row of
 * run_data() gives the arguments, the exit code and what the two output streams must hold. run()
 * copies the built program into a fresh temporary folder, adds the module if the row asks for it,
 * starts the copy and compares. Working on a copy lets a row leave the module out while the build
 * folder stays as it is.
 */
#include "tests/support/kvxctlrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// kvxctl answers its text commands by itself and loads every other command from the
// module beside it; without the module those others fail with the reason, and the
// text commands still work.
class TestKvxctlCommandModule : public QObject
{
    Q_OBJECT
private slots:
    void run_data();
    void run();
};

void TestKvxctlCommandModule::run_data()
{
    QTest::addColumn<bool>("withModule");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdOut");
    QTest::addColumn<QStringList>("errHas"); // each in stderr
    QTest::addColumn<QString>("errLacks");

    const QString noModule = QStringLiteral("cannot load the commands module");
    // The format 2008-6-13 asks for numbers without leading zeros, so 2008-06-05 comes out as
    // 2008, 6 and 5.
    const QStringList dateCells { QStringLiteral("date-cells"), QStringLiteral("--no-caption"),
        QStringLiteral("2008-6-13"), QStringLiteral("2008-06-05") };
    const QStringList help { QStringLiteral("help") };
    const QString amountUsage = QStringLiteral("kvxctl amount-cn TEXT");
    const QString moduleUsage = QStringLiteral("kvxctl account list --home DIR");

    QTest::newRow("text command needs no module")
        << false << QStringList { QStringLiteral("amount-cn"), QStringLiteral("1") } << 0
        << QStringLiteral("壹元整\n") << QStringList() << noModule;
    QTest::newRow("module command without the module")
        << false << dateCells << 2 << QString()
        << QStringList { noModule, QStringLiteral("libkvxctl-commands.so") } << QString();
    // Help still prints the program's own usage here, but exits with 2; with the module beside it
    // the same command exits with 0.
    QTest::newRow("help without the module lists the program's own")
        << false << help << 2 << QString() << QStringList { noModule, amountUsage } << moduleUsage;
    QTest::newRow("module command from the module beside")
        << true << dateCells << 0 << QStringLiteral("2008\t6\t5\n") << QStringList() << noModule;
    QTest::newRow("help lists both")
        << true << help << 0 << QString() << QStringList { amountUsage, moduleUsage } << noModule;
    QTest::newRow("unknown command with the module")
        << true << QStringList { QStringLiteral("no-such-command") } << 2 << QString()
        << QStringList { moduleUsage } << noModule;
}

void TestKvxctlCommandModule::run()
{
    KVX_SKIP_WITHOUT_KVXCTL();
    QFETCH(bool, withModule);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, stdOut);
    QFETCH(QStringList, errHas);
    QFETCH(QString, errLacks);

    // A copy of the program in a folder of its own, the module beside it or not.
    const QString built = kvx::test::kvxctlBinary();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("kvxctl"));
    // QFile::copy carries the permissions over, so the copy can be executed.
    QVERIFY(QFile::copy(built, program));
    if (withModule) {
        const QString module = QStringLiteral("libkvxctl-commands.so");
        QVERIFY(QFile::copy(QFileInfo(built).absoluteDir().filePath(module), dir.filePath(module)));
    }

    QProcess p;
    p.start(program, args);
    // False on a timeout and also when the program could not be started.
    QVERIFY(p.waitForFinished(60000));
    // A crashed process has no meaningful exit code, so how it ended is checked first.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), exitCode);
    // A null stdOut, as QString() in the rows gives, leaves standard output unchecked.
    if (!stdOut.isNull())
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), stdOut);
    for (const QString &part : errHas)
        QVERIFY2(err.contains(part), qPrintable(err));
    // Any text contains the empty string, so an empty errLacks has to be skipped or its row would
    // fail.
    if (!errLacks.isEmpty())
        QVERIFY2(!err.contains(errLacks), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestKvxctlCommandModule)
#include "tst_commandmodule.moc"
