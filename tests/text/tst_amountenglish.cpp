/*
 * Checks the spelling of whole numbers and money amounts in English words against exact strings,
 * blanks included. Two tests are table-driven: the slot ending in _data fills the rows, then the
 * slot of the same name runs once per row. The third calls the amount function while another
 * rounding mode is set. The only state the tests touch outside their own rows is the
 * floating-point rounding mode, and it is put back before any comparison can leave the function.
 */
#include "text/amountenglish.h"

#include <QTest>

#include <cfenv>
#include <cmath>
#include <limits>

using namespace kvx;

class TestAmountEnglish : public QObject
{
    Q_OBJECT
private slots:
    void integerWords_data();
    void integerWords();
    void amountWords_data();
    void amountWords();
    void roundingModeIsRestored();
};

void TestAmountEnglish::integerWords_data()
{
    QTest::addColumn<quint32>("n");
    QTest::addColumn<bool>("withAnd");
    QTest::addColumn<QString>("expected");
    // The flag is part of the row name, so 100 and 101 can appear once with and once without it
    // and still be told apart.
    const auto row = [](quint32 n, bool withAnd, const char *words) {
        QTest::addRow("%u %s", n, withAnd ? "and" : "plain")
            << n << withAnd << QString::fromLatin1(words);
    };
    row(0, true, "");
    row(7, true, "Seven");
    row(19, false, "Nineteen");
    row(20, true, "Twenty");
    row(21, true, "Twenty-One");
    row(90, true, "Ninety");
    row(99, true, "Ninety-Nine");
    // The blank after Hundred stays when nothing follows, and no And is added because there are no
    // tens or units to join.
    row(100, true, "One Hundred ");
    row(100, false, "One Hundred ");
    row(101, true, "One Hundred And One");
    row(101, false, "One Hundred One");
    row(110, true, "One Hundred And Ten");
    row(999, true, "Nine Hundred And Ninety-Nine");
    row(1000, true, "One Thousand ");
    // And belongs to the last three digits and needs hundreds there. 1001 has none, so it reads
    // One Thousand One even with withAnd set.
    row(1001, true, "One Thousand One");
    row(1234, true, "One Thousand Two Hundred And Thirty-Four");
    row(20000, true, "Twenty Thousand ");
    // The thousands group, 123, gets no And although the closing group, 456, does.
    row(123456, true, "One Hundred Twenty-Three Thousand Four Hundred And Fifty-Six");
    // Two blanks: one ends the words for 500, the other comes before Thousand.
    row(500000, true, "Five Hundred  Thousand ");
    row(1000000, true, "One Million ");
    row(1000001, true, "One Million One");
    row(101101101, true, "One Hundred One Million One Hundred One Thousand One Hundred And One");
    row(1000000000, true, "One Billion, ");
    // The largest quint32 value, which uses all four groups: 4, 294, 967 and 295.
    row(4294967295u, true,
        "Four Billion, Two Hundred Ninety-Four Million Nine Hundred Sixty-Seven Thousand "
        "Two Hundred And Ninety-Five");
}

void TestAmountEnglish::integerWords()
{
    QFETCH(quint32, n);
    QFETCH(bool, withAnd);
    QFETCH(QString, expected);
    QCOMPARE(IntegerToEnglishWords(n, withAnd), expected);
}

void TestAmountEnglish::amountWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *name, double x, const char *words) {
        QTest::newRow(name) << x << QString::fromLatin1(words);
    };
    row("1", 1, "One Only");
    row("21", 21, "Twenty-One Only");
    // The blank that ends One Hundred and the one before Only both stay, hence two.
    row("100", 100, "One Hundred  Only");
    row("101", 101, "One Hundred And One Only");
    row("115", 115, "One Hundred And Fifteen Only");
    row("1000", 1000, "One Thousand  Only");
    row("1001", 1001, "One Thousand One Only");
    row("1234", 1234, "One Thousand Two Hundred And Thirty-Four Only");
    row("123456", 123456, "One Hundred Twenty-Three Thousand Four Hundred And Fifty-Six Only");
    row("500000", 500000, "Five Hundred  Thousand  Only");
    row("1000000000", 1000000000, "One Billion,  Only");
    // Both meanings of And meet here: one joins 34 to the hundreds, the other joins the cents.
    row("1234.56", 1234.56, "One Thousand Two Hundred And Thirty-Four And Fifty-Six Cents");
    row("1.5", 1.5, "One And Fifty Cents");
    row("19.99", 19.99, "Nineteen And Ninety-Nine Cents");
    row("100.25", 100.25, "One Hundred  And Twenty-Five Cents");
    row("4294967295", 4294967295.0,
        "Four Billion, Two Hundred Ninety-Four Million Nine Hundred Sixty-Seven Thousand "
        "Two Hundred And Ninety-Five Only");
    row("4294967295.99", 4294967295.99,
        "Four Billion, Two Hundred Ninety-Four Million Nine Hundred Sixty-Seven Thousand "
        "Two Hundred And Ninety-Five And Ninety-Nine Cents");
    // Below one: cents only, trailing blank, no And.
    row("0.5", 0.5, "Fifty Cents ");
    // Cents stays plural for a single cent.
    row("0.01", 0.01, "One Cents ");
    row("0.99", 0.99, "Ninety-Nine Cents ");
    // 0.1 cent rounds to nothing, but the amount is above zero, so the word Cents still appears,
    // without a number.
    row("0.001", 0.001, " Cents ");
    // 99.9 cents round to 100 and are spelled as a hundred cents, not carried over into One.
    row("0.999", 0.999, "One Hundred  Cents ");
    // Fractions that round to no cents or to a whole hundred.
    row("5.001", 5.001, "Five And  Cents");
    row("5.999", 5.999, "Five And One Hundred  Cents");
    // Ties go to the even cent.
    row("1.125", 1.125, "One And Twelve Cents");
    row("1.375", 1.375, "One And Thirty-Eight Cents");
    row("2.625", 2.625, "Two And Sixty-Two Cents");
    // The stored fraction lies just below or above the tie; the double product
    // would land exactly on it and round the other way.
    row("1.115", 1.115, "One And Eleven Cents");
    // An exact tie at 38.5 would go to the even 38, so Thirty-Nine shows that the stored value
    // decides.
    row("1.385", 1.385, "One And Thirty-Nine Cents");
    // Out of range.
    row("0", 0, "");
    row("-0", -0.0, "");
    row("-1", -1, "");
    row("-0.5", -0.5, "");
    row("4294967296", 4294967296.0, "");
    // Refused, although the same integer part with .99 is spelled above.
    row("4294967295.995", 4294967295.995, "");
    row("1e300", 1e300, "");
    row("nan", std::numeric_limits<double>::quiet_NaN(), "");
    row("inf", std::numeric_limits<double>::infinity(), "");
    // The smallest positive double still counts as above zero and reads like 0.001.
    row("denormal", std::numeric_limits<double>::denorm_min(), " Cents ");
}

void TestAmountEnglish::amountWords()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(AmountToEnglishWords(amount), expected);
}

void TestAmountEnglish::roundingModeIsRestored()
{
    // The caller's rounding mode must neither change the cents nor be changed.
    std::fesetround(FE_UPWARD);
    // 12.5 cents would become 13 if the upward mode were used; the tie rule gives 12.
    const QString words = AmountToEnglishWords(1.125);
    const int mode = std::fegetround();
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the upward mode on for whatever runs next.
    std::fesetround(FE_TONEAREST);
    QCOMPARE(words, QStringLiteral("One And Twelve Cents"));
    QCOMPARE(mode, FE_UPWARD);
}

QTEST_GUILESS_MAIN(TestAmountEnglish)
#include "tst_amountenglish.moc"
