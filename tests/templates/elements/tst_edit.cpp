/*
 * Checks how TMyEdit turns a typed amount into formatted digits or words and passes it on to
 * linked elements. The tests play the user through enter, textEdited and leave: typing updates the
 * plain number and the mirror edit, and leaving formats the text and fills the amount cells. The
 * plain number is kept apart from the shown text, so that entering again can offer it for editing.
 * Links go by CompCaption, so linked elements must share one SurfaceModel; tests of keys, text
 * placement and fonts use a bare TMyEdit.
 */
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "text/amountchinese.h"
#include "text/amountenglish.h"

#include <QTest>

using namespace kvx;

class TestEdit : public QObject
{
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void amountLeave_data();
    void amountLeave();
    void wordsFeedMirrorAndCells();
    void emptyAmountEmptiesLinks();
    void unresolvedLinksAreCleared();
    void designModeOnlyRepaints();
    void textChangeKeepsPlainNumber();
    void mirrorCycleSettles();
    void onlyNumKeys_data();
    void onlyNumKeys();
    void layout_data();
    void layout();
    void fontSizeMemory();
    void moneyFormtTurnsWordsOff();
};

void TestEdit::formats_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("thousands");
    QTest::newRow("half") << 0.5 << ".50"
                          << "0.50";
    QTest::newRow("zero") << 0.0 << ".00"
                          << "0.00";
    QTest::newRow("thousands") << 1234.5 << "1234.50"
                               << "1,234.50";
    QTest::newRow("millions") << 1234567.891 << "1234567.89"
                              << "1,234,567.89";
    QTest::newRow("exact hundred thousand") << 100000.0 << "100000.00"
                                            << "100,000.00";
    QTest::newRow("negative") << -0.25 << "-.25"
                              << "-0.25";
}

void TestEdit::formats()
{
    QFETCH(double, x);
    QFETCH(QString, plain);
    QFETCH(QString, thousands);
    QCOMPARE(FormatAmountPlain(x), plain);
    QCOMPARE(FormatAmountThousands(x), thousands);
}

// No row turns on both moneyFormt and bigWrite, as the two are alternatives. An empty saveMoneyNum
// in a row means that no amount was accepted, and the typed text then stays in view.
void TestEdit::amountLeave_data()
{
    QTest::addColumn<bool>("moneyFormt");
    QTest::addColumn<bool>("bigWrite");
    QTest::addColumn<bool>("letters");
    QTest::addColumn<bool>("showCode");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("styleAfter");
    QTest::addColumn<QString>("saveMoneyNum");

    QTest::newRow("thousands with code") << true << false << false << true << u"美元"_qs << "1234.5"
                                         << "USD 1,234.50" << u"美元"_qs << "1234.5";
    // Formatting without the currency code also empties the stored style, so switching the code on
    // later won't bring the old currency back.
    QTest::newRow("thousands without code clears the style")
        << true << false << false << false << u"美元"_qs << "1234.5"
        << "1,234.50" << QString() << "1234.5";
    // The space in "USD 1,234.50" comes with the code of a known currency. A name without a known
    // code is put in front as it is, which gives 卢布2.00 with no space.
    QTest::newRow("unknown currency is its own code")
        << true << false << false << true << u"卢布"_qs << "2" << u"卢布2.00"_qs << u"卢布"_qs
        << "2";
    // The Chinese words start with the currency name itself, not its code, and are built from the
    // plain format, hence ".50" for a typed 0.5. The saved number remains as typed.
    QTest::newRow("chinese words of .50")
        << false << true << false << true << u"人民币"_qs << "0.5"
        << u"人民币"_qs + AmountToChineseCapital(u".50"_qs) << u"人民币"_qs << "0.5";
    // The style "USD" isn't one of the known names here, so it is used unchanged and without a
    // space after it. The next row has 港币, which is looked up and yields "HKD " with the space.
    QTest::newRow("english words")
        << false << true << true << true << "USD"
        << "12.3" << u"SAY USD"_qs + AmountToEnglishWords(12.3).toUpper() << "USD"
        << "12.3";
    QTest::newRow("english words, known currency")
        << false << true << true << true << u"港币"_qs << "7"
        << u"SAY HKD "_qs + AmountToEnglishWords(7).toUpper() << u"港币"_qs << "7";
    QTest::newRow("neither keeps the text")
        << false << false << false << true << u"人民币"_qs << "12.5"
        << "12.5" << u"人民币"_qs << "12.5";
    QTest::newRow("not a number stays as typed, without an amount")
        << true << false << false << true << u"人民币"_qs << "1.2.3"
        << "1.2.3" << u"人民币"_qs << "";
    // The code display is off, which would clear the style on a successful format, yet 人民币
    // survives. This shows that the check for letters comes before any other step.
    QTest::newRow("letters stop before anything")
        << true << false << false << false << u"人民币"_qs << "12a"
        << "12a" << u"人民币"_qs << "";
    QTest::newRow("too large for the words stays as typed, without an amount")
        << false << true << false << true << u"人民币"_qs << "123456789012"
        << "123456789012" << u"人民币"_qs << "";
}

void TestEdit::amountLeave()
{
    QFETCH(bool, moneyFormt);
    QFETCH(bool, bigWrite);
    QFETCH(bool, letters);
    QFETCH(bool, showCode);
    QFETCH(QString, style);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, styleAfter);
    QFETCH(QString, saveMoneyNum);

    SurfaceModel s;
    auto *e = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    e->setIsBigWrite(bigWrite);
    e->setMoneyFormt(moneyFormt);
    e->setShowLetterMoney(letters);
    e->setIsShowBizhong(showCode);
    e->setUMoneyStyle(style);
    // The order matters: enter sets the focus colour, textEdited records the number, and leave
    // formats from that number and restores the white background.
    e->enter();
    e->textEdited(typed);
    e->leave();
    QCOMPARE(e->text(), shown);
    QCOMPARE(e->uMoneyStyle(), styleAfter);
    QCOMPARE(e->saveMoneyNum(), saveMoneyNum);
    QCOMPARE(e->color(), colors::clWhite);
    // entering again shows the plain number to edit
    e->enter();
    QCOMPARE(e->color(), colors::FocusHighlight);
    // The plain number returns only if formatting is on and an amount was accepted. In the other
    // rows the text on screen is already what the user typed.
    if ((moneyFormt || bigWrite) && !saveMoneyNum.isEmpty())
        QCOMPARE(e->text(), saveMoneyNum);
    else
        QCOMPARE(e->text(), shown);
}

// Follows one amount along two links. The mirror edit gets the raw text while typing and digits
// with the currency code on leaving, even though the source shows words; the amount cell gets the
// number and hands it on to its own linked edit.
void TestEdit::wordsFeedMirrorAndCells()
{
    SurfaceModel s;
    auto *amount = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *small = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *cellEcho = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *cell = static_cast<TMyMoneyCell *>(s.createElement(ElementKind::MoneyCell));
    amount->setIsBigWrite(true);
    amount->setUMoneyStyle(u"人民币"_qs);
    amount->setCommitCtl(small->compCaption());
    amount->setAutoChangeMoneyCell(true);
    amount->setCommitMoneyCell(cell->compCaption());
    cell->setCommitCtl(cellEcho->compCaption());

    amount->textEdited(u"1234.5"_qs);
    QCOMPARE(small->text(), u"1234.5"_qs); // mirrored while typing
    amount->leave();
    QCOMPARE(amount->text(), u"人民币"_qs + AmountToChineseCapital(u"1234.50"_qs));
    QCOMPARE(small->text(), u"RMB 1,234.50"_qs);
    QCOMPARE(cell->saveMoneyNum().toDouble(), 1234.5);
    QVERIFY(!cell->digits().join(QString()).trimmed().isEmpty());
    QCOMPARE(cellEcho->text(), cell->moneyStyle() + u"1,234.50"_qs);
}

// Uses the second cell link, CommitMoneyCell2, so both link properties are covered between this
// test and the one before. Emptying the amount must travel the whole chain, down to the edit
// behind the cell.
void TestEdit::emptyAmountEmptiesLinks()
{
    SurfaceModel s;
    auto *amount = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *small = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *cellEcho = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *cell = static_cast<TMyMoneyCell *>(s.createElement(ElementKind::MoneyCell));
    amount->setIsBigWrite(true);
    amount->setCommitCtl(small->compCaption());
    amount->setAutoChangeMoneyCell(true);
    amount->setCommitMoneyCell2(cell->compCaption());
    cell->setCommitCtl(cellEcho->compCaption());
    amount->textEdited(u"88"_qs);
    amount->leave();
    // Makes sure the cell was really filled, as otherwise the later checks for emptiness would
    // pass without proving anything.
    QVERIFY(!cell->saveMoneyNum().isEmpty());

    amount->enter();
    amount->textEdited(QString());
    amount->leave();
    QCOMPARE(amount->text(), QString());
    QCOMPARE(amount->saveMoneyNum(), QString());
    QCOMPARE(small->text(), QString());
    QCOMPARE(cell->saveMoneyNum(), QString());
    QVERIFY(cell->digits().join(QString()).trimmed().isEmpty());
    QCOMPARE(cellEcho->text(), QString());
}

// A link whose target doesn't exist, or is of the wrong kind, is emptied the first time it is
// used. For CommitCtl that is the text change, for the two cell links it is leaving the edit.
void TestEdit::unresolvedLinksAreCleared()
{
    SurfaceModel s;
    auto *e = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *other = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    e->setIsBigWrite(true);
    e->setAutoChangeMoneyCell(true);
    e->setCommitMoneyCell(u"gone"_qs);
    e->setCommitMoneyCell2(other->compCaption()); // an edit, not an amount cell
    e->setCommitCtl(u"nowhere"_qs);
    e->textEdited(u"5"_qs);
    QCOMPARE(e->commitCtl(), QString()); // cleared on the text change
    e->leave();
    QCOMPARE(e->commitMoneyCell(), QString());
    QCOMPARE(e->commitMoneyCell2(), QString());
    QCOMPARE(other->text(), QString());
}

void TestEdit::designModeOnlyRepaints()
{
    SurfaceModel s;
    s.setDesigning(true);
    auto *e = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    e->setMoneyFormt(true);
    e->enter();
    e->textEdited(u"1234.5"_qs);
    e->leave();
    QCOMPARE(e->text(), u"1234.5"_qs);
    QCOMPARE(e->color(), colors::clWhite);
}

// Typed text updates the saved number only when it parses after trimming; other text, such as an
// already formatted amount, keeps the former number. Blank text clears it. Setting the text
// through setText clears the number too, so it must be assigned after the text.
void TestEdit::textChangeKeepsPlainNumber()
{
    SurfaceModel s;
    auto *e = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    e->textEdited(u" 12.5 "_qs);
    QCOMPARE(e->saveMoneyNum(), u"12.5"_qs);
    e->textEdited(u"RMB 12.50"_qs); // formatted text keeps the number behind it
    QCOMPARE(e->saveMoneyNum(), u"12.5"_qs);
    e->textEdited(u"  "_qs);
    QCOMPARE(e->saveMoneyNum(), QString());
    e->setSaveMoneyNum(u"3"_qs);
    e->setText(u"abc"_qs); // the published setter forgets the number
    QCOMPARE(e->saveMoneyNum(), QString());
    e->setLines({ u"7"_qs, u"8"_qs });
    QCOMPARE(e->text(), u"7\r\n8"_qs);
    QCOMPARE(e->lines(), (QStringList { u"7"_qs, u"8"_qs }));
}

// Two edits that mirror each other, or one that mirrors itself, must not pass a text change around
// forever. The test finishing at all is part of what it checks.
void TestEdit::mirrorCycleSettles()
{
    SurfaceModel s;
    auto *a = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *b = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    a->setCommitCtl(b->compCaption());
    b->setCommitCtl(a->compCaption());
    a->textEdited(u"x"_qs);
    QCOMPARE(b->text(), u"x"_qs);
    QCOMPARE(a->text(), u"x"_qs);
    a->setCommitCtl(a->compCaption()); // itself
    a->textEdited(u"y"_qs);
    QCOMPARE(a->text(), u"y"_qs);
}

// With OnlyNum on, just the ASCII digits, the dot and backspace get through. QChar::isDigit would
// also accept the full-width ７, so it can't replace the range check. The minus sign is refused as
// well.
void TestEdit::onlyNumKeys_data()
{
    QTest::addColumn<bool>("onlyNum");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letter refused") << true << QChar(u'a') << false;
    QTest::newRow("backspace") << true << QChar(u'\b') << true;
    QTest::newRow("dot") << true << QChar(u'.') << true;
    QTest::newRow("digit") << true << QChar(u'7') << true;
    QTest::newRow("minus refused") << true << QChar(u'-') << false;
    QTest::newRow("full-width digit refused") << true << QChar(u'７') << false;
    QTest::newRow("any key without OnlyNum") << false << QChar(u'a') << true;
}

void TestEdit::onlyNumKeys()
{
    QFETCH(bool, onlyNum);
    QFETCH(QChar, key);
    QFETCH(bool, accepted);
    TMyEdit e;
    e.setOnlyNum(onlyNum);
    QCOMPARE(e.acceptsKey(key), accepted);
}

// With a line height of 12 the rectangle is 12 per line plus 10 high, but it is placed by the
// lines alone. One centred line starts at (60 - 12) / 2 = 24 and is 22 high; two start at 18 and
// are 34 high. At the bottom one line would start at 48 and end at 70, beyond the 60 available, so
// the whole client area is used. Five lines need 70 and fall back the same way.
void TestEdit::layout_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("top") << "tlTop"
                         << "a" << QSize(100, 60) << QRect(0, 0, 100, 22);
    QTest::newRow("centre") << "tlCenter"
                            << "a" << QSize(100, 60) << QRect(0, 24, 100, 22);
    QTest::newRow("bottom overflows: whole client")
        << "tlBottom"
        << "a" << QSize(100, 60) << QRect(0, 0, 100, 60);
    QTest::newRow("centre two lines") << "tlCenter"
                                      << "a\r\nb" << QSize(100, 60) << QRect(0, 18, 100, 34);
    QTest::newRow("trailing break counts a line") << "tlCenter"
                                                  << "a\r\n"
                                                  << QSize(100, 60) << QRect(0, 18, 100, 34);
    QTest::newRow("empty is one line") << "tlCenter"
                                       << "" << QSize(100, 60) << QRect(0, 24, 100, 22);
    QTest::newRow("too tall") << "tlTop"
                              << "a\nb\nc\nd\ne" << QSize(100, 60) << QRect(0, 0, 100, 60);
}

void TestEdit::layout()
{
    QFETCH(QString, layout);
    QFETCH(QString, text);
    QFETCH(QSize, client);
    QFETCH(QRect, rect);
    TMyEdit e;
    QVERIFY(e.setValue(u"Layout", layout).ok());
    e.textEdited(text);
    QCOMPARE(e.textRect(client, 12), rect);
}

// The tag remembers the point size to return to, 9 at first. On entering, a font of 6 is put back
// to 9, whereas a font of 14 is kept and becomes the remembered size.
void TestEdit::fontSizeMemory()
{
    TMyEdit e;
    QCOMPARE(e.tag(), 9);
    ElementFont f = e.font();
    f.setPointSize(6); // shrunk for printing
    e.setFont(f);
    e.enter();
    QCOMPARE(e.font().pointSize(), 9);
    f.setPointSize(14);
    e.setFont(f);
    e.enter();
    QCOMPARE(e.tag(), 14);
}

// Switching MoneyFormt on turns the words off, and switching it off again doesn't restore them.
// Code that wants the words back has to set IsBigWrite itself.
void TestEdit::moneyFormtTurnsWordsOff()
{
    TMyEdit e;
    e.setIsBigWrite(true);
    QVERIFY(e.setValue(u"MoneyFormt", true).ok());
    QVERIFY(!e.isBigWrite());
    QVERIFY(e.setValue(u"MoneyFormt", false).ok());
    QVERIFY(!e.isBigWrite());
}

QTEST_GUILESS_MAIN(TestEdit)
#include "tst_edit.moc"
