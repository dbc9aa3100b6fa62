/*
 * Checks what the program sets up around its start: the home folder, the folders under it, the
 * switch of a small screen to 1024 x 768, the single-instance lock, the thumbnail folder, and
 * stored settings and passwords. Cases that touch files work under a QTemporaryDir, usually
 * through a Paths object built on it, so that object decides where things land. The cases share no
 * members and depend on no order; the one process-wide value changed, KVXDESK_HOME, is put back
 * within its case. A function ending in _data supplies the rows for the case of the same name.
 */
#include "app/displaymode.h"
#include "app/installsettings.h"
#include "app/localsettings.h"
#include "app/passwordhash.h"
#include "app/paths.h"
#include "app/scratchfolder.h"
#include "app/singleinstance.h"
#include "common/codec/gbk.h"
#include "tests/app/fakedisplay.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kvx;
using kvx::test::FakeDisplay;

namespace {

// Makes missing parent folders first. WriteOnly truncates, so an existing file is replaced, which
// the picture and ini cases rely on. The file closes when f goes out of scope, so the bytes can be
// read back once this returns.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// A failed QVERIFY or QCOMPARE returns from its function at once, so clean-up has to come before
// the check or sit in a destructor.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // Each row drops the source that won in the row before and keeps the lower ones, so the four
    // rows together prove the order: option, environment, data folder beside the program, per-user
    // folder.
    void resolvesTheProgramFolder_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("env");
        QTest::addColumn<bool>("dataBesideExe");
        QTest::addColumn<QString>("expected"); // "option", "env", "exe" or "xdg"
        QTest::newRow("option wins") << "opt"
                                     << "env" << true << "option";
        QTest::newRow("environment next") << ""
                                          << "env" << true << "env";
        QTest::newRow("portable install") << ""
                                          << "" << true << "exe";
        QTest::newRow("per-user folder") << ""
                                         << "" << false << "xdg";
    }
    void resolvesTheProgramFolder()
    {
        QFETCH(QString, option);
        QFETCH(QString, env);
        QFETCH(bool, dataBesideExe);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        const QString exe = tmp.filePath(QStringLiteral("bin"));
        QDir().mkpath(exe);
        if (dataBesideExe)
            QDir().mkpath(exe + QStringLiteral("/data"));
        // The option and environment folders are named but not created, so resolve() has to accept
        // a folder that does not exist yet.
        const QString opt = option.isEmpty() ? QString() : tmp.filePath(option);
        const QString envDir = env.isEmpty() ? QString() : tmp.filePath(env);
        const QByteArray old = qgetenv("KVXDESK_HOME");
        if (envDir.isEmpty())
            qunsetenv("KVXDESK_HOME");
        else
            qputenv("KVXDESK_HOME", envDir.toLocal8Bit());
        const Paths p = Paths::resolve(opt, exe);
        // Restored before the first QCOMPARE, because a failing check would return and leave the
        // variable set for later cases.
        if (old.isEmpty())
            qunsetenv("KVXDESK_HOME");
        else
            qputenv("KVXDESK_HOME", old);

        const QString want = expected == QLatin1String("option") ? opt
            : expected == QLatin1String("env")                   ? envDir
            : expected == QLatin1String("exe")
            ? exe
            : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/kvxdesk");
        QCOMPARE(p.home(), QDir::cleanPath(want));
        QCOMPARE(p.databaseFile(), p.home() + QStringLiteral("/data/kvx2008.mdb"));
    }

    void layout()
    {
        QTemporaryDir tmp;
        const Paths p(tmp.filePath(QStringLiteral("新文件夹")));
        QVERIFY(p.ensureWorkFolders());
        for (const QString &d : { p.bakDir(), p.excelDir(), p.iniDir(), p.modelDir() })
            QVERIFY2(QFileInfo(d).isDir(), qPrintable(d));
        // Has to be checked before ensureLayout(), which adds further folders.
        QVERIFY(!QFileInfo::exists(p.imageDir()));
        QVERIFY(p.ensureLayout());
        for (const QString &d : { p.dataDir(), p.thumbnailDir(), p.categoryPictureDir(),
                 p.shortcutPictureDir(), p.skinsDir() })
            QVERIFY2(QFileInfo(d).isDir(), qPrintable(d));
        // Loading the file shows that ensureLayout() wrote a picture that decodes, not just a file
        // of that name.
        QImage fallback(p.fallbackPicture());
        QVERIFY(!fallback.isNull());
        // A shipped picture is kept.
        touch(p.fallbackPicture(), "mine");
        // The bytes "mine" do not decode as a picture, so the file is kept because it is there,
        // not because its content is valid.
        QVERIFY(p.ensureLayout());
        QFile f(p.fallbackPicture());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("mine"));
    }

    // The switch needs the width below 1024 and the height below 768 together. 1024 x 600 fails on
    // the width and 800 x 768 on the height, so both stay as they are.
    void displayMode_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("switched");
        QTest::newRow("800 x 600") << QSize(800, 600) << true;
        QTest::newRow("640 x 480") << QSize(640, 480) << true;
        QTest::newRow("1024 x 600: only one limit holds") << QSize(1024, 600) << false;
        QTest::newRow("800 x 768") << QSize(800, 768) << false;
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << false;
        // QSize() is -1 x -1, below both limits, so an invalid size has to be ruled out
        // separately.
        QTest::newRow("unknown size") << QSize() << false;
    }
    void displayMode()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, switched);
        // Declared outside the block so that its list of calls can still be read after the guard
        // is destroyed.
        FakeDisplay fake(screen);
        {
            DisplayModeGuard g(fake);
            g.apply();
            QCOMPARE(g.changed(), switched);
            QCOMPARE(fake.size, switched ? QSize(1024, 768) : screen);
            g.restore();
            QCOMPARE(fake.size, screen);
            g.restore();
        }
        // For 800 x 600 the list is 1024 x 768, then 800 x 600. The second restore() and the
        // guard's destructor add nothing, and a screen that is large enough gets no call at all.
        QCOMPARE(
            fake.calls, switched ? (QList<QSize> { QSize(1024, 768), screen }) : QList<QSize> {});
    }

    void displayModeRefusedIsNotRestored()
    {
        FakeDisplay fake(QSize(800, 600));
        fake.refuse = true;
        {
            DisplayModeGuard g(fake);
            g.apply();
            QVERIFY(!g.changed());
        }
        // The refused request is the sole call: as nothing changed, leaving the block must not ask
        // for the old size.
        QCOMPARE(fake.calls, QList<QSize> { QSize(1024, 768) });
    }

    void singleInstance()
    {
        QTemporaryDir tmp;
        const QString lock = tmp.filePath(QStringLiteral("data/.kvxdesk.lock"));
        // The lock file lies in the data folder, which is made by hand because this case does not
        // call ensureLayout().
        QDir().mkpath(tmp.filePath(QStringLiteral("data")));
        {
            SingleInstance first(lock);
            QVERIFY(first.acquire());
            SingleInstance second(lock);
            QVERIFY(!second.acquire());
            QVERIFY(!second.held());
            // Another program folder is another instance.
            QTemporaryDir other;
            // Declared after its folder, so it is destroyed first and the folder outlives the
            // lock.
            SingleInstance elsewhere(other.filePath(QStringLiteral(".kvxdesk.lock")));
            QVERIFY(elsewhere.acquire());
        }
        // The block has destroyed the first holder, so the same path can be locked again, and the
        // failed second attempt has left nothing in the way.
        SingleInstance later(lock);
        QVERIFY(later.acquire());
        QCOMPARE(
            SingleInstance::message(), QStringLiteral("程序已经运行，不允许两个实例同时运行!"));
    }

    // ResetScratchFolder() empties the thumbnail folder and puts a copy of the fallback picture in
    // it as no.bmp; RemoveScratchFolder() takes the folder itself away.
    void scratchFolder()
    {
        QTemporaryDir tmp;
        const Paths p(tmp.path());
        QVERIFY(p.ensureLayout());
        touch(p.thumbnailDir() + QStringLiteral("/old.bmp"));
        // A nested file makes sure that whole subfolders go, not just the files at the top.
        touch(p.thumbnailDir() + QStringLiteral("/sub/deeper/tmp.mf"));
        // The stale content shows that no.bmp is written anew and not merely spared.
        touch(p.thumbnailDir() + QStringLiteral("/no.bmp"), "stale");
        ResetScratchFolder(p);
        QCOMPARE(QDir(p.thumbnailDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList { QStringLiteral("no.bmp") });
        QFile copy(p.thumbnailDir() + QStringLiteral("/no.bmp"));
        QFile original(p.fallbackPicture());
        QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());

        // Without the fallback picture the folder is still made anew.
        QVERIFY(QFile::remove(p.fallbackPicture()));
        touch(p.thumbnailDir() + QStringLiteral("/x.jpg"));
        ResetScratchFolder(p);
        QVERIFY(QFileInfo(p.thumbnailDir()).isDir());
        QVERIFY(QDir(p.thumbnailDir()).isEmpty());

        RemoveScratchFolder(p);
        QVERIFY(!QFileInfo::exists(p.thumbnailDir()));
        QVERIFY(QFileInfo(p.shortcutPictureDir()).isDir());
        // Nothing is left to remove here; the second call just has to cope with a missing folder.
        RemoveScratchFolder(p);
    }

    void installSettings()
    {
        QTemporaryDir tmp;
        const Paths p(tmp.path());
        // No settings file exists yet, so these are the defaults: SQLite on the database file that
        // Paths names.
        InstallSettings s = InstallSettings::load(p);
        QCOMPARE(s.password, QStringLiteral("tulpexbivrow"));
        QVERIFY(s.engine == db::Engine::SQLite);
        QCOMPARE(s.connectionSettings(p).file, p.databaseFile());

        // A default password is not written out.
        QVERIFY(s.save(p));
        QVERIFY(!IniFile(p.installSettingsFile())
                     .valueExists(QStringLiteral("database"), QStringLiteral("password")));

        // Replaces the saved file with GBK bytes, the encoding load() has to read for the name to
        // survive. The section is written "Database" here and "database" in the check above, so
        // case must not matter.
        touch(p.installSettingsFile(),
            gbk::encode(
                QStringLiteral("[Database]\r\nEngine=PostgreSQL\r\nhost=/run/pg\r\nport=5433\r\n"
                               "name=票据\r\nuser=kvx\r\npassword=\r\n")));
        s = InstallSettings::load(p);
        QVERIFY(s.engine == db::Engine::PostgreSQL);
        QCOMPARE(s.host, QStringLiteral("/run/pg"));
        QCOMPARE(s.port, 5433);
        QCOMPARE(s.name, QStringLiteral("票据"));
        QCOMPARE(s.user, QStringLiteral("kvx"));
        // A password key that is present but blank means a blank password; the default does not
        // step in as it does without a file.
        QCOMPARE(s.password, QString());
        const db::ConnectionSettings c = s.connectionSettings(p);
        QCOMPARE(c.database, QStringLiteral("票据"));
        QCOMPARE(c.port, 5433);
    }

    void passwordHash()
    {
        const QString h = PasswordHash::hash(QStringLiteral("口令 1"));
        QVERIFY(h.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(PasswordHash::isHash(h));
        QVERIFY(PasswordHash::hash(QStringLiteral("口令 1")) != h); // salted
        QVERIFY(PasswordHash::verify(h, QStringLiteral("口令 1")));
        // The space counts: the password is compared as typed.
        QVERIFY(!PasswordHash::verify(h, QStringLiteral("口令1")));
        QVERIFY(!PasswordHash::verify(h, QString()));
        QVERIFY(!PasswordHash::needsUpgrade(h));
        // A blank password is kept as a blank hash, which matches a blank password and needs no
        // upgrade. Other text that is not a hash, such as "plain", does need one.
        QVERIFY(PasswordHash::hash(QString()).isEmpty());
        QVERIFY(PasswordHash::verify(QString(), QString()));
        QVERIFY(!PasswordHash::needsUpgrade(QString()));
        QVERIFY(PasswordHash::needsUpgrade(QStringLiteral("plain")));
        // A damaged hash opens nothing.
        QVERIFY(!PasswordHash::verify(h.left(h.size() - 4), QStringLiteral("口令 1")));
    }

    void localSettings()
    {
        QTemporaryDir tmp;
        const Paths p(tmp.path());
        LocalSettings local(p);
        QCOMPARE(
            local.templateFile(QStringLiteral("t12")), p.home() + QStringLiteral("/Ini/t12.ini"));

        // The ini file does not exist yet, so the reads below yield the defaults, for example
        // import rows 6 to 30 and a column width of 60.
        IniFile ini = local.templateSettings(QStringLiteral("t12"));
        const CurrencySettings c = CurrencySettings::read(ini);
        QCOMPARE(c.smallSign, QStringLiteral("￥"));
        QVERIFY(c.bigSign.isEmpty());
        QVERIFY(c.showBigWrite);
        QVERIFY(!c.showLetter);
        QCOMPARE(TemplateShift::read(ini).left, QStringLiteral("0"));
        QCOMPARE(CompanyLink::read(ini).rowId, QStringLiteral("-1"));
        QCOMPARE(ExcelImportDefaults::read(ini).r1, 6);
        QCOMPARE(ExcelImportDefaults::read(ini).r2, 30);
        QCOMPARE(local.columnWidth(QStringLiteral("客户资料"), QStringLiteral("账号")), 60);

        CurrencySettings usd;
        usd.smallSign = QStringLiteral("$");
        usd.bigSign = QStringLiteral("美元");
        usd.showLetter = true;
        QVERIFY(usd.write(ini));
        QVERIFY(local.setColumnWidth(QStringLiteral("客户资料"), QStringLiteral("账号"), 120));
        QVERIFY(local.setLastImportFolder(QStringLiteral("/home/a/模板")));

        // Read back through fresh files, as another window would.
        const CurrencySettings back
            = CurrencySettings::read(local.templateSettings(QStringLiteral("t12")));
        QCOMPARE(back.bigSign, QStringLiteral("美元"));
        QVERIFY(back.showLetter);
        QCOMPARE(
            LocalSettings(p).columnWidth(QStringLiteral("客户资料"), QStringLiteral("账号")), 120);
        QCOMPARE(LocalSettings(p).lastImportFolder(), QStringLiteral("/home/a/模板"));
        // Reading the raw bytes proves the GBK encoding, which a round trip through IniFile alone
        // would not show.
        QFile raw(local.templateFile(QStringLiteral("t12")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(raw.readAll().contains(gbk::encode(QStringLiteral("bigbizhong=美元"))));
    }
};

// The class is defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
