/*
 * Drives the template designer through a test fixture and checks how tab positions behave when
 * elements are placed, reordered, deleted, restored and filled in. The tests read the order
 * through the dialog's model, through the dialog itself, or by pressing Tab in fill mode. Each
 * test function builds its own designer, so names and positions start afresh. Tests that open the
 * dialog must schedule their answer beforehand, because the opening call does not return until the
 * dialog is closed.
 */
#include "designfixture.h"

#include "templates/designer/taborderdialog.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/file/templatefile.h"

#include <QCalendarWidget>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace kvx;
using kvx::test::Designer;

namespace {
// Runs `answer` on the modal dialog as soon as it is up.
void whenModal(std::function<void(QWidget *)> answer)
{
    // The timer has no parent and frees itself only once a modal widget has shown up. It fires
    // from the dialog's own event loop, so this must be called before the dialog is opened.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            // Stopping first keeps a later tick from running the answer again while the same
            // dialog is still up. Deletion is deferred because the lambda being executed belongs
            // to this timer's connection.
            timer->stop();
            timer->deleteLater();
            answer(w);
        }
    });
    timer->start();
}
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself but
// supplies the rows for the slot of the same name.
class TestTabOrder : public QObject
{
    Q_OBJECT
private slots:
    void listsOnlyTabElementsInTabOrder();
    void moveStopsAtTheEnds_data();
    void moveStopsAtTheEnds();
    void dialogAppliesTheOrder();
    void closeChangesNothing();
    void newAndDeletedElementsKeepPositionsConsecutive();
    void dateElementIsAStopOfTheFillChain_data();
    void dateElementIsAStopOfTheFillChain();
};

void TestTabOrder::listsOnlyTabElementsInTabOrder()
{
    Designer d;
    for (const char16_t *c :
        { u"TMyEdit", u"TMyLabel", u"TMyComboBox", u"TMyDatePicker", u"TMyCheckBox", u"TMyLine",
            u"TMyMoneyCell", u"TMyPic", u"TMyNumCode", u"TMyCodeBar", u"TMyRect" })
        d.place(QString::fromUtf16(c), QPoint(10, 10));
    // Eleven elements are placed but five captions are expected: label, date picker, line,
    // picture, bar code and rectangle are left out of the list.
    TabOrderModel m(*d.surface);
    QCOMPARE(
        m.captions(), kvx::test::strs({ u"编辑1", u"下拉框1", u"选定1", u"金额框1", u"号码框1" }));
    // the list follows the tab positions, not the creation order
    d.model().findByName(QStringLiteral("MyEdit1"))->setTabOrder(4);
    // The edit was first and the number code last, so the two calls exchange the ends while the
    // three in between keep their order.
    d.model().findByName(QStringLiteral("MyNumCode1"))->setTabOrder(0);
    QCOMPARE(TabOrderModel(*d.surface).captions(),
        kvx::test::strs({ u"号码框1", u"下拉框1", u"选定1", u"金额框1", u"编辑1" }));
}

void TestTabOrder::moveStopsAtTheEnds_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("newRow");
    QTest::addColumn<QStringList>("order");
    // Moving row 1 up puts the second edit first and yields row 0. At either end the row comes
    // back unchanged and the order stays as it was.
    QTest::newRow("up") << true << 1 << 0 << kvx::test::strs({ u"编辑2", u"编辑1", u"编辑3" });
    QTest::newRow("not above the first")
        << true << 0 << 0 << kvx::test::strs({ u"编辑1", u"编辑2", u"编辑3" });
    QTest::newRow("down") << false << 1 << 2 << kvx::test::strs({ u"编辑1", u"编辑3", u"编辑2" });
    QTest::newRow("not below the last")
        << false << 2 << 2 << kvx::test::strs({ u"编辑1", u"编辑2", u"编辑3" });
}

void TestTabOrder::moveStopsAtTheEnds()
{
    QFETCH(bool, up);
    QFETCH(int, row);
    QFETCH(int, newRow);
    QFETCH(QStringList, order);
    Designer d;
    for (int i = 0; i < 3; ++i)
        d.place(QStringLiteral("TMyEdit"), QPoint(10, 10 + 30 * i));
    TabOrderModel m(*d.surface);
    // A move returns the row on which the caption ends up, which equals the given row when there
    // is nowhere to go.
    QCOMPARE(up ? m.moveUp(row) : m.moveDown(row), newRow);
    QCOMPARE(m.captions(), order);
}

void TestTabOrder::dialogAppliesTheOrder()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyComboBox"), QPoint(10, 40));
    TMyElement *c = d.place(QStringLiteral("TMyCheckBox"), QPoint(10, 70));
    QStringList seenBefore, seenAfter;
    int selected = -1;
    // The locals are captured by reference, which works because the lambda runs while the trigger
    // call below is still waiting in this function.
    whenModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TFrmTabOrder *>(w);
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("设置TabOrder"));
        QListWidget *list = dlg->list();
        for (int i = 0; i < list->count(); ++i)
            seenBefore << list->item(i)->text();
        auto *up = dlg->findChild<QToolButton *>(QStringLiteral("BtnUp"));
        QCOMPARE(up->toolTip(), QStringLiteral("设置TabOrder顺序在前"));
        QCOMPARE(dlg->findChild<QToolButton *>(QStringLiteral("BtnDown"))->toolTip(),
            QStringLiteral("设置TabOrder顺序在后"));
        list->setCurrentRow(2);
        // Two clicks without reselecting: the check box goes from row 2 to 1 and then to 0. The
        // second click reaches it only if the selection followed the caption after the first.
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(up, Qt::LeftButton);
        selected = list->currentRow();
        for (int i = 0; i < list->count(); ++i)
            seenAfter << list->item(i)->text();
        QTest::mouseClick(
            dlg->findChild<QPushButton *>(QStringLiteral("BtnApply")), Qt::LeftButton);
    });
    d.rightClick(d.area(), QPoint(300, 300));
    d.trigger(QStringLiteral("设置TabOrder"));
    QCOMPARE(seenBefore, kvx::test::strs({ u"编辑1", u"下拉框1", u"选定1" }));
    QCOMPARE(seenAfter, kvx::test::strs({ u"选定1", u"编辑1", u"下拉框1" }));
    QCOMPARE(selected, 0); // the moved caption stays selected
    QCOMPARE(c->tabOrder(), 0);
    QCOMPARE(c->saveTabOrder(), 0);
    QCOMPARE(a->tabOrder(), 1);
    QCOMPARE(a->saveTabOrder(), 1);
    QCOMPARE(b->tabOrder(), 2);
    QCOMPARE(b->saveTabOrder(), 2);
    QCOMPARE(d.messages.texts(), kvx::test::strs({ u"设置成功!" }));
    QCOMPARE(d.messages.shown.first().caption, QStringLiteral("提示"));
    // applying is one step back
    d.surface->undoStack()->undo();
    // One undo restores the tab positions of the elements, here 0 to 2 for the check box and 1 to
    // 0 for the edit. The saved position is not rolled back and stays at 0.
    QCOMPARE(c->tabOrder(), 2);
    QCOMPARE(c->saveTabOrder(), 0);
    QCOMPARE(a->tabOrder(), 0);
}

void TestTabOrder::closeChangesNothing()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyEdit"), QPoint(10, 40));
    whenModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TFrmTabOrder *>(w);
        dlg->list()->setCurrentRow(1);
        // This reorders the dialog's list only. The elements get new positions on Apply, so
        // leaving through Close keeps 0 and 1 and shows no message.
        QTest::mouseClick(dlg->findChild<QToolButton *>(QStringLiteral("BtnUp")), Qt::LeftButton);
        QTest::mouseClick(
            dlg->findChild<QPushButton *>(QStringLiteral("BtnClose")), Qt::LeftButton);
    });
    d.surface->execTabOrderDialog();
    QCOMPARE(a->tabOrder(), 0);
    QCOMPARE(b->tabOrder(), 1);
    QVERIFY(d.messages.shown.isEmpty());
}

void TestTabOrder::newAndDeletedElementsKeepPositionsConsecutive()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyMoneyCell"), QPoint(10, 40));
    TMyElement *c = d.place(QStringLiteral("TMyNumCode"), QPoint(10, 100));
    QCOMPARE(QList<int>({ a->tabOrder(), b->tabOrder(), c->tabOrder() }), QList<int>({ 0, 1, 2 }));
    d.surface->deleteElement(b);
    // Removing the middle element closes the gap, so the number code drops from 2 to 1. Undo has
    // to open it again.
    QCOMPARE(QList<int>({ a->tabOrder(), c->tabOrder() }), QList<int>({ 0, 1 }));
    QCOMPARE(TabOrderModel(*d.surface).captions(), kvx::test::strs({ u"编辑1", u"号码框1" }));
    // undo puts it back at its old place in the order
    d.surface->undoStack()->undo();
    // The restored element is looked up by name, so the test does not rely on the pointer held
    // from before the deletion.
    TMyElement *back = d.model().findByName(QStringLiteral("MyMoneyCell1"));
    QCOMPARE(
        QList<int>({ a->tabOrder(), back->tabOrder(), c->tabOrder() }), QList<int>({ 0, 1, 2 }));
}

void TestTabOrder::dateElementIsAStopOfTheFillChain_data()
{
    QTest::addColumn<QStringList>("kinds"); // placed in this order
    QTest::addColumn<QList<int>>(
        "tabOrders"); // as the other writer's file gives them; empty: as placed
    QTest::addColumn<bool>("viaFile"); // written and read back for filling
    QTest::addColumn<QString>("deleted"); // deleted and brought back by undo first
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("placed between two inputs")
        << QStringList { u"TMyEdit"_qs, u"TMyDatePicker"_qs, u"TMyComboBox"_qs } << QList<int>()
        << false << QString()
        << QStringList { u"MyEdit1"_qs, u"MyDatePicker1"_qs, u"MyComboBox1"_qs };
    QTest::newRow("placed first") << QStringList { u"TMyDatePicker"_qs, u"TMyEdit"_qs,
        u"TMyCheckBox"_qs } << QList<int>()
                                  << false << QString()
                                  << QStringList { u"MyDatePicker1"_qs, u"MyEdit1"_qs,
                                         u"MyCheckBox1"_qs };
    const QStringList four { u"TMyEdit"_qs, u"TMyDatePicker"_qs, u"TMyEdit"_qs,
        u"TMyDatePicker"_qs };
    // Names are numbered per kind, so the second edit is MyEdit2 although it is the third element
    // placed.
    const QStringList placed { u"MyEdit1"_qs, u"MyDatePicker1"_qs, u"MyEdit2"_qs,
        u"MyDatePicker2"_qs };
    QTest::newRow("our own file") << four << QList<int>() << true << QString() << placed;
    // Positions are given in placing order: MyEdit1 gets 3, MyDatePicker1 2, MyEdit2 0 and
    // MyDatePicker2 1. Sorted by position, that is the chain expected here.
    QTest::newRow("the other writer's file numbers every input")
        << four << QList<int> { 3, 2, 0, 1 } << true << QString()
        << QStringList { u"MyEdit2"_qs, u"MyDatePicker2"_qs, u"MyDatePicker1"_qs, u"MyEdit1"_qs };
    QTest::newRow("an edit deleted and undone")
        << four << QList<int>() << false << u"MyEdit1"_qs << placed;
    QTest::newRow("a date deleted and undone")
        << four << QList<int>() << true << u"MyDatePicker1"_qs << placed;
}

// In fill mode Tab goes through the date elements too, in TabOrder order.
void TestTabOrder::dateElementIsAStopOfTheFillChain()
{
    QFETCH(QStringList, kinds);
    QFETCH(QList<int>, tabOrders);
    QFETCH(bool, viaFile);
    QFETCH(QString, deleted);
    QFETCH(QStringList, chain);
    Designer d;
    for (int i = 0; i < kinds.size(); ++i)
        QVERIFY(d.place(kinds.at(i), QPoint(10, 10 + 30 * i)));
    // An empty list skips this loop and leaves the positions that placing gave.
    for (int i = 0; i < tabOrders.size(); ++i)
        d.model().elements().at(i)->setTabOrder(tabOrders.at(i));
    // the dialog still lists only its own kinds
    QCOMPARE(TabOrderModel(*d.surface).captions().size(),
        kinds.size() - kinds.count(u"TMyDatePicker"_qs));
    // Deleting and undoing happens in design mode, before filling starts, so the chain is checked
    // on the restored element.
    if (!deleted.isEmpty()) {
        d.surface->deleteElement(d.model().findByName(deleted));
        d.surface->undoStack()->undo();
    }
    // Both branches end in fill mode, one by reading the serialized model back and the other by
    // switching the surface over. Elements are fetched by name only afterwards, so no pointer from
    // before the read is used.
    if (viaFile) {
        TemplateReadOptions options;
        options.forFilling = true;
        QVERIFY(d.surface->readTemplate(TemplateFile::toSections(d.model()), options).ok());
    } else {
        d.surface->setDesignMode(false);
    }

    TMyElement *first = d.model().findByName(chain.first());
    QVERIFY(first);
    d.view(first)->setFocus(Qt::TabFocusReason);
    // Focus may arrive only after events are processed, and the Tab presses below go to whichever
    // widget has it.
    QTRY_VERIFY(d.view(first)->hasFocus());
    QStringList seen { chain.first() };
    // The first stop is already recorded, so a chain of four takes three Tab presses.
    for (int i = 1; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto *v = qobject_cast<TMyElementView *>(QApplication::focusWidget());
        // Focus landing on a widget that is not an element view is recorded as a placeholder, so
        // the comparison shows at which stop the chain broke.
        seen << (v ? v->element()->name() : QStringLiteral("(not an element)"));
    }
    QCOMPARE(seen, chain);
    // the keyboard opens the calendar there
    TMyElement *date = d.model().findByName(u"MyDatePicker1"_qs);
    // The static casts rely on MyDatePicker1 being a date picker. Each data row places at least
    // one, so the name is there in every run.
    auto *view = static_cast<TMyDatePickerView *>(d.view(date));
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view->hasFocus());
    // The date is read before the calendar opens, since Right moves the selection on by one day
    // and Return accepts it and closes the popup.
    const QDate before = static_cast<TMyDatePicker *>(date)->date();
    QTest::keyClick(view, Qt::Key_F4);
    QVERIFY(view->calendar() && view->calendar()->isVisible());
    // the keys go to the calendar's own focus, as a popup's do
    QWidget *keys = view->calendar()->focusWidget();
    QVERIFY(keys);
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Return);
    QVERIFY(!view->calendar()->isVisible());
    QCOMPARE(static_cast<TMyDatePicker *>(date)->date(), before.addDays(1));
    // Closing the calendar must hand focus back to the date element, so that Tab can go on from
    // there.
    QTRY_VERIFY(view->hasFocus());
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is declared in this source file rather than in a header.
QTEST_MAIN(TestTabOrder)
#include "tst_taborder.moc"
