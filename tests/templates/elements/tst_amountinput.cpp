/*
 * Plays an operator filling in amounts and checks that the box text, the stored amount, the linked
 * digit cells and the figures box keep agreeing. Cheque links a words box to its cells and figures
 * by caption, and type sends focus in, text and focus out in that order, since leaving the box is
 * what turns typed text into words or marks it invalid. Each test builds its own surface, but
 * within a test the elements keep their state, and several checks rely on that.
 */
#include "templates/elements/amountinput.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"

#include <QTest>

using namespace kvx;

// addColumn and QFETCH carry AmountProblem through QVariant, which needs this declaration outside
// any namespace, with the type named in full.
Q_DECLARE_METATYPE(kvx::AmountProblem)

namespace {

template <typename T> T *add(SurfaceModel &s, const QString &caption)
{
    auto *e = static_cast<T *>(s.createElement(T::Kind));
    // The rename stays outside Q_ASSERT because a release build drops the asserted expression, and
    // the links between fields need the caption to be set.
    const Status renamed = s.renameCaption(e, caption);
    Q_ASSERT(renamed.ok());
    return e;
}

// Digit row as one text, "_" for an empty cell.
QString row(const TMyMoneyCell &cell)
{
    // Each column gives one character, so a position in the text is a column index. With ten
    // columns 0.5 reads ________50: index 8 is 角, index 9 is 分.
    QString out;
    for (const QString &d : cell.digits())
        out += d.isEmpty() ? QStringLiteral("_") : d;
    return out;
}

// The amount line of a cheque: words that feed the amount cells and the figures.
struct Cheque
{
    // s must stay the first member: the ones below are initialised in declaration order and are
    // created on it.
    SurfaceModel s;
    TMyEdit *words = add<TMyEdit>(s, QStringLiteral("金额大写"));
    TMyMoneyCell *cells = add<TMyMoneyCell>(s, QStringLiteral("金额栏"));
    TMyEdit *figures = add<TMyEdit>(s, QStringLiteral("小写金额"));

    Cheque()
    {
        words->setIsBigWrite(true);
        words->setAutoChangeMoneyCell(true);
        words->setCommitMoneyCell(cells->compCaption());
        words->setCommitCtl(figures->compCaption());
    }
};

// As the fill window does it: focus in, the operator's text, focus out.
void type(TMyEdit *e, const QString &text)
{
    // enter swaps a formatted amount back to its plain number, so the operator never edits the
    // words. Only leave judges the new text; without it an unreadable text gets no invalid mark.
    e->enter();
    e->textEdited(text);
    e->leave();
}

} // namespace

class TestAmountInput : public QObject
{
    Q_OBJECT
private slots:
    void typedSequenceKeepsOneAmount();
    void readings_data();
    void readings();
    void typedButNotLeftIsRefused();
    void invalidMarkClearsOnceReadable();
    void shownAmountIsNotReadAgain();
    void cellsTypedByHandFeedTheWordsAmount();
    void computedAmountIsRoundedToCents();
    void messageNamesEveryField();
};

void TestAmountInput::typedSequenceKeepsOneAmount()
{
    struct Step
    {
        QString typed;
        QString text; // the words box afterwards
        QString cells;
        QString amount; // SaveMoneyNum of the box and of the cells
        QString figures;
        bool invalid;
    };
    // One cheque goes through these steps in order, so each also checks that the step before
    // leaves nothing behind. 1,000 must overwrite the 50 of 0.5, -50 must empty the cells and
    // figures that 123 filled, and 12 must work again after two refusals.
    const Step steps[] = {
        { QStringLiteral("0.5"), QStringLiteral("伍角整"), QStringLiteral("________50"),
            QStringLiteral("0.5"), QStringLiteral("0.50"), false },
        { QStringLiteral("1,000"), QStringLiteral("壹仟元整"), QStringLiteral("____100000"),
            QStringLiteral("1000"), QStringLiteral("1,000.00"), false },
        { QStringLiteral("１２３"), QStringLiteral("壹佰贰拾叁元整"), QStringLiteral("_____12300"),
            QStringLiteral("123"), QStringLiteral("123.00"), false },
        { QStringLiteral("-50"), QStringLiteral("-50"), QStringLiteral("__________"), QString(),
            QString(), true },
        { QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("__________"), QString(),
            QString(), true },
        { QStringLiteral("12"), QStringLiteral("壹拾贰元整"), QStringLiteral("______1200"),
            QStringLiteral("12"), QStringLiteral("12.00"), false },
    };

    Cheque c;
    for (const Step &step : steps) {
        const QByteArray at = "after typing " + step.typed.toUtf8();
        type(c.words, step.typed);
        QVERIFY2(c.words->text() == step.text, at + ": " + c.words->text().toUtf8());
        QVERIFY2(row(*c.cells) == step.cells, at + ": " + row(*c.cells).toUtf8());
        QVERIFY2(c.words->saveMoneyNum() == step.amount, at);
        QVERIFY2(c.cells->saveMoneyNum() == step.amount, at);
        QVERIFY2(c.figures->text() == step.figures, at + ": " + c.figures->text().toUtf8());
        QVERIFY2(c.words->amountInvalid() == step.invalid, at);
        const QString message = InvalidAmountMessage(c.s);
        QVERIFY2(message.isEmpty() != step.invalid, at + ": " + message.toUtf8());
        if (step.invalid)
            QVERIFY2(message.contains(QStringLiteral("金额大写 (") + step.typed + u')'), at);

        // Coming back shows the plain number to edit, or the text still to correct.
        c.words->enter();
        QVERIFY2(c.words->text() == (step.invalid ? step.typed : step.amount), at);
        c.words->leave();
        QVERIFY2(c.words->text() == step.text, at);
    }
}

// Each row sets up one kind of box and types one text. In the refused rows the text stays exactly
// as typed and the stored amount is empty, so a wrong entry is kept for correction but not saved.
void TestAmountInput::readings_data()
{
    QTest::addColumn<bool>("bigWrite");
    QTest::addColumn<bool>("moneyFormt");
    QTest::addColumn<bool>("letters");
    QTest::addColumn<QString>("cellsFrom"); // HiMoney of the linked cells, empty for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<AmountProblem>("problem");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("amount");

    using P = AmountProblem;
    QTest::newRow("words, grouped")
        << true << false << false << QString() << QStringLiteral("1,234.5") << P::None
        << QStringLiteral("壹仟贰佰叁拾肆元伍角整") << QStringLiteral("1234.5");
    QTest::newRow("words, more than cents")
        << true << false << false << QString() << QStringLiteral("12.345") << P::TooManyDecimals
        << QStringLiteral("12.345") << QString();
    // Zeros after the second decimal are not too many decimals, unlike the 5 in 12.345. They are
    // cut, but a zero within the cents stays: 12.500 is stored as 12.50, not 12.5.
    QTest::newRow("words, zeros beyond cents")
        << true << false << false << QString() << QStringLiteral("12.500") << P::None
        << QStringLiteral("壹拾贰元伍角整") << QStringLiteral("12.50");
    QTest::newRow("words beyond 佰亿")
        << true << false << false << QString() << QStringLiteral("123,456,789,012")
        << P::TooLargeForWords << QStringLiteral("123,456,789,012") << QString();
    QTest::newRow("words, the largest")
        << true << false << false << QString() << QStringLiteral("99,999,999,999.99") << P::None
        << QStringLiteral("玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分")
        << QStringLiteral("99999999999.99");
    QTest::newRow("english words, full-width")
        << true << false << true << QString() << QStringLiteral("１２") << P::None
        << QStringLiteral("SAY TWELVE ONLY") << QStringLiteral("12");
    // The limit depends on the kind of words: this ten-digit amount is refused in English, though
    // Chinese words take eleven digits before the point.
    QTest::newRow("english words beyond their range")
        << true << false << true << QString() << QStringLiteral("4294967296") << P::TooLargeForWords
        << QStringLiteral("4294967296") << QString();
    QTest::newRow("english words, negative")
        << true << false << true << QString() << QStringLiteral("－5") << P::Negative
        << QStringLiteral("－5") << QString();
    QTest::newRow("figures, full-width")
        << false << true << false << QString() << QStringLiteral("１，２３４．５") << P::None
        << QStringLiteral("1,234.50") << QStringLiteral("1234.5");
    QTest::newRow("figures, blanks and a plus")
        << false << true << false << QString() << QStringLiteral("\u3000＋7,000 ") << P::None
        << QStringLiteral("7,000.00") << QStringLiteral("7000");
    QTest::newRow("figures, negative")
        << false << true << false << QString() << QStringLiteral("-50") << P::Negative
        << QStringLiteral("-50") << QString();
    QTest::newRow("figures beyond exact cents")
        << false << true << false << QString() << QStringLiteral("12345678901234567") << P::TooLarge
        << QStringLiteral("12345678901234567") << QString();
    // A comma must be followed by a full group of three digits: 1,234.5 is read, 1,00 is not.
    QTest::newRow("figures, no number")
        << false << true << false << QString() << QStringLiteral("1,00") << P::NotANumber
        << QStringLiteral("1,00") << QString();
    // With 万 as the highest cell there are five places before the point, and 123456 needs six.
    // Words alone could hold it, so the refusal comes from the linked cells.
    QTest::newRow("words above the highest cell")
        << true << false << false << QStringLiteral("万") << QStringLiteral("123456")
        << P::TooLargeForCells << QStringLiteral("123456") << QString();
    QTest::newRow("words filling every cell")
        << true << false << false << QStringLiteral("万") << QStringLiteral("99,999.99") << P::None
        << QStringLiteral("玖万玖仟玖佰玖拾玖元玖角玖分") << QStringLiteral("99999.99");
    QTest::newRow("a plain edit keeps its text")
        << false << false << false << QString() << QStringLiteral("1,000") << P::None
        << QStringLiteral("1,000") << QString();
}

void TestAmountInput::readings()
{
    QFETCH(bool, bigWrite);
    QFETCH(bool, moneyFormt);
    QFETCH(bool, letters);
    QFETCH(QString, cellsFrom);
    QFETCH(QString, typed);
    QFETCH(AmountProblem, problem);
    QFETCH(QString, shown);
    QFETCH(QString, amount);

    SurfaceModel s;
    auto *e = add<TMyEdit>(s, QStringLiteral("金额"));
    e->setIsBigWrite(bigWrite);
    e->setMoneyFormt(moneyFormt);
    e->setShowLetterMoney(letters);
    TMyMoneyCell *cells = nullptr;
    if (!cellsFrom.isEmpty()) {
        cells = add<TMyMoneyCell>(s, QStringLiteral("金额栏"));
        cells->setHiMoney(cellsFrom);
        // Without 1.00 already in the cells, finding them empty after the refused 123456 would not
        // show that the refusal cleared them.
        cells->spreadAmount(QStringLiteral("1.00")); // an earlier amount
        e->setAutoChangeMoneyCell(true);
        e->setCommitMoneyCell(cells->compCaption());
    }

    // This reads the text with the box's settings before anything is typed, so flags and links
    // must be complete by now: TooLargeForCells needs a box that is already linked to its cells.
    QCOMPARE(ReadEditAmount(*e, typed).problem, problem);
    type(e, typed);
    QCOMPARE(e->text(), shown);
    QCOMPARE(e->saveMoneyNum(), amount);
    QCOMPARE(e->amountProblem(), problem);
    QCOMPARE(e->amountInvalid(), problem != AmountProblem::None);
    if (cells)
        QCOMPARE(cells->saveMoneyNum(), amount);
}

void TestAmountInput::typedButNotLeftIsRefused()
{
    // Saving from the tool bar does not take the focus, so the box is not left.
    Cheque c;
    // A good amount comes first, so the empty stored amount below shows that 0.5 is not saved
    // beside the text abc.
    type(c.words, QStringLiteral("0.5"));
    c.words->enter();
    c.words->textEdited(QStringLiteral("abc"));
    QVERIFY(!c.words->amountInvalid()); // not marked while the operator types
    QCOMPARE(c.words->saveMoneyNum(), QString());
    QCOMPARE(
        InvalidAmountMessage(c.s), QStringLiteral("金额不正确: 金额大写 (abc)，不是有效的数字"));

    c.words->textEdited(QStringLiteral("1,000"));
    QCOMPARE(c.words->saveMoneyNum(), QStringLiteral("1000"));
    QCOMPARE(InvalidAmountMessage(c.s), QString());
}

void TestAmountInput::invalidMarkClearsOnceReadable()
{
    Cheque c;
    type(c.words, QStringLiteral("abc"));
    QVERIFY(c.words->amountInvalid());
    c.words->enter();
    c.words->textEdited(QStringLiteral("1"));
    // The mark goes as soon as the text can be read but comes back only in leave, so the
    // half-typed 1, stays unmarked until then.
    QVERIFY(!c.words->amountInvalid());
    c.words->textEdited(QStringLiteral("1,")); // on the way to 1,000
    QVERIFY(!c.words->amountInvalid());
    c.words->leave();
    QVERIFY(c.words->amountInvalid());
    QCOMPARE(c.words->amountProblem(), AmountProblem::NotANumber);

    // Emptying the box is no fault.
    type(c.words, QString());
    QVERIFY(!c.words->amountInvalid());
    QCOMPARE(InvalidAmountMessage(c.s), QString());
}

void TestAmountInput::shownAmountIsNotReadAgain()
{
    Cheque c;
    type(c.words, QStringLiteral("1,000"));
    // A second focus-out, or a recomputation, finds the words, not typed text.
    c.words->leave();
    c.words->reformatAmount();
    // Both calls must work from the amount already held. Taking 壹仟元整 for newly typed text could
    // lose the stored 1000 and the digits in the cells.
    QCOMPARE(c.words->text(), QStringLiteral("壹仟元整"));
    QCOMPARE(c.words->saveMoneyNum(), QStringLiteral("1000"));
    QVERIFY(!c.words->amountInvalid());
    QCOMPARE(row(*c.cells), QStringLiteral("____100000"));
    QCOMPARE(InvalidAmountMessage(c.s), QString());
}

void TestAmountInput::cellsTypedByHandFeedTheWordsAmount()
{
    Cheque c;
    c.cells->setWriteread(false);
    // The cells now feed the words while Cheque already has the words feeding the cells, so an
    // update in either one has to settle and not run in a circle.
    c.cells->setCommitCtl(c.words->compCaption());
    // In the ten-column row 6 is 十, 7 元, 8 角 and 9 分. The keys 2, 5, 0, 0 fill them in turn, as
    // the current column moves on by itself, and give 25.00.
    c.cells->setCurrentColumn(6); // 十
    for (const QChar k : QStringLiteral("2500")) {
        QVERIFY(c.cells->keyPress(k));
        c.cells->keyReleased();
    }
    QCOMPARE(c.words->text(), QStringLiteral("贰拾伍元整"));
    // The words carry their amount, so the row stores what the cells show.
    QCOMPARE(c.words->saveMoneyNum(), c.cells->saveMoneyNum());
    QCOMPARE(c.words->saveMoneyNum(), QStringLiteral("25"));

    c.words->enter();
    QCOMPARE(c.words->text(), QStringLiteral("25"));
    c.words->leave();
    QCOMPARE(c.words->text(), QStringLiteral("贰拾伍元整"));
    QCOMPARE(row(*c.cells), QStringLiteral("______2500"));
    QCOMPARE(InvalidAmountMessage(c.s), QString());
}

void TestAmountInput::computedAmountIsRoundedToCents()
{
    // A product has more decimals than anyone typed; the bill still takes it.
    Cheque c;
    auto *price = add<TMyEdit>(c.s, QStringLiteral("单价"));
    auto *count = add<TMyEdit>(c.s, QStringLiteral("数量"));
    c.words->setIsUseFormula(true);
    c.words->setStrFormula(QStringLiteral("单价*数量"));
    price->textEdited(QStringLiteral("1.5"));
    count->textEdited(QStringLiteral("0.333"));
    // 1.5 * 0.333 = 0.4995, which rounds to 0.50. Typed by hand, such decimals would be refused as
    // TooManyDecimals. The result arrives from textEdited on the operands alone; neither box has
    // to be left.
    QCOMPARE(c.words->text(), QStringLiteral("伍角整"));
    QCOMPARE(c.words->saveMoneyNum(), QStringLiteral("0.5"));
    QCOMPARE(row(*c.cells), QStringLiteral("________50"));
    QVERIFY(!c.words->amountInvalid());
    QCOMPARE(InvalidAmountMessage(c.s), QString());
}

void TestAmountInput::messageNamesEveryField()
{
    Cheque c;
    auto *figures = add<TMyEdit>(c.s, QStringLiteral("合计"));
    // This flag makes 合计 an amount box, so its text is checked. 备注 gets no such flag, and its abc
    // must not appear in the message.
    figures->setMoneyFormt(true);
    auto *note = add<TMyEdit>(c.s, QStringLiteral("备注"));
    type(c.words, QStringLiteral("12.345"));
    type(figures, QStringLiteral("－8"));
    type(note, QStringLiteral("abc")); // no amount box
    QCOMPARE(InvalidAmountMessage(c.s),
        QStringLiteral("金额不正确: 金额大写 (12.345)，金额最多两位小数\n"
                       "金额不正确: 合计 (－8)，金额不能为负数"));
}

QTEST_GUILESS_MAIN(TestAmountInput)
#include "tst_amountinput.moc"
