/*
 * Exercises IniFile on real files in a temporary folder: defaults for what is absent, lookups that
 * ignore case in GBK text, and the exact bytes written back. The reading test prepares its file
 * with write(), while the writing tests let IniFile create the file and then open a second IniFile
 * on the same path. That way they check what reached the disk, not what the first object holds in
 * memory.
 */
#include "common/codec/gbk.h"
#include "common/ini/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvx;

class TestIniFile : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests of the run, so each one uses its own file name.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Opens without text mode, so line ends and GBK bytes are stored exactly as given; f closes on
    // return, before an IniFile reads the file.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void missingFileGivesDefaults()
    {
        // Even the folder is missing here; each read must fall back to the default passed with the
        // call.
        IniFile ini(path(QStringLiteral("none/absent.ini")));
        QCOMPARE(ini.readString(
                     QStringLiteral("bz"), QStringLiteral("smallbizhong"), QStringLiteral("￥")),
            QStringLiteral("￥"));
        QCOMPARE(ini.readInteger(QStringLiteral("list"), QStringLiteral("x"), 7), 7);
        QVERIFY(ini.readBool(QStringLiteral("bz"), QStringLiteral("showbigwrite"), true));
        QVERIFY(ini.keys(QStringLiteral("bz")).isEmpty());
    }

    void readsGbkCaseInsensitively()
    {
        // Holds a comment, blanks around a value, and names whose case differs from the lookups
        // below.
        write(QStringLiteral("a.ini"),
            gbk::encode(
                QStringLiteral("; note\r\n[BZ]\r\nSmallBiZhong = 美元 \r\nshowBigWrite=2\r\n"
                               "bad=x\r\n[fastrpt]\r\n金额=n\r\n收款人=y\r\n")));
        IniFile ini(path(QStringLiteral("a.ini")));
        QCOMPARE(ini.readString(QStringLiteral("bz"), QStringLiteral("smallbizhong")),
            QStringLiteral("美元"));
        // The value 2 counts as true; the default is false, so the result must come from the file.
        QVERIFY(ini.readBool(QStringLiteral("bz"), QStringLiteral("showbigwrite"), false));
        // x is not a number, so the default 5 comes back.
        QCOMPARE(ini.readInteger(QStringLiteral("bz"), QStringLiteral("bad"), 5), 5);
        QVERIFY(!ini.readBool(QStringLiteral("bz"), QStringLiteral("bad"), false));
        QCOMPARE(ini.keys(QStringLiteral("FASTRPT")),
            (QStringList { QStringLiteral("金额"), QStringLiteral("收款人") }));
        // Names keep the spelling and order of the file, although lookups ignore case.
        QCOMPARE(ini.sections(), (QStringList { QStringLiteral("BZ"), QStringLiteral("fastrpt") }));
    }

    void writesCreateFileKeepOrderAndUseCrlf()
    {
        // The folder sub does not exist yet, so the first write has to create it too.
        const QString p = path(QStringLiteral("sub/t12.ini"));
        {
            IniFile ini(p);
            QVERIFY(
                ini.writeString(QStringLiteral("lt"), QStringLiteral("l"), QStringLiteral("3")));
            QVERIFY(ini.writeBool(QStringLiteral("zdh"), QStringLiteral("iszdh"), true));
            // Joins the existing [lt] section, although [zdh] was added after it.
            QVERIFY(
                ini.writeString(QStringLiteral("lt"), QStringLiteral("t"), QStringLiteral("-2")));
            // Matches lt and l despite the case: 3 becomes 4 in place, and the first spelling
            // stays.
            QVERIFY(
                ini.writeString(QStringLiteral("LT"), QStringLiteral("L"), QStringLiteral("4")));
            QVERIFY(ini.writeString(
                QStringLiteral("gs"), QStringLiteral("名称"), QStringLiteral("公司")));
        }
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes,
            gbk::encode(QStringLiteral(
                "[lt]\r\nl=4\r\nt=-2\r\n[zdh]\r\niszdh=1\r\n[gs]\r\n名称=公司\r\n")));
        IniFile again(p);
        QCOMPARE(again.readInteger(QStringLiteral("lt"), QStringLiteral("t"), 0), -2);
    }

    void eraseSectionAndKey()
    {
        const QString p = path(QStringLiteral("e.ini"));
        IniFile ini(p);
        ini.writeString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("b"), QStringLiteral("k"), QStringLiteral("2"));
        ini.writeString(QStringLiteral("b"), QStringLiteral("j"), QStringLiteral("3"));
        QVERIFY(ini.eraseSection(QStringLiteral("A")));
        QVERIFY(ini.deleteKey(QStringLiteral("b"), QStringLiteral("K")));
        // The first object is still alive here, so its changes must be on disk without waiting for
        // its destructor.
        IniFile again(p);
        QVERIFY(!again.sectionExists(QStringLiteral("a")));
        QCOMPARE(again.keys(QStringLiteral("b")), QStringList { QStringLiteral("j") });
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
