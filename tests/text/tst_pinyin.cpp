/*
 * Checks the conversion of Chinese text to pinyin initials or full syllables, the tables behind
 * it, and a list filter that works on the initials. Unicode text and raw GBK bytes go through two
 * overloads of one function, with the flags varied from row to row. Two further tests walk the
 * grid of GBK lead and trail bytes, one looking for readings where there should be none and the
 * other for characters left without one. The slots share no state and can run in any order.
 */
#include "common/codec/gbk.h"
#include "text/pinyin.h"
#include "text/pinyinfilter.h"

#include <QTest>

using namespace kvx;

class TestPinyin : public QObject
{
    Q_OBJECT
private slots:
    void initials_data();
    void initials();
    void bytes_data();
    void bytes();
    void syllableList();
    void everyReadingIsAChineseCharacter();
    void everyGb2312CharacterHasAReading();
    void filter_data();
    void filter();
};

void TestPinyin::initials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("expected");
    // The input is UTF-16 because it holds Chinese; the expected output is plain ASCII, so Latin-1
    // is enough.
    const auto row = [](const char *name, const char16_t *text, int flags, const char *out) {
        QTest::newRow(name) << QString::fromUtf16(text) << flags << QString::fromLatin1(out);
    };
    row("bank initials", u"中国银行", 0, "ZGYH");
    // Bit 1 of the flags asks for whole syllables, each starting with a capital, instead of
    // initials.
    row("bank syllables", u"中国银行", 1, "ZhongGuoYinHang");
    // 100 is 64+32+4: bit 4 keeps punctuation, while bits 1 and 2 are clear, so the result is
    // initials and unknown characters are dropped.
    row("drop-down flags", u"中国银行", 100, "ZGYH");
    // Each character has one fixed reading whatever its neighbours: 重 is Zhong, 长 is Zhang and 乐
    // is Le.
    row("first readings", u"重票印长乐", 1, "ZhongPiaoYinZhangLe");
    row("polyphonic initial", u"行", 0, "H");
    row("ascii kept, punctuation kept", u"A1-中", 100, "A1-Z");
    row("ascii kept, punctuation dropped", u"A1-中", 0, "A1Z");
    row("blank and dot kept", u"中国, Ltd.", 100, "ZG, Ltd.");
    row("lower case letters as they are", u"abc中", 0, "abcZ");
    row("unknown dropped", u"中。国", 0, "ZG");
    row("unknown dropped with flags 100", u"中。国", 100, "ZG");
    // Bit 2 puts a question mark where a character has no reading; without it the character
    // vanishes.
    row("unknown marked", u"中。国", 2, "Z?G");
    row("unknown marked, syllables", u"中。国", 3, "Zhong?Guo");
    row("hiragana unknown", u"あ", 2, "?");
    // Each symbol gives its number, and the numbers run together: 1, 10, 1, 20, 1, 20, 1, 10, 1,
    // 12, 1, 10.
    row("numbered symbols", u"①⑩⑴⒇⒈⒛ⅰⅹⅠⅫ㈠㈩", 0, "110120120110112110");
    row("full-width letters and digits", u"ＡＢｃ１２", 0, "ABc12");
    row("full-width punctuation dropped", u"（Ａ）", 0, "A");
    row("full-width punctuation kept", u"（Ａ）", 4, "(A)");
    // Some letters give two: Θ th, Φ ph, Χ kh, Ψ ps. Capitals come out in lower case, just like
    // the small letters.
    row("greek capitals", u"ΑΒΓΘΦΧΨΩ", 0, "abgthphkhpso");
    row("greek small", u"αβγδεζηθ", 0, "abgdezeth");
    row("empty", u"", 0, "");
    // A negative value has its sign tested before its bits. -1 has every bit set and would
    // otherwise ask for marked syllables; the result is empty, even for ASCII text.
    row("negative flags", u"中国", -1, "");
    row("negative flags with ascii", u"abc", -100, "");
    row("control characters kept with bit 2", u"a\tb", 4, "a\tb");
    row("control characters dropped", u"a\tb", 0, "ab");
}

void TestPinyin::initials()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(QString, expected);
    QCOMPARE(PinyinInitials(text, flags), expected);
}

void TestPinyin::bytes_data()
{
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("expected");
    const QByteArray zhong("\xD6\xD0", 2);
    // 0xD6 starts a double byte, but the text ends there. It is dropped unless bit 4 is set, which
    // keeps it as U+FFFD.
    QTest::newRow("lone lead byte at the end") << QByteArray("a\xD6") << 0 << QStringLiteral("a");
    QTest::newRow("lone lead byte kept as replacement")
        << QByteArray("a\xD6") << 4 << (QStringLiteral("a") + QChar(0xFFFD));
    // The literal is split because a hex escape would take the following 1 as another digit. 0x31
    // is too low for a trail byte, so 0xD6 stands alone and is dropped, and the 1 is read on its
    // own.
    QTest::newRow("lead before a byte below 0x40 is single") << QByteArray("\xD6"
                                                                           "1")
                                                             << 0 << QStringLiteral("1");
    // Reading falls back into step after the stray byte: the next two bytes form 中 again.
    QTest::newRow("double byte after a stray lead") << (QByteArray("\xD6"
                                                                   "1")
        + zhong) << 0 << QStringLiteral("1Z");
    QTest::newRow("row A2 below A1 is unknown")
        << QByteArray("\xA2\x40") << 2 << QStringLiteral("?");
    // This gap gives nothing even with bit 2 set, unlike the other codes here, which are marked
    // with a question mark.
    QTest::newRow("row A2 gap gives nothing") << QByteArray("\xA2\xAB") << 2 << QString();
    // 6 is 2+4, so unknown codes are marked and punctuation is kept.
    QTest::newRow("row A3 below A1 is unknown")
        << QByteArray("\xA3\x50") << 6 << QStringLiteral("?");
    QTest::newRow("row A6 gap is unknown") << QByteArray("\xA6\xB9") << 2 << QStringLiteral("?");
    QTest::newRow("lead 0xFF is unknown") << QByteArray("\xFF\x80") << 2 << QStringLiteral("?");
    QTest::newRow("trail 0x7F is a hole") << QByteArray("\xB0\x7F") << 2 << QStringLiteral("?");
    QTest::newRow("same as the text overload") << zhong << 1 << QStringLiteral("Zhong");
}

void TestPinyin::bytes()
{
    QFETCH(QByteArray, gbk);
    QFETCH(int, flags);
    QFETCH(QString, expected);
    QCOMPARE(PinyinInitials(gbk, flags), expected);
}

void TestPinyin::syllableList()
{
    QCOMPARE(pinyin::syllableCount(), 405);
    QCOMPARE(pinyin::syllable(1), QStringLiteral("A"));
    QCOMPARE(pinyin::syllable(2), QStringLiteral("Ai"));
    QCOMPARE(pinyin::syllable(3), QStringLiteral("An"));
    // Numbers start at 1. 0 means no reading, and a number past the end gives an empty string too.
    QCOMPARE(pinyin::syllable(0), QString());
    QCOMPARE(pinyin::syllable(pinyin::syllableCount() + 1), QString());
    QStringList longest;
    for (int i = 1; i <= pinyin::syllableCount(); ++i) {
        const QString s = pinyin::syllable(i);
        QVERIFY2(!s.isEmpty() && s.size() <= 6, qPrintable(s));
        QVERIFY2(s.at(0).isUpper() && s.mid(1) == s.mid(1).toLower(), qPrintable(s));
        // The list must rise strictly without regard to case, so a duplicate fails as well as a
        // wrong order.
        if (i > 1)
            QVERIFY2(pinyin::syllable(i - 1).compare(s, Qt::CaseInsensitive) < 0, qPrintable(s));
        if (s.size() == 6)
            longest << s;
    }
    QCOMPARE(longest,
        (QStringList {
            QStringLiteral("Chuang"), QStringLiteral("Shuang"), QStringLiteral("Zhuang") }));
}

void TestPinyin::everyReadingIsAChineseCharacter()
{
    // Catches a table shifted against the GBK layout.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            // 0 stands for no reading; only codes that have one are checked.
            if (!pinyin::syllableNumber(uchar(lead), uchar(trail)))
                continue;
            const char bytes[2] = { char(lead), char(trail) };
            const QString ch = gbk::decode(bytes, 2);
            // The code in hex for the failure message: D6 and D0 give d6d0.
            const QString where = QString::number(lead * 256 + trail, 16);
            QVERIFY2(ch.size() == 1 && ch.at(0).script() == QChar::Script_Han, qPrintable(where));
            // Row FE is compatibility and private-use codes only.
            QVERIFY2(lead <= 0xFD, qPrintable(where));
        }
    }
}

void TestPinyin::everyGb2312CharacterHasAReading()
{
    // The Chinese characters of GB 2312: 72 lead bytes times 94 trail bytes, less the 5 unassigned
    // codes after D7F9, make 6763.
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail >= 0xFA) // end of level 1, unassigned
                continue;
            const QString where = QString::number(lead * 256 + trail, 16);
            QVERIFY2(pinyin::syllableNumber(uchar(lead), uchar(trail)) != 0, qPrintable(where));
        }
    }
}

void TestPinyin::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    const QString boc = QStringLiteral("中国银行");
    const QString cmb = QStringLiteral("招商银行");
    const QString apple = QStringLiteral("Apple");
    const QString mixed = QStringLiteral("A1-中");
    // The initials are ZGYH and ZSYH, and both contain YH. Matches come back in the order of the
    // items.
    QTest::newRow("common letters") << QStringLiteral("yh") << QStringList { boc, cmb };
    QTest::newRow("upper-cased") << QStringLiteral("ZG") << QStringList { boc };
    QTest::newRow("inside the initials") << QStringLiteral("gy") << QStringList { boc };
    QTest::newRow("letters of ascii items") << QStringLiteral("a") << QStringList { apple, mixed };
    // The typed text becomes PPLE while the item's letters stay Apple, and the comparison respects
    // case.
    QTest::newRow("lower case of an item is not matched")
        << QStringLiteral("pple") << QStringList {};
    QTest::newRow("none") << QStringLiteral("x") << QStringList {};
}

void TestPinyin::filter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    const PinyinFilter f({ QStringLiteral("中国银行"), QStringLiteral("招商银行"),
        QStringLiteral("Apple"), QStringLiteral("A1-中") });
    // The hyphen is kept in the initials, as it is with flags 100.
    QCOMPARE(f.initials().at(3), QStringLiteral("A1-Z"));
    QCOMPARE(f.filter(typed), expected);
}

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
