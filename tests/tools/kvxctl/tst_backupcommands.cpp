/*
 * Runs kvxctl on a new home folder for each test row and checks its backup and restore commands by
 * exit code, output and effect on the data. The operator list, read through kvxctl as well, stands
 * for the database content: a test takes it as text before a command and compares it afterwards. A
 * successful backup or restore prints a file path, and that path is fed back into later steps. A
 * refused command must print nothing on stdout and leave the list as it was.
 */
#include "tests/support/kvxctlrun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = kvx::test::KvxctlRun;
using kvx::test::runKvxctl;

} // namespace

class TstBackupCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_dir lasts as long as the test object, so init() puts a new folder, named from the clock,
    // inside it before each test row.
    QString m_home;

    // The folder's operators: what the tests change and look at again.
    QString operators()
    {
        const Run r = runKvxctl({ QStringLiteral("operator"), QStringLiteral("list"),
            QStringLiteral("--home"), m_home });
        // A failed list comes back as text and not as an abort, so comparing it with a good list
        // fails and shows the error.
        return r.exit == 0 ? r.outText() : QStringLiteral("list failed: ") + r.err;
    }
    bool addOperator(const QString &name)
    {
        return runKvxctl({ QStringLiteral("operator"), QStringLiteral("add"),
                             QStringLiteral("--home"), m_home, QStringLiteral("--name"), name })
                   .exit
            == 0;
    }

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QVERIFY(m_dir.isValid());
        m_home = m_dir.filePath(QStringLiteral("home%1").arg(QDateTime::currentMSecsSinceEpoch()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const Run init = runKvxctl({ QStringLiteral("init"), QStringLiteral("--home"), m_home });
        QVERIFY2(init.exit == 0, qPrintable(init.err));
    }

    // backup to a named file and to bak/, restore of one of them, the safety copy.
    void backupAndRestore()
    {
        const QString named = m_dir.filePath(QStringLiteral("out/月底"));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("out"))));
        Run r = runKvxctl({ QStringLiteral("backup"), QStringLiteral("--home"), m_home,
            QStringLiteral("--out"), named });
        QCOMPARE(r.exit, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        // The --out name carries no suffix, and the file is expected with one: out/月底 becomes
        // out/月底.mdb, printed as an absolute path.
        QCOMPARE(r.outLine(), QFileInfo(named + QStringLiteral(".mdb")).absoluteFilePath());
        QVERIFY(QFileInfo(named + QStringLiteral(".mdb")).isFile());
        const QString before = operators();

        r = runKvxctl({ QStringLiteral("backup"), QStringLiteral("--home"), m_home });
        QCOMPARE(r.exit, 0);
        const QFileInfo inBak(r.outLine());
        QCOMPARE(
            inBak.absolutePath(), QFileInfo(m_home + QStringLiteral("/bak")).absoluteFilePath());
        // Four digits, then five groups of a dash and two digits, as in 2024-03-05-14-07-09.mdb.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}(-\\d\\d){5}\\.mdb$"))
                     .match(inBak.fileName())
                     .hasMatch(),
            qPrintable(inBak.fileName()));

        // The change comes after both backups, so the restore has something to undo and the safety
        // copy differs from the named backup.
        QVERIFY(addOperator(QStringLiteral("张三")));
        const QString after = operators();
        QVERIFY(after != before);
        r = runKvxctl({ QStringLiteral("restore"), QStringLiteral("--home"), m_home,
            named + QStringLiteral(".mdb") });
        QCOMPARE(r.exit, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(operators(), before);
        // The safety copy holds the database as it was before the restore.
        const QString safety = r.outLine();
        QVERIFY(QFileInfo(safety).isFile());
        // Restoring the safety copy undoes the first restore, so the added operator is back.
        r = runKvxctl({ QStringLiteral("restore"), QStringLiteral("--home"), m_home, safety });
        QCOMPARE(r.exit, 0);
        QCOMPARE(operators(), after);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("args"); // words split at blanks
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("err");
        QTest::newRow("backup without home")
            << "backup" << 2 << "usage: kvxctl backup --home DIR [--out FILE]";
        QTest::newRow("backup, --out without file")
            << "backup --home HOME --out" << 2 << "usage: kvxctl backup --home DIR [--out FILE]";
        QTest::newRow("restore without file")
            << "restore --home HOME" << 2 << "usage: kvxctl restore --home DIR FILE";
        QTest::newRow("restore of no database") << "restore --home HOME HOME/notes.mdb" << 1
                                                << "所选文件不是本系统的数据库文件，不能用来恢复！";
        QTest::newRow("restore of the database itself")
            << "restore --home HOME HOME/data/kvx2008.mdb" << 1
            << "数据库恢复失败,请查看该数据库是否正在打开!";
        QTest::newRow("backup onto the database itself")
            << "backup --home HOME --out HOME/data/kvx2008" << 1 << "backup failed: ";
    }
    void refusals()
    {
        QFETCH(QString, args);
        QFETCH(int, exit);
        QFETCH(QString, err);
        // The suffix is right but the content is plain text, so a check of the name alone would
        // let this file through.
        QFile notes(m_home + QStringLiteral("/notes.mdb"));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("月底\n") > 0);
        notes.close();
        QStringList words = args.split(u' ');
        // The words are split before HOME is replaced, so a blank in the folder path cannot break
        // an argument in two. HOME is also replaced inside a word: HOME/notes.mdb becomes the file
        // in m_home. The lower-case --home does not match.
        words.replaceInStrings(QStringLiteral("HOME"), m_home);
        const QString before = operators();
        const Run r = runKvxctl(words);
        QCOMPARE(r.exit, exit);
        // Compares the start only, because a row may give just the fixed part of a message, as
        // "backup failed: " does.
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(operators(), before);
    }
};

QTEST_GUILESS_MAIN(TstBackupCommands)
#include "tst_backupcommands.moc"
