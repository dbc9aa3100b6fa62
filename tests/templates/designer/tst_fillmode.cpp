/*
 * Drives form elements in fill mode with simulated mouse, keyboard, clipboard and input method
 * events, then compares what the elements hold with what an operator should get. A test places
 * elements on a Designer, sets their properties while still designing, and calls
 * setDesignMode(false) before it sends input. Events go to the view that d.view() returns, while
 * the results are mostly read from the element, so a check covers the path from view to element.
 * Two tests switch back to design mode at the end to show that the same views then stop taking
 * input.
 */
#include "designfixture.h"

#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QtTest>

using namespace kvx;
using kvx::test::Designer;

// Qt Test runs each private slot as a test. A slot ending in _data runs first and fills the table
// whose rows the slot of the same name reads with QFETCH. Each row builds its own Designer, so
// elements never carry over from one row to the next.
class TestFillMode : public QObject
{
    Q_OBJECT
private slots:
    void typingIntoAnAmountEdit_data();
    void typingIntoAnAmountEdit();
    void onlyNumDiscardsOtherKeys();
    void mousePlacesTheCaretAndSelects_data();
    void mousePlacesTheCaretAndSelects();
    void keysMoveAndSelect_data();
    void keysMoveAndSelect();
    void clipboardAndInputMethod();
    void typingIntoAMoneyCell();
    void moneyCellRefusesOverTheLimit();
    void typingIntoANumberBox();
    void comboDropsDownAndChooses();
    void dateCellsOpenTheCalendarAndTheClearBoxClears();
    void tickBoxToggles();
    void tabFollowsTheTabOrder();
};

namespace {
// Sends a full left click and then drains the event queue, so that work posted by the click has
// run before the caller looks at the result. Focus may still arrive later, which is why callers
// poll for it with QTRY_VERIFY.
void clickIn(QWidget *w, QPoint p = QPoint(-1, -1))
{
    // A negative x alone selects the centre of the widget, and y is then ignored. A caller
    // therefore can't use this to click left of the widget.
    if (p.x() < 0)
        p = QPoint(w->width() / 2, w->height() / 2);
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
}
} // namespace

void TestFillMode::typingIntoAnAmountEdit_data()
{
    // The column "left" holds the text expected once focus has gone to another box. The code is
    // shown only together with money formatting: the third row has showBizhong on but moneyFormt
    // off and keeps "1234.5".
    QTest::addColumn<bool>("moneyFormt");
    QTest::addColumn<bool>("showBizhong");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("thousands with code") << true << true << "1234.5"
                                         << "USD 1,234.50";
    QTest::newRow("thousands without code") << true << false << "1234.5"
                                            << "1,234.50";
    QTest::newRow("plain text stays") << false << true << "1234.5"
                                      << "1234.5";
    QTest::newRow("not an amount") << true << true << "12a"
                                   << "12a";
}

void TestFillMode::typingIntoAnAmountEdit()
{
    QFETCH(bool, moneyFormt);
    QFETCH(bool, showBizhong);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    Designer d;
    // The cast is unchecked, so the class name in the string and the cast type must be changed
    // together.
    auto *edit = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 10)));
    TMyElement *other = d.place(QStringLiteral("TMyEdit"), QPoint(10, 50));
    edit->setMoneyFormt(moneyFormt);
    edit->setUMoneyStyle(QStringLiteral("美元"));
    edit->setIsShowBizhong(showBizhong);
    d.surface->setDesignMode(false);

    clickIn(d.view(edit));
    QTRY_VERIFY(d.view(edit)->hasFocus());
    QVERIFY(edit->highlighted());
    QTest::keyClicks(d.view(edit), typed);
    // While the box has focus the text is exactly what was typed; formatting waits until focus
    // leaves.
    QCOMPARE(edit->text(), typed);
    clickIn(d.view(other));
    QTRY_VERIFY(!d.view(edit)->hasFocus());
    QCOMPARE(edit->text(), left);
    QVERIFY(!edit->highlighted());
    // back in the box the operator edits the plain number
    clickIn(d.view(edit));
    QTRY_VERIFY(d.view(edit)->hasFocus());
    // Applies only to rows where leaving the box changed the text: "1234.5" became "USD 1,234.50"
    // and must be "1234.5" again. For "12a" there is nothing to undo.
    if (moneyFormt && left != typed)
        QCOMPARE(edit->text(), typed);
    // Clicking in fill mode must not select the element as designing does, so no sizer appears.
    QVERIFY(!d.sizer());
}

void TestFillMode::onlyNumDiscardsOtherKeys()
{
    Designer d;
    auto *edit = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 10)));
    edit->setOnlyNum(true);
    d.surface->setDesignMode(false);
    clickIn(d.view(edit));
    QTRY_VERIFY(d.view(edit)->hasFocus());
    // The letters and the minus sign are dropped one by one as they arrive, while the decimal
    // point counts as part of a number: "a1b2.5-" leaves "12.5".
    QTest::keyClicks(d.view(edit), QStringLiteral("a1b2.5-"));
    QCOMPARE(edit->text(), QStringLiteral("12.5"));
    QTest::keyClick(d.view(edit), Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("12."));
    QTest::keyClick(d.view(edit), Qt::Key_Return); // no line breaks from Enter
    QCOMPARE(edit->text(), QStringLiteral("12."));
}

namespace {
// x of the position after the first n characters of an edit's text.
int xAfter(const TMyEdit *e, int n)
{
    // Measures with the element's own font, so the click positions follow the font instead of
    // fixed pixel numbers.
    const QFontMetrics fm(toQFont(e->font()));
    // The 1 is the distance from the view's left edge to the first character. The result fits only
    // left-aligned text on a single line; for n = 0 it is 1, the position before the first
    // character.
    return 1 + fm.horizontalAdvance(e->text().left(n));
}
} // namespace

void TestFillMode::mousePlacesTheCaretAndSelects_data()
{
    QTest::addColumn<bool>("onlyNum");
    QTest::addColumn<int>("press"); // character positions; -1: the right end of the box
    QTest::addColumn<int>("release");
    QTest::addColumn<bool>("shiftClick"); // a second click with Shift at release
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("click places the caret") << false << 2 << 2 << false << "x"
                                            << "12x345";
    QTest::newRow("click at the start") << false << 0 << 0 << false << "x"
                                        << "x12345";
    QTest::newRow("click right of the text") << false << -1 << -1 << false << "x"
                                             << "12345x";
    // Every row starts from "12345". Dragging from position 1 to 4 selects "234", and the typed
    // "x" takes its place, giving "1x5".
    QTest::newRow("drag selects, typing replaces") << false << 1 << 4 << false << "x"
                                                   << "1x5";
    QTest::newRow("drag backwards") << false << 4 << 1 << false << "x"
                                    << "1x5";
    QTest::newRow("shift click extends") << false << 1 << 3 << true << "x"
                                         << "1x45";
    // The key has to be refused before the selection is removed. If the order were reversed, "a"
    // would be dropped but "234" would be gone too.
    QTest::newRow("refused key keeps the selection") << true << 1 << 4 << false << "a"
                                                     << "12345";
    QTest::newRow("digits replace in a digits box") << true << 0 << 5 << false << "7"
                                                    << "7";
}

void TestFillMode::mousePlacesTheCaretAndSelects()
{
    QFETCH(bool, onlyNum);
    QFETCH(int, press);
    QFETCH(int, release);
    QFETCH(bool, shiftClick);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Designer d;
    auto *edit = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 10)));
    edit->setText(QStringLiteral("12345"));
    edit->setOnlyNum(onlyNum);
    d.surface->setDesignMode(false);
    auto *view = qobject_cast<TMyEditView *>(d.view(edit));
    QVERIFY(view);
    const int y = view->height() / 2;
    // A position of -1 becomes a point 3 pixels inside the right edge, beyond the end of the short
    // text, where the caret should go to the last position.
    auto at = [&](int n) { return QPoint(n < 0 ? view->width() - 3 : xAfter(edit, n), y); };
    if (shiftClick) {
        // The plain click sets the fixed end of the selection and the Shift click moves the other
        // end, so the two must come in this order.
        clickIn(view, at(press));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, at(release));
    } else {
        // Rows with equal press and release also come through here; a drag that goes nowhere must
        // act as a plain click and select nothing.
        Designer::drag(view, at(press), at(release));
    }
    QTRY_VERIFY(view->hasFocus());
    // Turns -1 into 5, the length of "12345", and sorts the two ends, since a backward drag
    // selects the same text. For 4 to 1, lo is 1 and hi is 4, so mid(1, 3) gives "234"; with equal
    // ends the expected selection is empty.
    const int a = press < 0 ? 5 : press, b = release < 0 ? 5 : release;
    const int lo = std::min(a, b), hi = std::max(a, b);
    QCOMPARE(view->selectedText(), QStringLiteral("12345").mid(lo, hi - lo));
    kvx::test::typeText(view, typed);
    QCOMPARE(edit->text(), expected);
}

void TestFillMode::keysMoveAndSelect_data()
{
    // the caret starts at the end of the text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    const auto S = Qt::SHIFT, C = Qt::CTRL;
    // Wraps a bare key as a QKeyCombination, so it can stand beside S | key in one QKeySequence. A
    // sequence holds at most four combinations, which limits the steps a row can have.
    const auto K = [](Qt::Key key) { return QKeyCombination(key); };
    QTest::newRow("shift left selects")
        << "abcd" << QKeySequence(S | Qt::Key_Left, S | Qt::Key_Left) << "X"
        << "abX";
    QTest::newRow("home, shift right")
        << "abcd" << QKeySequence(K(Qt::Key_Home), S | Qt::Key_Right) << "X"
        << "Xbcd";
    // Left without Shift puts the caret at the left end of the selection and moves no further.
    // With "cd" selected that is position 2, hence "abXcd"; one step more would give "aXbcd".
    QTest::newRow("left collapses a selection")
        << "abcd" << QKeySequence(S | Qt::Key_Left, S | Qt::Key_Left, K(Qt::Key_Left)) << "X"
        << "abXcd";
    QTest::newRow("select all") << "abcd" << QKeySequence(QKeySequence::SelectAll) << "X"
                                << "X";
    // Backspace takes the selected "cd" and nothing before it, so "ab" remains rather than "a".
    QTest::newRow("backspace removes a selection")
        << "abcd" << QKeySequence(S | Qt::Key_Left, S | Qt::Key_Left, K(Qt::Key_Backspace)) << ""
        << "ab";
    QTest::newRow("delete at the caret")
        << "abcd" << QKeySequence(K(Qt::Key_Home), K(Qt::Key_Delete)) << ""
        << "bcd";
    // From the end, two steps left reach the start of "cd". Backspace must then remove both \r and
    // \n; taking just one would leave half a line break in the text.
    QTest::newRow("a line break is one step")
        << "ab\r\ncd" << QKeySequence(K(Qt::Key_Left), K(Qt::Key_Left), K(Qt::Key_Backspace)) << ""
        << "abcd";
    // Ctrl+Home goes to the start of the text and End to the end of the first line, just before
    // the \r\n that Delete has to remove as a pair.
    QTest::newRow("delete takes a whole line break")
        << "ab\r\ncd" << QKeySequence(C | Qt::Key_Home, K(Qt::Key_End), K(Qt::Key_Delete)) << ""
        << "abcd";
    // The caret keeps its horizontal place: after the second "aa" it moves up to after the first.
    // Both lines hold the same letters, so the place is the same in any font.
    QTest::newRow("up to the line above") << "aa\r\naa" << QKeySequence(K(Qt::Key_Up)) << "X"
                                          << "aaX\r\naa";
    QTest::newRow("home of the second line") << "ab\r\ncd" << QKeySequence(K(Qt::Key_Home)) << "X"
                                             << "ab\r\nXcd";
    QTest::newRow("down from the first line")
        << "aa\r\naa" << QKeySequence(C | Qt::Key_Home, K(Qt::Key_Down)) << "X"
        << "aa\r\nXaa";
}

void TestFillMode::keysMoveAndSelect()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Designer d;
    auto *edit = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 10)));
    edit->setHeight(60);
    edit->setText(text);
    d.surface->setDesignMode(false);
    QWidget *view = d.view(edit);
    // Focus is given without a click, because a click would place the caret and the rows rely on
    // it being at the end.
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view->hasFocus());
    QTest::keySequence(view, keys);
    kvx::test::typeText(view, typed);
    QCOMPARE(edit->text(), expected);
}

void TestFillMode::clipboardAndInputMethod()
{
    Designer d;
    auto *edit = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 10)));
    auto *digits = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 40)));
    auto *combo
        = static_cast<TMyComboBox *>(d.place(QStringLiteral("TMyComboBox"), QPoint(10, 70)));
    digits->setOnlyNum(true);
    edit->setText(QStringLiteral("abc"));
    d.surface->setDesignMode(false);
    QWidget *view = d.view(edit);
    clickIn(view);
    QTRY_VERIFY(view->hasFocus());
    QTest::keySequence(view, QKeySequence(QKeySequence::SelectAll));
    QTest::keySequence(view, QKeySequence(QKeySequence::Copy));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
    // End drops the selection, so the paste appends. Without it, pasting would replace "abc" with
    // itself and the text would not change.
    QTest::keyClick(view, Qt::Key_End);
    QTest::keySequence(view, QKeySequence(QKeySequence::Paste));
    QCOMPARE(edit->text(), QStringLiteral("abcabc"));
    QTest::keySequence(view, QKeySequence(QKeySequence::SelectAll));
    QTest::keySequence(view, QKeySequence(QKeySequence::Cut));
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abcabc"));

    // Chinese text arrives from the input method
    QVERIFY(view->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(view->inputMethodQuery(Qt::ImEnabled).toBool());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("金额"));
    // sendEvent delivers the event before it returns, so the text can be compared without waiting.
    QApplication::sendEvent(view, &commit);
    QCOMPARE(edit->text(), QStringLiteral("金额"));

    // pasted lines keep their breaks; a digits box keeps only the digits
    QGuiApplication::clipboard()->setText(QStringLiteral("1a2\n3"));
    QTest::keySequence(view, QKeySequence(QKeySequence::Paste));
    QCOMPARE(edit->text(), QStringLiteral("金额1a2\r\n3"));
    clickIn(d.view(digits));
    QTRY_VERIFY(d.view(digits)->hasFocus());
    QTest::keySequence(d.view(digits), QKeySequence(QKeySequence::Paste));
    QCOMPARE(digits->text(), QStringLiteral("123"));

    QWidget *comboView = d.view(combo);
    // The combo gets focus without the mouse, since a click would drop its list down.
    comboView->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(comboView->hasFocus());
    QVERIFY(comboView->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodEvent chosen;
    chosen.setCommitString(QStringLiteral("甲公司"));
    QApplication::sendEvent(comboView, &chosen);
    QCOMPARE(combo->text(), QStringLiteral("甲公司"));

    // designing takes no text
    d.surface->setDesignMode(true);
    QVERIFY(!view->testAttribute(Qt::WA_InputMethodEnabled));
}

void TestFillMode::typingIntoAMoneyCell()
{
    Designer d;
    auto *cell
        = static_cast<TMyMoneyCell *>(d.place(QStringLiteral("TMyMoneyCell"), QPoint(10, 10)));
    auto *edit = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 80)));
    cell->setWriteread(false);
    // The target is named by its caption. Each accepted digit then writes the amount into that
    // edit, formatted as money.
    cell->setCommitCtl(edit->compCaption());
    d.surface->setDesignMode(false);
    auto *view = qobject_cast<TMyGridView *>(d.view(cell));
    QVERIFY(view);
    // the 元 column (place 11, column 7 with the default bounds)
    int x = 0;
    // Walks right pixel by pixel to the first x inside column 7; the click adds 3 to land clear of
    // the column's edge. The loop relies on the grid having such a column.
    while (view->columnAt(x) < 7)
        ++x;
    clickIn(view, QPoint(x + 3, 30));
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(cell->currentColumn(), 7);
    QTest::keyClick(view, Qt::Key_5);
    QCOMPARE(cell->digit(7), QStringLiteral("5"));
    QCOMPARE(cell->saveMoneyNum(), QStringLiteral("5"));
    QCOMPARE(cell->currentColumn(), 8); // moved when the key went up
    QCOMPARE(edit->text(), QStringLiteral("￥5.00"));
    // A letter leaves both the digits and the current column alone, so the next digit still lands
    // in column 8, the tenths: "5" becomes "5.2".
    QTest::keyClick(view, Qt::Key_A);
    QCOMPARE(cell->digits().join(QString()).trimmed(), QStringLiteral("5"));
    QCOMPARE(cell->currentColumn(), 8);
    QTest::keyClick(view, Qt::Key_2);
    QCOMPARE(cell->digit(8), QStringLiteral("2"));
    QCOMPARE(cell->saveMoneyNum(), QStringLiteral("5.2"));
}

void TestFillMode::moneyCellRefusesOverTheLimit()
{
    Designer d;
    auto *cell
        = static_cast<TMyMoneyCell *>(d.place(QStringLiteral("TMyMoneyCell"), QPoint(10, 10)));
    cell->setWriteread(false);
    cell->setMaxMoney(1000);
    d.surface->setDesignMode(false);
    auto *view = qobject_cast<TMyGridView *>(d.view(cell));
    int x = 0;
    while (view->columnAt(x) < 4) // 千
        ++x;
    clickIn(view, QPoint(x + 3, 30));
    QTRY_VERIFY(view->hasFocus());
    // A 2 in the thousands column would make 2000, over the limit of 1000, so the cell stays empty
    // and the column doesn't advance. The 1 typed next makes exactly 1000, which shows that the
    // limit itself is allowed.
    QTest::keyClick(view, Qt::Key_2);
    QVERIFY(cell->digit(4).trimmed().isEmpty());
    QCOMPARE(cell->currentColumn(), 4);
    QTest::keyClick(view, Qt::Key_1);
    QCOMPARE(cell->digit(4), QStringLiteral("1"));
    QCOMPARE(cell->saveMoneyNum(), QStringLiteral("1000"));
}

void TestFillMode::typingIntoANumberBox()
{
    Designer d;
    auto *box = static_cast<TMyNumCode *>(d.place(QStringLiteral("TMyNumCode"), QPoint(10, 10)));
    d.surface->setDesignMode(false);
    auto *view = qobject_cast<TMyGridView *>(d.view(box));
    clickIn(view, QPoint(2, 9));
    QTRY_VERIFY(view->hasFocus());
    // The "x" must neither fill a box nor use one up: three digits starting in the first box leave
    // the current column at 3.
    QTest::keyClicks(view, QStringLiteral("12x3"));
    QCOMPARE(box->saveNum().trimmed(), QStringLiteral("123"));
    QCOMPARE(box->currentColumn(), 3);
}

void TestFillMode::comboDropsDownAndChooses()
{
    Designer d;
    auto *combo
        = static_cast<TMyComboBox *>(d.place(QStringLiteral("TMyComboBox"), QPoint(10, 10)));
    auto *edit = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 80)));
    combo->setItems({ QStringLiteral("甲公司"), QStringLiteral("乙公司") });
    combo->setCommitCtl(edit->compCaption());
    d.surface->setDesignMode(false);
    auto *view = qobject_cast<TMyComboBoxView *>(d.view(combo));
    // a right press does nothing in fill mode
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(!combo->droppedDown());
    QVERIFY(!view->hasFocus());
    QVERIFY(!d.surface->popupMenu()->isVisible());
    clickIn(view);
    QVERIFY(combo->droppedDown());
    QVERIFY(view->dropDownList());
    QTRY_VERIFY(view->dropDownList()->isVisible());
    QCOMPARE(view->dropDownList()->count(), 2);
    QListWidget *list = view->dropDownList();
    // The click goes to the viewport because that is the widget in which an item view receives the
    // mouse, and visualItemRect() gives its rectangle in viewport coordinates. Item 1 is the
    // second entry.
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(combo->text(), QStringLiteral("乙公司"));
    QVERIFY(!combo->droppedDown());
    // The list is still used through its pointer here, so choosing an entry has to hide it and not
    // delete it on the spot.
    QVERIFY(!list->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("乙公司"));
    QVERIFY(!d.sizer());

    // in design mode the same press selects instead
    d.surface->setDesignMode(true);
    clickIn(view);
    QVERIFY(!combo->droppedDown());
    QVERIFY(d.sizer());
}

void TestFillMode::dateCellsOpenTheCalendarAndTheClearBoxClears()
{
    Designer d;
    auto *date
        = static_cast<TMyDatePicker *>(d.place(QStringLiteral("TMyDatePicker"), QPoint(10, 10)));
    date->setDate(QDate(2008, 6, 13));
    d.surface->setDesignMode(false);
    auto *view = qobject_cast<TMyDatePickerView *>(d.view(date));
    // The rectangles are taken once and reused for later clicks, which relies on clearing the date
    // not moving them.
    const DatePickerLayout l = date->layout();
    clickIn(view, l.clearBox.center());
    QVERIFY(date->cleared());
    QVERIFY(date->labelYearCaption().isEmpty());
    // The second click brings the old date back, so clearing must hide the date without losing it.
    // The year is written digit by digit: 2008 gives 贰零零捌.
    clickIn(view, l.clearBox.center());
    QVERIFY(!date->cleared());
    QCOMPARE(date->labelYearCaption(), QStringLiteral("贰零零捌"));

    clickIn(view, l.monthDigits.center());
    QVERIFY(view->calendar());
    QTRY_VERIFY(view->calendar()->isVisible());
    // Emits the calendar's own signal instead of clicking on a day, so the test doesn't depend on
    // how the calendar arranges its cells.
    emit view->calendar()->clicked(QDate(2008, 11, 20));
    QCOMPARE(date->date(), QDate(2008, 11, 20));
    QCOMPARE(date->labelMonthCaption(), QStringLiteral("壹拾壹"));
    QVERIFY(!view->calendar()->isVisible());
}

void TestFillMode::tickBoxToggles()
{
    Designer d;
    auto *box = static_cast<TMyCheckBox *>(d.place(QStringLiteral("TMyCheckBox"), QPoint(10, 10)));
    d.select(box);
    QVERIFY(!box->checked()); // designing only selects
    d.surface->setDesignMode(false);
    clickIn(d.view(box));
    QVERIFY(box->checked());
    // Space toggles just as the mouse does, so it undoes the tick set by the click.
    QTest::keyClick(d.view(box), Qt::Key_Space);
    QVERIFY(!box->checked());
}

void TestFillMode::tabFollowsTheTabOrder()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyEdit"), QPoint(10, 40));
    TMyElement *c = d.place(QStringLiteral("TMyEdit"), QPoint(10, 70));
    // Tab has to visit c (0), then a (1), then b (2). Each step waits for focus before the next
    // Tab is sent to the view that should now have it.
    c->setTabOrder(0);
    a->setTabOrder(1);
    b->setTabOrder(2);
    d.surface->setDesignMode(false);
    clickIn(d.view(c));
    QTRY_VERIFY(d.view(c)->hasFocus());
    QTest::keyClick(d.view(c), Qt::Key_Tab);
    QTRY_VERIFY(d.view(a)->hasFocus());
    QTest::keyClick(d.view(a), Qt::Key_Tab);
    QTRY_VERIFY(d.view(b)->hasFocus());
}

// Generates main() with an application object, which widgets need. The moc output is included
// below because a Q_OBJECT class declared in a .cpp file needs it in the same translation unit.
QTEST_MAIN(TestFillMode)
#include "tst_fillmode.moc"
