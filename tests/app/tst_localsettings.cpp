/*
 * Checks how LocalSettings reads and writes the minimum print font size in its ini file. One test
 * puts raw text into the file through IniFile, which lets it cover values the setter refuses, and
 * reads it through LocalSettings; the other goes through the setter and reads with a second
 * object. Each data row works in its own temporary directory, so nothing stored by one row reaches
 * the next.
 */
#include "app/localsettings.h"
#include "common/ini/inifile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvx;

class TestLocalSettings : public QObject
{
    Q_OBJECT

private slots:
    // What conf.ini holds under [Print] MinFontSize and the size read from it.
    void minFontSizeReads_data()
    {
        QTest::addColumn<QString>("stored"); // empty: no key
        QTest::addColumn<int>("read");
        QTest::newRow("missing") << QString() << 6;
        QTest::newRow("a size") << QStringLiteral("9") << 9;
        QTest::newRow("the lowest") << QStringLiteral("1") << 1;
        QTest::newRow("the highest") << QStringLiteral("72") << 72;
        // Sizes from 1 to 72 are read as stored. 0 and 73 lie just outside the two ends and give
        // 6, not the nearer limit.
        QTest::newRow("zero") << QStringLiteral("0") << 6;
        QTest::newRow("above the range") << QStringLiteral("73") << 6;
        QTest::newRow("negative") << QStringLiteral("-4") << 6;
        QTest::newRow("not a number") << QStringLiteral("klein") << 6;
    }
    void minFontSizeReads()
    {
        QFETCH(QString, stored);
        QFETCH(int, read);
        QTemporaryDir dir;
        const LocalSettings settings { Paths(dir.path()) };
        if (!stored.isEmpty()) {
            IniFile ini(settings.confFile());
            QVERIFY(
                ini.writeString(QStringLiteral("Print"), QStringLiteral("MinFontSize"), stored));
        }
        QCOMPARE(settings.minFontSize(), read);
    }

    void minFontSizeRoundTrip_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<bool>("taken");
        QTest::newRow("8") << 8 << true;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("72") << 72 << true;
        QTest::newRow("0 is refused") << 0 << false;
        QTest::newRow("73 is refused") << 73 << false;
    }
    void minFontSizeRoundTrip()
    {
        QFETCH(int, written);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        LocalSettings settings { Paths(dir.path()) };
        // The import folder of the same file stays as it was.
        QVERIFY(settings.setLastImportFolder(QStringLiteral("/data/mf")));
        // A valid size goes in first, so that a refusal can be told from a reset: after writing 73
        // the file must still give 10, neither 73 nor the fallback 6.
        QVERIFY(settings.setMinFontSize(10));
        QCOMPARE(settings.setMinFontSize(written), taken);
        // A second object on the same folder does the reading, so the value must have reached the
        // file.
        QCOMPARE(LocalSettings(Paths(dir.path())).minFontSize(), taken ? written : 10);
        QCOMPARE(settings.lastImportFolder(), QStringLiteral("/data/mf"));
    }
};

QTEST_MAIN(TestLocalSettings)
#include "tst_localsettings.moc"
