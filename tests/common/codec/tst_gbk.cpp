/*
 * Checks the GBK conversion against fixed byte strings and against itself: encode, decode,
 * byteLength and leftBytes must agree for plain, mixed, broken and unencodable text. The central
 * test takes encode as the measure and tries each byte limit from zero to one past the full size.
 * The calls run in one process, so the tests also cover what one call could leave behind for the
 * next.
 */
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
        // This is the full-width sign, which takes two bytes.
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
        // Only the part before the broken byte is fixed; what stands for the lone lead byte is
        // left open.
        QVERIFY(s.startsWith(QStringLiteral("ab")));
        const QString t = gbk::decode(QByteArray("\xff\xff\x80", 3));
        QVERIFY(!t.isNull() || t.isEmpty());
    }

    void leftBytesKeepsWholeCharacters()
    {
        // Each of the two Chinese characters takes two bytes. A limit of 3 has room for one and
        // half of the next, so one is kept; a limit of 5 holds both and one letter.
        QCOMPARE(gbk::leftBytes(QStringLiteral("现金abc"), 3), QStringLiteral("现"));
        QCOMPARE(gbk::leftBytes(QStringLiteral("现金abc"), 5), QStringLiteral("现金a"));
        QCOMPARE(gbk::leftBytes(QStringLiteral("ab"), 10), QStringLiteral("ab"));
    }

    // The fitting rules count with byteLength and cut with leftBytes; both must
    // agree with what encode writes, whatever the text holds.
    void lengthsAgreeWithEncode_data()
    {
        // Two halves of one surrogate pair, used below in the wrong places to form text that is
        // not valid UTF-16.
        const QChar high(0xD83D);
        const QChar low(0xDE00);
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("Bill No. 20080001");
        QTest::newRow("chinese") << QStringLiteral("中国工商银行电汇凭证");
        QTest::newRow("mixed") << QStringLiteral("第12张 ￥3,000.00元 €5 ·");
        QTest::newRow("private use") << QString(QChar(0xE000)) + QStringLiteral("a");
        QTest::newRow("emoji pair") << QString::fromUtf8("a\xF0\x9F\x98\x80\xE7\xA5\xA8");
        QTest::newRow("extension b pair") << QString::fromUtf8("\xF0\xA0\x80\x80\xF0\xA0\x80\x81"
                                                               "b");
        QTest::newRow("unencodable bmp") << QString::fromUtf8("\xE1\x88\xB4\xC4\x80x\xE0\xB8\x81");
        QTest::newRow("lone high inside") << QString(high) + QStringLiteral("票a");
        QTest::newRow("lone high at end") << QStringLiteral("a票") + high;
        QTest::newRow("two lone highs") << QString(high) + high + QStringLiteral("a");
        QTest::newRow("lone low") << QString(low) + QStringLiteral("a") + low;
    }
    void lengthsAgreeWithEncode()
    {
        QFETCH(QString, text);
        const qsizetype size = gbk::encode(text).size();
        QCOMPARE(gbk::byteLength(text), size);

        // Cuts that do not split a surrogate pair.
        QList<qsizetype> cuts { 0 };
        // Collects the lengths at which the text may be cut. For "a", an emoji pair and one
        // Chinese character the text has four units and the cuts are 0, 1, 3 and 4; 2 would fall
        // inside the pair.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (!(text.at(i).isHighSurrogate() && i + 1 < text.size()
                    && text.at(i + 1).isLowSurrogate()))
                cuts << i + 1;
        for (qsizetype k = 0; k <= size + 1; ++k) {
            // The result must be a prefix, end at an allowed cut and fit into k bytes. The inner
            // loop then shows that each longer cut needs more than k bytes, so the result is also
            // the longest one possible.
            const QString left = gbk::leftBytes(text, k);
            QVERIFY2(text.startsWith(left), qPrintable(QString::number(k)));
            QVERIFY2(cuts.contains(left.size()), qPrintable(QString::number(k)));
            QVERIFY2(gbk::encode(left).size() <= k, qPrintable(QString::number(k)));
            for (const qsizetype cut : cuts)
                if (cut > left.size())
                    QVERIFY2(gbk::encode(text.left(cut)).size() > k,
                        qPrintable(QStringLiteral("%1 fits in %2").arg(cut).arg(k)));
        }
    }

    // The converters are reused between calls; what one call leaves unfinished
    // must not run into the next.
    void callsDoNotShareState()
    {
        (void)gbk::decode(QByteArray("ab\xc6", 3));
        // If the lead byte C6 were still pending, it would pair with B1 and give 票 instead of 本.
        QCOMPARE(gbk::decode(QByteArray("\xb1\xbe")), QStringLiteral("本"));
        (void)gbk::encode(QString(QChar(0xD83D)));
        // A pending high half would join this low half into one character. Alone, the low half is
        // written as a question mark.
        QCOMPARE(gbk::encode(QString(QChar(0xDE00))), gbk::encode(QStringLiteral("?")));
    }

    void unencodable()
    {
        QVERIFY(gbk::canEncode(QStringLiteral("人民币USD")));
        QVERIFY(!gbk::canEncode(QString::fromUtf8("\xF0\x9F\x98\x80"))); // emoji
    }
};

QTEST_GUILESS_MAIN(TestGbk)
#include "tst_gbk.moc"
