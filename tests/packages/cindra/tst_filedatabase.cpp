/*
 * Creates the package's database file, points the package at it with a password, and checks what
 * asking for the main connection then does. PackageFile supplies the folder, and Recorded collects
 * message boxes and termination requests, so a refused start can be examined without ending the
 * test. The refusal is remembered until the package is pointed somewhere again, so point() has to
 * come after the file is in its final state. The remaining tests cover the stored password, a
 * second creation and a repeated schema script.
 */
#include "tests/packages/cindra/cindrafixture.h"

#include <QFile>
#include <QTest>

using namespace cindra;
using namespace Qt::StringLiterals;
using Shown = kvx::RecordingMessages::Shown;

namespace {

const QString Missing = u"数据库文件不存在，请重新安装本系统！"_s;
const QString Failed = u"数据库连接失败，请重新安装本系统或恢复数据库！"_s;

} // namespace

class TstFileDatabase : public QObject
{
    Q_OBJECT

private slots:
    void startUp_data();
    void startUp();
    void defaultPasswordAndPath();
    void refusedStartShowsOnce();
    void createRefusesAnExistingFile();
    void schemaScriptRunsAgain();
};

void TstFileDatabase::startUp_data()
{
    QTest::addColumn<QString>("kept"); // password the file was made with; "-" no file
    QTest::addColumn<QString>("typed"); // the deployment's password
    QTest::addColumn<bool>("garbage"); // the file is no database
    QTest::addColumn<QString>("message"); // empty: opens

    QTest::newRow("right password") << u"vormuck"_s << u"vormuck"_s << false << QString();
    QTest::newRow("own password") << u"密码 1"_s << u"密码 1"_s << false << QString();
    QTest::newRow("empty password both") << QString() << QString() << false << QString();
    QTest::newRow("missing file") << u"-"_s << u"vormuck"_s << false << Missing;
    // Differs from the kept password only in the case of its first letter, so the comparison must
    // be case-sensitive.
    QTest::newRow("wrong password") << u"vormuck"_s << u"Vormuck"_s << false << Failed;
    QTest::newRow("password where none is kept") << QString() << u"vormuck"_s << false << Failed;
    QTest::newRow("no password where one is kept") << u"vormuck"_s << QString() << false << Failed;
    QTest::newRow("not a database file") << u"vormuck"_s << u"vormuck"_s << true << Failed;
}

void TstFileDatabase::startUp()
{
    QFETCH(QString, kept);
    QFETCH(QString, typed);
    QFETCH(bool, garbage);
    QFETCH(QString, message);

    cindra::test::Recorded recorded;
    cindra::test::PackageFile file;
    if (kept != u"-"_s) {
        // CreateDatabaseFile reports through its return value: an empty string is success, other
        // text is the reason for failure.
        QCOMPARE(CreateDatabaseFile(file.folder(), kept), QString());
        // Creation comes first so that the folder and path exist, then the content is overwritten
        // with 4096 bytes of x. Leaving this block closes f, which flushes the bytes before the
        // package tries to open the file.
        if (garbage) {
            QFile f(DatabaseFilePath(file.folder()));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
        }
    }
    file.point(typed);

    const bool open = DMMain().adoConnMain().isOpen();
    QCOMPARE(open, message.isEmpty());
    QCOMPARE(DMMain().isOpen(), open);
    if (open) {
        QVERIFY(recorded.boxes.shown.isEmpty());
        QCOMPARE(recorded.terminations, 0);
        // the connection is usable, through the package's statement routine too
        QSqlQuery q;
        QVERIFY(DMMain().AdoQueryOpen(u"create table t (a integer)"_s, q, u"1"_s));
        QCOMPARE(DMMain().AQeyCommon().numericalPrecisionPolicy(), QSql::LowPrecisionDouble);
    } else {
        QCOMPARE(recorded.boxes.shown,
            (QList<Shown> { Shown { u"初始化错误"_s, message, kvx::MessageIcon::Error } }));
        // The request to end is counted by the recorder instead of being carried out, which is why
        // the checks below can still run.
        QCOMPARE(recorded.terminations, 1);
        QVERIFY(DMMain().lastOpenError().isValid());
    }
    // Opening a database can create the file when it is absent. If that happened here, the next
    // start would find an empty file and no longer report it as missing.
    if (kept == u"-"_s) // the check does not leave an empty file behind
        QVERIFY(!QFile::exists(DatabaseFilePath(file.folder())));
}

void TstFileDatabase::defaultPasswordAndPath()
{
    QCOMPARE(TFileDatabaseSettings().password, u"vormuck"_s);
    QCOMPARE(DatabaseFilePath(u"/opt/prog"_s), u"/opt/prog/Db/Brannick.mdb"_s);
    QCOMPARE(TDMMain::connectionName(), u"cindra.adoConnMain"_s);

    // The password is kept as a salted hash, never as itself.
    cindra::test::PackageFile file;
    QCOMPARE(CreateDatabaseFile(file.folder(), u"vormuck"_s), QString());
    QFile f(DatabaseFilePath(file.folder()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Searches the raw file, not a table, so a plain password would be found wherever it was
    // stored. The argon2id marker begins the standard text form of such a hash.
    const QByteArray bytes = f.readAll();
    QVERIFY(!bytes.contains("vormuck"));
    QVERIFY(bytes.contains("$argon2id$"));
}

void TstFileDatabase::refusedStartShowsOnce()
{
    // The host is ending: the routines that ask for the connection meanwhile add no
    // further boxes; pointing the package elsewhere starts afresh.
    cindra::test::Recorded recorded;
    cindra::test::PackageFile file;
    file.point(u"vormuck"_s);
    // Asked twice on purpose: the first call shows the box and requests the end, the second must
    // return the closed connection without doing either again.
    QVERIFY(!DMMain().adoConnMain().isOpen());
    QVERIFY(!DMMain().adoConnMain().isOpen());
    QSqlQuery q;
    QCOMPARE(DMMain().AdoQueryOpen(u"select 1"_s, q, u"1"_s), false);
    QCOMPARE(recorded.boxes.texts().first(), Missing);
    QCOMPARE(recorded.boxes.texts().count(Missing), 1);
    QCOMPARE(recorded.terminations, 1);

    QCOMPARE(CreateDatabaseFile(file.folder(), u"vormuck"_s), QString());
    // The file exists now, but the earlier refusal still stands until point() is called again. The
    // count stays at 1 because the fresh attempt succeeds.
    file.point(u"vormuck"_s);
    QVERIFY(DMMain().adoConnMain().isOpen());
    QCOMPARE(recorded.terminations, 1);
}

void TstFileDatabase::createRefusesAnExistingFile()
{
    cindra::test::PackageFile file;
    QCOMPARE(CreateDatabaseFile(file.folder(), u"a"_s), QString());
    // Here a non-empty result is wanted: the second call must refuse and not replace the file or
    // its password.
    QVERIFY(!CreateDatabaseFile(file.folder(), u"b"_s).isEmpty());
    // the first password still holds
    cindra::test::Recorded recorded;
    file.point(u"a"_s);
    QVERIFY(DMMain().adoConnMain().isOpen());
}

void TstFileDatabase::schemaScriptRunsAgain()
{
    CINDRA_OPEN_FILE(file);
    QString why;
    QVERIFY2(file.applySchema(&why), qPrintable(why));
    QVERIFY(file.exec({ u"insert into \"THelpCode\" values (1, 'select 1')"_s }));
    // The row inserted between the two runs is the proof: a script that dropped and recreated its
    // tables would bring the count from 1 to 0.
    QVERIFY2(file.applySchema(&why), qPrintable(why));
    QCOMPARE(file.value(u"select count(*) from \"THelpCode\""_s).toInt(), 1);
    for (const QString &table :
        { u"XT_VP_MoudleForm"_s, u"XT_VP_ModuleQueryUser"_s, u"THelpCode"_s })
        QVERIFY2(DMMain().adoConnMain().tables().contains(table), qPrintable(table));
}

QTEST_MAIN(TstFileDatabase)
#include "tst_filedatabase.moc"
