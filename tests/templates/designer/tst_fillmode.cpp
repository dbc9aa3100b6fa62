#include "designfixture.h"

#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"

#include <QCalendarWidget>
#include <QListWidget>
#include <QtTest>

using namespace kvx;
using kvx::test::Designer;

class TestFillMode : public QObject
{
    Q_OBJECT
private slots:
    void typingIntoAnAmountEdit_data();
    void typingIntoAnAmountEdit();
    void onlyNumDiscardsOtherKeys();
    void typingIntoAMoneyCell();
    void moneyCellRefusesOverTheLimit();
    void typingIntoANumberBox();
    void comboDropsDownAndChooses();
    void dateCellsOpenTheCalendarAndTheClearBoxClears();
    void tickBoxToggles();
    void tabFollowsTheTabOrder();
};

namespace {
void clickIn(QWidget *w, QPoint p = QPoint(-1, -1))
{
    if (p.x() < 0)
        p = QPoint(w->width() / 2, w->height() / 2);
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
}
} // namespace

void TestFillMode::typingIntoAnAmountEdit_data()
{
    QTest::addColumn<bool>("moneyFormt");
    QTest::addColumn<bool>("showBizhong");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("thousands with code") << true << true << "1234.5" << "USD 1,234.50";
    QTest::newRow("thousands without code") << true << false << "1234.5" << "1,234.50";
    QTest::newRow("plain text stays") << false << true << "1234.5" << "1234.5";
    QTest::newRow("not an amount") << true << true << "12a" << "12a";
}

void TestFillMode::typingIntoAnAmountEdit()
{
    QFETCH(bool, moneyFormt);
    QFETCH(bool, showBizhong);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    Designer d;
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
    QCOMPARE(edit->text(), typed);
    clickIn(d.view(other));
    QTRY_VERIFY(!d.view(edit)->hasFocus());
    QCOMPARE(edit->text(), left);
    QVERIFY(!edit->highlighted());
    // back in the box the operator edits the plain number
    clickIn(d.view(edit));
    QTRY_VERIFY(d.view(edit)->hasFocus());
    if (moneyFormt && left != typed)
        QCOMPARE(edit->text(), typed);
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
    QTest::keyClicks(d.view(edit), QStringLiteral("a1b2.5-"));
    QCOMPARE(edit->text(), QStringLiteral("12.5"));
    QTest::keyClick(d.view(edit), Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("12."));
    QTest::keyClick(d.view(edit), Qt::Key_Return); // no line breaks from Enter
    QCOMPARE(edit->text(), QStringLiteral("12."));
}

void TestFillMode::typingIntoAMoneyCell()
{
    Designer d;
    auto *cell = static_cast<TMyMoneyCell *>(d.place(QStringLiteral("TMyMoneyCell"), QPoint(10, 10)));
    auto *edit = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 80)));
    cell->setWriteread(false);
    cell->setCommitCtl(edit->compCaption());
    d.surface->setDesignMode(false);
    auto *view = qobject_cast<TMyGridView *>(d.view(cell));
    QVERIFY(view);
    // the 元 column (place 11, column 7 with the default bounds)
    int x = 0;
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
    auto *cell = static_cast<TMyMoneyCell *>(d.place(QStringLiteral("TMyMoneyCell"), QPoint(10, 10)));
    cell->setWriteread(false);
    cell->setMaxMoney(1000);
    d.surface->setDesignMode(false);
    auto *view = qobject_cast<TMyGridView *>(d.view(cell));
    int x = 0;
    while (view->columnAt(x) < 4) // 千
        ++x;
    clickIn(view, QPoint(x + 3, 30));
    QTRY_VERIFY(view->hasFocus());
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
    QTest::keyClicks(view, QStringLiteral("12x3"));
    QCOMPARE(box->saveNum().trimmed(), QStringLiteral("123"));
    QCOMPARE(box->currentColumn(), 3);
}

void TestFillMode::comboDropsDownAndChooses()
{
    Designer d;
    auto *combo = static_cast<TMyComboBox *>(d.place(QStringLiteral("TMyComboBox"), QPoint(10, 10)));
    auto *edit = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 80)));
    combo->setItems({QStringLiteral("甲公司"), QStringLiteral("乙公司")});
    combo->setCommitCtl(edit->compCaption());
    d.surface->setDesignMode(false);
    auto *view = qobject_cast<TMyComboBoxView *>(d.view(combo));
    clickIn(view);
    QVERIFY(combo->droppedDown());
    QVERIFY(view->dropDownList());
    QTRY_VERIFY(view->dropDownList()->isVisible());
    QCOMPARE(view->dropDownList()->count(), 2);
    QListWidget *list = view->dropDownList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(combo->text(), QStringLiteral("乙公司"));
    QVERIFY(!combo->droppedDown());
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
    auto *date = static_cast<TMyDatePicker *>(d.place(QStringLiteral("TMyDatePicker"), QPoint(10, 10)));
    date->setDate(QDate(2008, 6, 13));
    d.surface->setDesignMode(false);
    auto *view = qobject_cast<TMyDatePickerView *>(d.view(date));
    const DatePickerLayout l = date->layout();
    clickIn(view, l.clearBox.center());
    QVERIFY(date->cleared());
    QVERIFY(date->labelYearCaption().isEmpty());
    clickIn(view, l.clearBox.center());
    QVERIFY(!date->cleared());
    QCOMPARE(date->labelYearCaption(), QStringLiteral("贰零零捌"));

    clickIn(view, l.monthDigits.center());
    QVERIFY(view->calendar());
    QTRY_VERIFY(view->calendar()->isVisible());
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
    QTest::keyClick(d.view(box), Qt::Key_Space);
    QVERIFY(!box->checked());
}

void TestFillMode::tabFollowsTheTabOrder()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyEdit"), QPoint(10, 40));
    TMyElement *c = d.place(QStringLiteral("TMyEdit"), QPoint(10, 70));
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

QTEST_MAIN(TestFillMode)
#include "tst_fillmode.moc"
