#include "common/codec/gbk.h"

#include <QTest>

using namespace kvx;

class TestGbk : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("abc 123") << QByteArray("abc 123");
        QTest::newRow("chinese") << QStringLiteral("票据") << QByteArray("\xc6\xb1\xbe\xdd");
        QTest::newRow("mixed") << QStringLiteral("t1金额") << QByteArray("t1\xbd\xf0\xb6\xee");
        QTest::newRow("yuan sign") << QStringLiteral("￥") << QByteArray("\xa3\xa4");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(gbk::encode(text), bytes);
        QCOMPARE(gbk::decode(bytes), text);
        QCOMPARE(gbk::byteLength(text), bytes.size());
    }

    void invalidBytesNeverCrash()
    {
        // A lone lead byte at the end and an invalid pair.
        const QString s = gbk::decode(QByteArray("ab\xc6", 3));
        QVERIFY(s.startsWith(QStringLiteral("ab")));
        const QString t = gbk::decode(QByteArray("\xff\xff\x80", 3));
        QVERIFY(!t.isNull() || t.isEmpty());
    }

    void leftBytesKeepsWholeCharacters()
    {
        QCOMPARE(gbk::leftBytes(QStringLiteral("现金abc"), 3), QStringLiteral("现"));
        QCOMPARE(gbk::leftBytes(QStringLiteral("现金abc"), 5), QStringLiteral("现金a"));
        QCOMPARE(gbk::leftBytes(QStringLiteral("ab"), 10), QStringLiteral("ab"));
    }

    void unencodable()
    {
        QVERIFY(gbk::canEncode(QStringLiteral("人民币USD")));
        QVERIFY(!gbk::canEncode(QString::fromUtf8("\xF0\x9F\x98\x80"))); // emoji
    }
};

QTEST_GUILESS_MAIN(TestGbk)
#include "tst_gbk.moc"
