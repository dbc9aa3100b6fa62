/*
 * Pins down the Chinese capital wording of money amounts. AmountToChineseCapital takes the amount
 * as text and answers with the wording, an empty string, or the text "-1" for input it refuses.
 * ChineseCapitalDigit turns one digit of a text into its numeral. Both tests are table driven and
 * compare whole strings.
 */
#include "text/amountchinese.h"

#include <QTest>

using namespace kvx;

class TestAmountChinese : public QObject
{
    Q_OBJECT
private slots:
    void wording_data();
    void wording();
    void digit_data();
    void digit();
};

void TestAmountChinese::wording_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");
    // The input doubles as the row's name, so a failure shows the amount. It is passed as an
    // argument to "%s" because addRow takes a printf-style format.
    const auto row = [](const char16_t *in, const char16_t *out) {
        QTest::addRow("%s", QString::fromUtf16(in).toUtf8().constData())
            << QString::fromUtf16(in) << QString::fromUtf16(out);
    };
    // Worked examples of the wording rules.
    row(u"1234.56", u"壹仟贰佰叁拾肆元伍角陆分");
    row(u"100.00", u"壹佰元整");
    row(u"1001.00", u"壹仟零壹元整");
    row(u"1010.00", u"壹仟零壹拾元整");
    row(u"10100.00", u"壹万零壹佰元整");
    row(u"100000.00", u"壹拾万元整");
    row(u"1000100.00", u"壹佰万零壹佰元整");
    row(u"100000000.00", u"壹亿元整");
    // Digits are read in groups of four from the right: 1|0001|0000 gives 壹亿, then 零壹万, and the
    // empty last group adds only 元整.
    row(u"100010000.00", u"壹亿零壹万元整");
    row(u"200000001.00", u"贰亿零壹元整");
    row(u"10000000000.00", u"壹佰亿元整");
    // A zero in the units place puts 零 before the tenths; compare 1234.5, where 肆元 is followed
    // directly by 伍角.
    row(u"10.50", u"壹拾元零伍角整");
    row(u"10.05", u"壹拾元零伍分");
    row(u"1200000.07", u"壹佰贰拾万元零柒分");
    row(u"60600.60", u"陆万零陆佰元零陆角整");
    row(u".50", u"伍角整");
    row(u"0.5", u"伍角整");
    row(u"0.05", u"零伍分");
    row(u"99999999999.99", u"玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
    // Zero and empty.
    row(u"0", u"零元整");
    row(u"0.0", u"零元整");
    row(u"0.00", u"零元整");
    // With no digit before the point a zero fraction gives an empty result, while "0.00" above
    // gives 零元整.
    row(u".00", u"");
    row(u"", u"");
    row(u"   ", u"");
    // One fraction digit is tenths; endings.
    row(u"12.5", u"壹拾贰元伍角整");
    row(u"12", u"壹拾贰元整");
    row(u"12.", u"壹拾贰元整");
    row(u"5.01", u"伍元零壹分");
    row(u"5.10", u"伍元壹角整");
    row(u"1234.5", u"壹仟贰佰叁拾肆元伍角整");
    // Zeros across group boundaries.
    row(u"100001000.00", u"壹亿零壹仟元整");
    row(u"1000010000.00", u"壹拾亿零壹万元整");
    row(u"100000000.50", u"壹亿元零伍角整");
    row(u"10001.00", u"壹万零壹元整");
    row(u"110000000.00", u"壹亿壹仟万元整");
    row(u"100000001.01", u"壹亿零壹元零壹分");
    row(u"20000000000.00", u"贰佰亿元整");
    // Blanks around the amount and leading zeros do not change it.
    row(u" 100.00 ", u"壹佰元整");
    row(u"0012.5", u"壹拾贰元伍角整");
    row(u"000", u"零元整");
    // Not an amount.
    row(u"1.234", u"-1");
    row(u"1.2.3", u"-1");
    row(u"abc", u"-1");
    row(u"12a", u"-1");
    row(u"1.a", u"-1");
    row(u"-5", u"-1");
    row(u"+5", u"-1");
    row(u"1,000.00", u"-1");
    row(u"1 000", u"-1");
    // Full-width digits are refused, although Unicode counts them as decimal digits.
    row(u"１２", u"-1");
    row(u"99999999999999999999", u"-1");
    // Beyond 佰亿 there is no place unit: refused like any other invalid amount.
    row(u"100000000000.00", u"-1");
    row(u"999999999999", u"-1");
    row(u"9223372036854775807", u"-1");
    // Leading zeros are not counted towards the limit of eleven whole digits: twelve remain here
    // and are refused, eleven remain in the next row and are accepted.
    row(u"000100000000000", u"-1");
    row(u"00099999999999.99", u"玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
}

void TestAmountChinese::wording()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    QCOMPARE(AmountToChineseCapital(amount), expected);
}

void TestAmountChinese::digit_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("expected");
    // k counts from the right starting at 1, so 1 is the final 0 and 10 the leading 1. A k outside
    // the text, or one that hits the decimal point, gives an empty string.
    QTest::newRow("last") << QStringLiteral("1234567890") << 1 << QStringLiteral("零");
    QTest::newRow("second") << QStringLiteral("1234567890") << 2 << QStringLiteral("玖");
    QTest::newRow("first") << QStringLiteral("1234567890") << 10 << QStringLiteral("壹");
    QTest::newRow("all numerals") << QStringLiteral("2345678") << 7 << QStringLiteral("贰");
    QTest::newRow("k past the text") << QStringLiteral("12") << 3 << QString();
    QTest::newRow("k zero") << QStringLiteral("12") << 0 << QString();
    QTest::newRow("not a digit") << QStringLiteral("1.5") << 2 << QString();
}

void TestAmountChinese::digit()
{
    QFETCH(QString, digits);
    QFETCH(int, k);
    QFETCH(QString, expected);
    QCOMPARE(ChineseCapitalDigit(digits, k), expected);
    // Walking k from 10 down to 1 reads the text from left to right and covers all ten numerals.
    if (digits == u"1234567890") {
        QString all;
        for (int i = 10; i >= 1; --i)
            all += ChineseCapitalDigit(digits, i);
        QCOMPARE(all, QStringLiteral("壹贰叁肆伍陆柒捌玖零"));
    }
}

// Only strings are handled, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestAmountChinese)
#include "tst_amountchinese.moc"
