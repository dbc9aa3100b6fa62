/*
 * Checks how an amount typed by hand is read into a kind, a sign, cleaned-up digits and a double.
 * The helpers number and refused build the rows, and a single test function compares every part of
 * the result, including the text put together again from sign and digits. Accepted rows show what
 * is normalised, such as full-width characters, thousands separators and surplus zeros. Refused
 * rows show where the reader gives up, and that nothing of the half-read input is left in the
 * result.
 */
#include "text/typedamount.h"

#include <QTest>

using namespace kvx;

class TestTypedAmount : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
};

void TestTypedAmount::reads_data()
{
    using K = TypedAmount::Kind;
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<double>("value");

    // digits never carries the sign; negative and value do.
    auto number = [](const char *name, const QString &typed, const QString &digits, double value,
                      bool negative = false) {
        QTest::newRow(name) << typed << int(K::Number) << negative << digits << value;
    };
    // A refused text leaves the defaults: not negative, no digits, value 0. That holds even when
    // it starts with a minus, as "- 5" does.
    auto refused = [](const char *name, const QString &typed) {
        QTest::newRow(name) << typed << int(K::NotANumber) << false << QString() << 0.0;
    };

    number("plain", QStringLiteral("1234.5"), QStringLiteral("1234.5"), 1234.5);
    // Separators are checked for position and then dropped, so digits holds 1000.
    number("thousands", QStringLiteral("1,000"), QStringLiteral("1000"), 1000);
    number("thousands and decimals", QStringLiteral("12,345,678.90"), QStringLiteral("12345678.90"),
        12345678.9);
    number("full-width comma", QStringLiteral("1，000"), QStringLiteral("1000"), 1000);
    number("full-width digits", QStringLiteral("１２３"), QStringLiteral("123"), 123);
    number("full-width point", QStringLiteral("１２３．４５"), QStringLiteral("123.45"), 123.45);
    number(
        "full-width grouped", QStringLiteral("１，０００．５"), QStringLiteral("1000.5"), 1000.5);
    // The Chinese full stop is taken as a decimal point.
    number("ideographic full stop", QStringLiteral("12。5"), QStringLiteral("12.5"), 12.5);
    number("plus", QStringLiteral("+50"), QStringLiteral("50"), 50);
    number("full-width plus", QStringLiteral("＋50"), QStringLiteral("50"), 50);
    number("minus", QStringLiteral("-50"), QStringLiteral("50"), -50, true);
    number("full-width minus", QStringLiteral("－５０"), QStringLiteral("50"), -50, true);
    // Zero has no sign: negative is false and the text reads 0.00, not -0.00.
    number("minus zero is zero", QStringLiteral("-0.00"), QStringLiteral("0.00"), 0);
    number("blanks around", QStringLiteral("  12.5\t"), QStringLiteral("12.5"), 12.5);
    number(
        "ideographic blanks around", QStringLiteral("\u3000１２\u3000"), QStringLiteral("12"), 12);
    // Leading zeros go, but the next row keeps one before the point: 00.50 becomes 0.50.
    number("leading zeros", QStringLiteral("007"), QStringLiteral("7"), 7);
    number("leading zeros before the point", QStringLiteral("00.50"), QStringLiteral("0.50"), 0.5);
    // No zero is put in front when none was typed.
    number("no integer part", QStringLiteral(".5"), QStringLiteral(".5"), 0.5);
    number("bare trailing point", QStringLiteral("1."), QStringLiteral("1"), 1);
    // Zeros after the second decimal are cut, so 1.500 becomes 1.50. Other digits there are kept,
    // as the next row shows.
    number("zeros beyond cents", QStringLiteral("1.500"), QStringLiteral("1.50"), 1.5);
    number("more decimals are kept", QStringLiteral("1.2345"), QStringLiteral("1.2345"), 1.2345);

    // Nothing typed is a kind of its own, so a caller can tell it from a wrong entry.
    QTest::newRow("empty") << QString() << int(K::Empty) << false << QString() << 0.0;
    QTest::newRow("blanks only") << QStringLiteral(" \u3000 ") << int(K::Empty) << false
                                 << QString() << 0.0;

    refused("letters", QStringLiteral("abc"));
    refused("full-width letters", QStringLiteral("ａｂｃ"));
    refused("letter after digits", QStringLiteral("12a"));
    // After a comma exactly three digits must follow, and the group before the first comma may
    // have three at most.
    refused("group of two", QStringLiteral("1,00"));
    refused("group of four", QStringLiteral("1,0000"));
    refused("first group of four", QStringLiteral("1000,000"));
    refused("leading separator", QStringLiteral(",100"));
    refused("trailing separator", QStringLiteral("1,000,"));
    // Once the point has been read, no separator is accepted.
    refused("separator in the decimals", QStringLiteral("1.000,5"));
    // Blanks are allowed around the amount but neither between its digits nor after the sign.
    refused("blank inside", QStringLiteral("1 000"));
    refused("ideographic blank inside", QStringLiteral("1\u3000000"));
    refused("second point", QStringLiteral("1.2.3"));
    refused("point alone", QStringLiteral("."));
    refused("sign alone", QStringLiteral("-"));
    refused("two signs", QStringLiteral("+-5"));
    refused("blank after the sign", QStringLiteral("- 5"));
    refused("sign at the end", QStringLiteral("5-"));
}

void TestTypedAmount::reads()
{
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(bool, negative);
    QFETCH(QString, digits);
    QFETCH(double, value);
    const TypedAmount a = ReadTypedAmount(typed);
    QCOMPARE(int(a.kind), kind);
    QCOMPARE(a.negative, negative);
    QCOMPARE(a.digits, digits);
    QCOMPARE(a.value(), value);
    // The text is the digits with a minus in front when negative, so it is empty for the empty and
    // the refused rows.
    QCOMPARE(a.text(), negative ? QStringLiteral("-") + digits : digits);
}

QTEST_GUILESS_MAIN(TestTypedAmount)
#include "tst_typedamount.moc"
