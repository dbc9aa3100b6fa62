/*
 * Checks formula arithmetic on two levels: first on plain text with a lookup function supplying
 * the operands, then on a SurfaceModel whose edits and money cells are both operands and results.
 * The lower level goes through EvaluateFormula and ShortestDecimal alone. The upper level changes
 * elements as an operator would, by textEdited, leave or keyPress, and reads back the shown text
 * and the saved amount of the dependent elements. Each surface test builds its own SurfaceModel,
 * so captions and links from one test cannot reach another.
 */
#include "templates/elements/formula.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"

#include <QHash>
#include <QTest>

using namespace kvx;

namespace {

// Empty cells become "_", so a digit's position in the text is its column index and a shifted
// amount fails the comparison.
QString row(const TMyMoneyCell &cell)
{
    QString out;
    for (const QString &d : cell.digits())
        out += d.isEmpty() ? QStringLiteral("_") : d;
    return out;
}

// T::Kind picks the kind to create, which is what makes the static_cast valid. The caption is the
// name formulas and CommitCtl use to find the element, so it must be unique within a test.
template <typename T> T *add(SurfaceModel &s, const QString &caption)
{
    auto *e = static_cast<T *>(s.createElement(T::Kind));
    e->setCompCaption(caption);
    return e;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// added there.
class TestFormula : public QObject
{
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void manyParts();
    void shortestDecimal_data();
    void shortestDecimal();
    void findAmountElement();
    void operandsOnTheSurface_data();
    void operandsOnTheSurface();
    void recalcAmountCell();
    void recalcEdit();
    void typingRecalculates();
    void linkedFormulaEditsEnd();
};

void TestFormula::evaluate_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("result");

    QTest::newRow("sum") << u"a+b"_qs << u"123.5"_qs;
    QTest::newRow("product") << u"a*c"_qs << u"200"_qs;
    // Products are formed before the sum: 100 x 2 + 23.5 x 3 = 200 + 70.5 = 270.5.
    QTest::newRow("sum of products") << u"a*c+b*d"_qs << u"270.5"_qs;
    QTest::newRow("sum of a product and a caption") << u"a*c+b"_qs << u"223.5"_qs;
    // The first "+" before the first "*": the whole text is one caption.
    QTest::newRow("plus before times is one caption") << u"a+b*c"_qs << u"0"_qs;
    QTest::newRow("single caption") << u"b"_qs << u"23.5"_qs;
    QTest::newRow("missing caption adds nothing") << u"a+zz"_qs << u"100"_qs;
    QTest::newRow("missing factor gives 0") << u"a*zz"_qs << u"0"_qs;
    QTest::newRow("missing single caption") << u"zz"_qs << u"0"_qs;
    // From here to the grouped amount the caption exists but its text is no plain number. It
    // counts 0 and the sum goes on, so 100 remains.
    QTest::newRow("empty text counts 0") << u"a+empty"_qs << u"100"_qs;
    QTest::newRow("words count 0") << u"a+words"_qs << u"100"_qs;
    QTest::newRow("two dots count 0") << u"a+dots"_qs << u"100"_qs;
    QTest::newRow("grouped amount counts 0") << u"a+grouped"_qs << u"100"_qs;
    // The text between the two plus signs is empty and ends the reading, so the 23.5 of b is never
    // added.
    QTest::newRow("stops at the first empty part") << u"a++b"_qs << u"100"_qs;
    // An empty part after the operator ends the reading instead of counting as 0, so the result is
    // 100, while the unknown caption in a*zz gives 0.
    QTest::newRow("trailing operator") << u"a*"_qs << u"100"_qs;
    QTest::newRow("leading operator") << u"+a"_qs << u"0"_qs;
    // As doubles 0.1 + 0.2 is slightly more than 0.3; the expected text holds only after rounding.
    QTest::newRow("binary fractions rounded") << u"p+q"_qs << u"0.3"_qs;
    QTest::newRow("square") << u"b*b"_qs << u"552.25"_qs;
    QTest::newRow("captions are exact") << u"A+B"_qs << u"0"_qs;
    // The captions looked up are "a " and " b", and neither is in the table.
    QTest::newRow("blanks belong to the caption") << u"a + b"_qs << u"0"_qs;
    QTest::newRow("empty formula") << QString() << u"0"_qs;
}

void TestFormula::evaluate()
{
    QFETCH(QString, formula);
    QFETCH(QString, result);
    const QHash<QString, QString> texts = {
        { u"a"_qs, u"100"_qs },
        { u"b"_qs, u"23.5"_qs },
        { u"c"_qs, u"2"_qs },
        { u"d"_qs, u"3"_qs },
        { u"empty"_qs, QString() },
        { u"words"_qs, u"壹佰元整"_qs },
        { u"dots"_qs, u"1.2.3"_qs },
        { u"grouped"_qs, u"1,000.00"_qs },
        { u"p"_qs, u"0.1"_qs },
        { u"q"_qs, u"0.2"_qs },
    };
    // A caption that is not there gives nullopt, one with empty text gives an empty string. The
    // contains() test keeps these apart, since value() alone returns an empty string for both.
    const auto operand = [&](const QString &caption) -> std::optional<QString> {
        if (!texts.contains(caption))
            return std::nullopt;
        return texts.value(caption);
    };
    QCOMPARE(ShortestDecimal(EvaluateFormula(formula, operand)), result);
}

void TestFormula::manyParts()
{
    // At most 255 operands are read; the rest of a longer formula is ignored.
    QStringList parts(300, u"a"_qs);
    const auto one = [](const QString &) -> std::optional<QString> { return u"1"_qs; };
    // With each operand 1 the sum equals the number of operands read: 300 parts give 255. The
    // product stays 1, which shows that ignored parts are not taken as factors of 0.
    QCOMPARE(EvaluateFormula(parts.join(u'+'), one), 255.0);
    QCOMPARE(EvaluateFormula(parts.join(u'*'), one), 1.0);
}

void TestFormula::shortestDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one decimal") << 1234.5 << u"1234.5"_qs;
    QTest::newRow("whole") << 1234.0 << u"1234"_qs;
    QTest::newRow("zero") << 0.0 << u"0"_qs;
    // The sign bit of -0.0 must not show; ordinary number formatting would give "-0".
    QTest::newRow("negative zero") << -0.0 << u"0"_qs;
    QTest::newRow("binary noise") << 0.1 + 0.2 << u"0.3"_qs;
    QTest::newRow("no exponent for large") << 1e15 << u"1000000000000000"_qs;
    QTest::newRow("no exponent for small") << 0.000001 << u"0.000001"_qs;
    QTest::newRow("negative") << -2.5 << u"-2.5"_qs;
    QTest::newRow("largest amount") << 99999999999.99 << u"99999999999.99"_qs;
}

void TestFormula::shortestDecimal()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ShortestDecimal(value), text);
}

void TestFormula::findAmountElement()
{
    SurfaceModel s;
    auto *edit = add<TMyEdit>(s, u"金额A"_qs);
    auto *cell = add<TMyMoneyCell>(s, u"合计"_qs);
    add<TMyComboBox>(s, u"客户"_qs);
    QCOMPARE(FindAmountElement(s, u"金额A"_qs), edit);
    QCOMPARE(FindAmountElement(s, u"合计"_qs), cell);
    QCOMPARE(FindAmountElement(s, u"金额a"_qs), nullptr); // exact, unlike the element list
    QCOMPARE(FindAmountElement(s, u"客户"_qs), nullptr); // a drop-down is no amount element
    // An empty caption finds nothing, even on a surface that has elements.
    QCOMPARE(FindAmountElement(s, QString()), nullptr);
}

void TestFormula::operandsOnTheSurface_data()
{
    QTest::addColumn<bool>("moneyFormt");
    QTest::addColumn<bool>("bigWrite");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("result");
    // The edit holds its amount after leaving; the formula reads 2 x that amount.
    QTest::newRow("plain edit") << false << false << u" 100.5 "_qs << u" 100.5 "_qs << u"201"_qs;
    // The shown "1,234.50" would count 0 because of its comma. The result 2469 = 2 x 1234.5 can
    // therefore only come from the saved amount.
    QTest::newRow("thousands format reads SaveMoneyNum")
        << true << false << u"1234.5"_qs << u"1,234.50"_qs << u"2469"_qs;
    // Words are no number, the amount behind them is.
    QTest::newRow("words read SaveMoneyNum")
        << false << true << u"100"_qs << u"壹佰元整"_qs << u"200"_qs;
    QTest::newRow("text that is no amount") << false << false << u"abc"_qs << u"abc"_qs << u"0"_qs;
}

void TestFormula::operandsOnTheSurface()
{
    QFETCH(bool, moneyFormt);
    QFETCH(bool, bigWrite);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, result);

    SurfaceModel s;
    auto *x = add<TMyEdit>(s, u"甲"_qs);
    // The format options are set before typing, and leave() must come before the text is compared,
    // because leaving the box is what turns 1234.5 into 1,234.50 or 100 into words.
    x->setMoneyFormt(moneyFormt);
    x->setIsBigWrite(bigWrite);
    x->textEdited(typed);
    x->leave();
    QCOMPARE(x->text(), shown);
    auto *two = add<TMyMoneyCell>(s, u"乙"_qs);
    two->spreadAmount(u"2.00"_qs);
    QCOMPARE(EvalFormula(s, u"甲*乙"_qs), result);
}

void TestFormula::recalcAmountCell()
{
    SurfaceModel s;
    auto *a = add<TMyEdit>(s, u"金额1"_qs);
    auto *b = add<TMyEdit>(s, u"金额2"_qs);
    auto *total = add<TMyMoneyCell>(s, u"合计栏"_qs);
    total->setIsUseFormula(true);
    total->setStrFormula(u"金额1+金额2"_qs);
    // A second formula cell reads the first one, which comes earlier in creation order.
    auto *twice = add<TMyMoneyCell>(s, u"双倍"_qs);
    twice->setIsUseFormula(true);
    twice->setStrFormula(u"合计栏+合计栏"_qs);

    a->textEdited(u"100.00"_qs); // every change of a plain edit recomputes
    b->textEdited(u"23.5"_qs);
    // 100 + 23.5 = 123.50 takes the last five of ten columns, two of them for decimals, while the
    // saved amount drops the trailing zero.
    QCOMPARE(row(*total), u"_____12350"_qs);
    QCOMPARE(total->saveMoneyNum(), u"123.5"_qs);
    QCOMPARE(row(*twice), u"_____24700"_qs);

    // A zero result empties the cells.
    a->textEdited(QString());
    b->textEdited(u"0"_qs);
    QCOMPARE(row(*total), u"__________"_qs);
    QCOMPARE(total->saveMoneyNum(), QString());
    QCOMPARE(row(*twice), u"__________"_qs);

    // A cell without IsUseFormula keeps its formula text unused.
    total->setIsUseFormula(false);
    // With the formula in use this would show 700 in the last three columns.
    b->textEdited(u"7"_qs);
    QCOMPARE(row(*total), u"__________"_qs);
}

void TestFormula::recalcEdit()
{
    SurfaceModel s;
    auto *a = add<TMyEdit>(s, u"单价"_qs);
    auto *n = add<TMyEdit>(s, u"数量"_qs);
    auto *sum = add<TMyEdit>(s, u"金额"_qs);
    sum->setMoneyFormt(true);
    sum->setIsUseFormula(true);
    sum->setStrFormula(u"单价*数量"_qs);

    a->textEdited(u"12.5"_qs);
    n->textEdited(u"100"_qs);
    // The result is formatted as if the operator had typed it and left the box.
    QCOMPARE(sum->text(), u"1,250.00"_qs);
    QCOMPARE(sum->saveMoneyNum(), u"1250"_qs);

    // An empty quantity counts 0, and a product of 0 empties the edit rather than showing 0.00.
    n->textEdited(QString());
    QCOMPARE(sum->text(), QString());
    QCOMPARE(sum->saveMoneyNum(), QString());
}

void TestFormula::typingRecalculates()
{
    SurfaceModel s;
    auto *typed = add<TMyMoneyCell>(s, u"录入"_qs);
    // A new cell has writeread true and refuses keys, so it is switched off before typing.
    typed->setWriteread(false);
    auto *copy = add<TMyMoneyCell>(s, u"副本"_qs);
    copy->setIsUseFormula(true);
    copy->setStrFormula(u"录入"_qs);

    typed->setCurrentColumn(7); // 元
    QVERIFY(typed->keyPress(u'8'));
    // The single 8 typed under 元 is the amount 8, which the copy spreads with both decimals as
    // 800.
    QCOMPARE(row(*copy), u"_______800"_qs);
    QCOMPARE(copy->saveMoneyNum(), u"8"_qs);
}

void TestFormula::linkedFormulaEditsEnd()
{
    // A formula edit mirrored into a plain edit: the mirror's change recomputes while
    // the recomputation runs; that inner call is ignored so the chain ends.
    SurfaceModel s;
    auto *a = add<TMyEdit>(s, u"甲"_qs);
    auto *mirror = add<TMyEdit>(s, u"镜像"_qs);
    auto *f = add<TMyEdit>(s, u"公式"_qs);
    f->setIsUseFormula(true);
    f->setStrFormula(u"甲+镜像"_qs);
    f->setCommitCtl(u"镜像"_qs);
    a->textEdited(u"5"_qs);
    // The mirror is empty when 5 is typed, so the result is 5 + 0. Were the mirror's own change
    // evaluated as well, the sum would grow to 5 + 5 and keep growing.
    QCOMPARE(f->text(), u"5"_qs);
    QCOMPARE(mirror->text(), u"5"_qs);
    a->textEdited(u"6"_qs);
    // The mirror already holds an amount when 6 is typed, so only the agreement of both edits is
    // checked, not a particular sum.
    QCOMPARE(mirror->text(), f->text());
}

// Runs on QCoreApplication, without a window system. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFormula)
#include "tst_formula.moc"
