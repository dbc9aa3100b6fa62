/*
 * Checks that the element list panel and the status bar stay in step with the design surface. Most
 * tests build a Panel, change something on one side (surface, model, row click, drop or dialog),
 * let the event loop run where the rows are rebuilt later, and then compare captions, selection or
 * undo steps on the other side. Table-driven tests get a fresh surface per data row, so no order
 * carries over from one case to the next. The status bar tests need no panel: they check the text
 * made from pixels and then the labels that follow the selection.
 */
#include "templates/designer/taborderdialog.h"
#include "templates/file/templatefile.h"
#include "tests/templates/designer/designfixture.h"
#include "workspace/windows/designstatusbar.h"
#include "workspace/windows/elementlistpanel.h"

#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

using namespace kvx;
using kvx::test::Designer;
using kvx::test::strs;

namespace {

QStringList captions(const QList<TMyElement *> &elements)
{
    QStringList out;
    for (const TMyElement *e : elements)
        out << (e ? e->compCaption() : QStringLiteral("<none>"));
    return out;
}

// A surface with three edits, a drop-down, a label and a date, and the panel beside it.
struct Panel
{
    // Declared before the panel on purpose: members are destroyed in reverse order, so the panel
    // goes before the surface it was built on.
    Designer d;
    std::unique_ptr<ElementListPanel> panel;

    Panel()
    {
        // The order of these calls fixes both the creation order and the tab positions the tests
        // count on: the edits get 0, 1 and 3, the drop-down 2. The label and the date stand in
        // between and take no number.
        d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
        d.place(QStringLiteral("TMyLabel"), QPoint(10, 40));
        d.place(QStringLiteral("TMyEdit"), QPoint(10, 70));
        d.place(QStringLiteral("TMyDatePicker"), QPoint(10, 100));
        d.place(QStringLiteral("TMyComboBox"), QPoint(10, 130));
        d.place(QStringLiteral("TMyEdit"), QPoint(10, 160));
        panel = std::make_unique<ElementListPanel>(*d.surface);
        panel->resize(320, 400);
        // Clicks and drops aim at visualItemRect, so the tree has to be shown and laid out before
        // a test asks for a row's place.
        panel->show();
        QCoreApplication::processEvents();
    }
    TMyElement *element(const QString &caption) { return d.model().findByCaption(caption); }
    QTreeWidget *tree() { return panel->tree(); }
    // Rows are listed anew a moment after a change.
    void settle()
    {
        // The second pass gives work that was queued during the first a chance to run before the
        // test looks at the rows.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // A failing QVERIFY returns from this helper, not from the test that called it; the failure is
    // recorded and the caller goes on.
    void clickRow(TMyElement *e, Qt::KeyboardModifiers mods = {})
    {
        QTreeWidgetItem *item = panel->itemOf(e);
        QVERIFY(item);
        // visualItemRect is in viewport coordinates, so the click must go to the viewport and not
        // to the tree itself.
        QTest::mouseClick(
            tree()->viewport(), Qt::LeftButton, mods, tree()->visualItemRect(item).center());
        QCoreApplication::processEvents();
    }
    // The row `dragged` dropped onto the upper or lower half of `onto`.
    bool drop(TMyElement *dragged, QTreeWidgetItem *onto, bool upperHalf)
    {
        // dropAt is given a position and nothing else, so the dragged row has to be made the
        // current one first.
        tree()->setCurrentItem(panel->itemOf(dragged));
        const QRect r = tree()->visualItemRect(onto);
        // Two pixels inside the edge keeps the point on this row and clearly in one half, away
        // from the neighbouring row.
        const bool taken
            = panel->dropAt(QPoint(r.center().x(), upperHalf ? r.top() + 2 : r.bottom() - 2));
        settle();
        return taken;
    }
};

} // namespace

class TestElementListPanel : public QObject
{
    Q_OBJECT
private slots:
    void listsTabStopsInTabOrderThenTheOthers();
    void rowsFollowAddDeleteRenameAndUndo();
    void rowsAndSurfaceSelectEachOther();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs the test once
    // per row added there. Renaming one of the two breaks the pair.
    void moveTabStop_data();
    void moveTabStop();
    void moveIsOneUndoStepAndReachesTheFile();
    void dropOnARowMovesTheTabStop_data();
    void dropOnARowMovesTheTabStop();
    void followsTheTabOrderDialog();
    void statusTextInMillimetres_data();
    void statusTextInMillimetres();
    void statusBarFollowsTheSelection();
};

void TestElementListPanel::listsTabStopsInTabOrderThenTheOthers()
{
    Panel p;
    QCOMPARE(captions(p.panel->tabStops()), strs({ u"编辑1", u"编辑2", u"下拉框1", u"编辑3" }));
    // apart from the stops, in creation order: the date has no numbered position
    QCOMPARE(captions(p.panel->others()), strs({ u"标签1", u"日期1" }));
    QTreeWidgetItem *row = p.panel->itemOf(p.element(QStringLiteral("下拉框1")));
    QVERIFY(row);
    QCOMPARE(row->parent(), p.panel->tabStopGroup());
    // The columns are caption, kind and component name. The kind is the caption without its
    // number; the name has a count of its own, here 1 for the first drop-down.
    QCOMPARE(row->text(0), QStringLiteral("下拉框1"));
    QCOMPARE(row->text(1), QStringLiteral("下拉框"));
    QCOMPARE(row->text(2), QStringLiteral("MyComboBox1"));
    // only the stops can be dragged
    QVERIFY(row->flags() & Qt::ItemIsDragEnabled);
    QVERIFY(
        !(p.panel->itemOf(p.element(QStringLiteral("标签1")))->flags() & Qt::ItemIsDragEnabled));

    // the order is the tab order, not the creation order
    p.element(QStringLiteral("编辑1"))->setTabOrder(3);
    // Until this call two edits hold 3. Afterwards the positions are 编辑1 = 3, 编辑2 = 1, 下拉框1 = 2
    // and 编辑3 = 0, distinct again, and the list is read only then.
    p.element(QStringLiteral("编辑3"))->setTabOrder(0);
    p.settle();
    QCOMPARE(captions(p.panel->tabStops()), strs({ u"编辑3", u"编辑2", u"下拉框1", u"编辑1" }));
}

void TestElementListPanel::rowsFollowAddDeleteRenameAndUndo()
{
    Panel p;
    // added: a stop at the end of the tab order, another kind among the others
    p.d.place(QStringLiteral("TMyCheckBox"), QPoint(300, 10));
    p.d.place(QStringLiteral("TMyRect"), QPoint(300, 60));
    p.settle();
    QCOMPARE(captions(p.panel->tabStops()),
        strs({ u"编辑1", u"编辑2", u"下拉框1", u"编辑3", u"选定1" }));
    QCOMPARE(captions(p.panel->others()), strs({ u"标签1", u"日期1", u"矩形1" }));

    // renamed through the property window's way
    TMyElement *second = p.element(QStringLiteral("编辑2"));
    // The pointer is kept from here on, because a search for the old caption finds nothing once
    // the rename is done.
    QVERIFY(
        p.d.surface
            ->setElementProperty(second, QStringLiteral("CompCaption"), QStringLiteral("收款人"))
            .ok());
    p.settle();
    QCOMPARE(p.panel->itemOf(second)->text(0), QStringLiteral("收款人"));
    // Set on the element itself, not through the surface, and the row has to follow this way too.
    second->setName(QStringLiteral("Payee"));
    p.settle();
    QCOMPARE(p.panel->itemOf(second)->text(2), QStringLiteral("Payee"));

    // deleted: the row goes at once, before the element is freed
    p.d.surface->deleteElement(second);
    QCOMPARE(captions(p.panel->tabStops()), strs({ u"编辑1", u"下拉框1", u"编辑3", u"选定1" }));
    // The listing that comes later must agree with the immediate removal and not bring the deleted
    // row back.
    p.settle();
    QCOMPARE(captions(p.panel->tabStops()), strs({ u"编辑1", u"下拉框1", u"编辑3", u"选定1" }));
    p.d.surface->deleteElement(p.element(QStringLiteral("标签1")));
    p.settle();
    QCOMPARE(captions(p.panel->others()), strs({ u"日期1", u"矩形1" }));

    // undone, both come back where they were
    p.d.surface->undoStack()->undo();
    // Two steps for two deletions. The rename is older than both and stays, so the row that
    // returns reads 收款人, in its former place between 编辑1 and 下拉框1.
    p.d.surface->undoStack()->undo();
    p.settle();
    QCOMPARE(captions(p.panel->tabStops()),
        strs({ u"编辑1", u"收款人", u"下拉框1", u"编辑3", u"选定1" }));
    QCOMPARE(captions(p.panel->others()), strs({ u"标签1", u"日期1", u"矩形1" }));

    // a template read lists the new elements only
    const TemplateSections file = TemplateFile::toSections(p.d.model());
    // The sections were taken before this, so they still hold the eight elements that are read
    // back below.
    p.d.model().clearElements();
    p.settle();
    QVERIFY(p.panel->tabStops().isEmpty());
    QVERIFY(p.panel->others().isEmpty());
    QVERIFY(p.d.surface->readTemplate(file).ok());
    p.settle();
    // Three edits, the drop-down and the check box; the three others are label, date and
    // rectangle. Rows left over from the cleared elements would raise these counts.
    QCOMPARE(p.panel->tabStops().size(), 5);
    QCOMPARE(p.panel->others().size(), 3);
}

void TestElementListPanel::rowsAndSurfaceSelectEachOther()
{
    Panel p;
    TMyElement *combo = p.element(QStringLiteral("下拉框1"));
    TMyElement *label = p.element(QStringLiteral("标签1"));
    TMyElement *edit = p.element(QStringLiteral("编辑1"));

    // a click on a row selects the element on the surface, with its frame
    p.clickRow(combo);
    QCOMPARE(p.d.surface->selection(), QList<TMyElement *>({ combo }));
    QCOMPARE(p.d.model().currentElement(), combo);
    QVERIFY(p.d.sizer());
    // Ctrl+click adds one, and the one clicked last is current
    p.clickRow(label, Qt::ControlModifier);
    // Both checks are needed: the count shows that nothing else came in, the next line that the
    // first element was not replaced.
    QCOMPARE(p.d.surface->selection().size(), 2);
    QVERIFY(p.d.surface->isSelected(combo));
    QCOMPARE(p.d.surface->currentSelected(), label);
    // a plain click picks one again
    p.clickRow(edit);
    QCOMPARE(p.d.surface->selection(), QList<TMyElement *>({ edit }));

    // what the surface selects, the rows show
    p.d.select(combo);
    QVERIFY(p.panel->itemOf(combo)->isSelected());
    QVERIFY(!p.panel->itemOf(edit)->isSelected());
    // The current row has to move along with the highlight; the two are separate states in a
    // QTreeWidget.
    QCOMPARE(p.tree()->currentItem(), p.panel->itemOf(combo));
    // This replaces the selection, so the drop-down chosen just before has to lose its highlight
    // as well.
    p.d.surface->selectElements({ edit, label });
    QVERIFY(p.panel->itemOf(edit)->isSelected());
    QVERIFY(p.panel->itemOf(label)->isSelected());
    QVERIFY(!p.panel->itemOf(combo)->isSelected());
    p.d.surface->clearSelection();
    QVERIFY(p.tree()->selectedItems().isEmpty());
    // a group heading selects nothing
    p.clickRow(edit);
    // Something must be selected first, or the empty selection after the click on the heading
    // would prove nothing.
    QCOMPARE(p.d.surface->selection().size(), 1);
    QTest::mouseClick(p.tree()->viewport(), Qt::LeftButton, {},
        p.tree()->visualItemRect(p.panel->otherGroup()).center());
    QVERIFY(p.d.surface->selection().isEmpty());
}

// Each row starts from 编辑1, 编辑2, 下拉框1, 编辑3. The position is the place in the finished order,
// counted after the element is taken out: 编辑2 to 2 leaves 编辑1, 下拉框1, 编辑3 and goes in before 编辑3.
void TestElementListPanel::moveTabStop_data()
{
    QTest::addColumn<QString>("moved");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("to the front") << "编辑3" << 0 << true
                                  << strs({ u"编辑3", u"编辑1", u"编辑2", u"下拉框1" });
    QTest::newRow("to the end") << "编辑1" << 3 << true
                                << strs({ u"编辑2", u"下拉框1", u"编辑3", u"编辑1" });
    QTest::newRow("one back") << "编辑2" << 2 << true
                              << strs({ u"编辑1", u"下拉框1", u"编辑2", u"编辑3" });
    QTest::newRow("beyond the end: last")
        << "编辑1" << 99 << true << strs({ u"编辑2", u"下拉框1", u"编辑3", u"编辑1" });
    // Asking for the place it already has counts as no move: false is returned, and neither the
    // modified flag nor the undo stack may change.
    QTest::newRow("where it is") << "下拉框1" << 2 << false
                                 << strs({ u"编辑1", u"编辑2", u"下拉框1", u"编辑3" });
    QTest::newRow("no tab position")
        << "日期1" << 0 << false << strs({ u"编辑1", u"编辑2", u"下拉框1", u"编辑3" });
}

void TestElementListPanel::moveTabStop()
{
    QFETCH(QString, moved);
    QFETCH(int, position);
    QFETCH(bool, moves);
    QFETCH(QStringList, order);
    Panel p;
    // Placing the elements came before, so the flag is cleared here to show the effect of the move
    // alone. The undo count is taken as a difference for the same reason.
    p.d.surface->setModified(false);
    const int steps = p.d.surface->undoStack()->count();
    QCOMPARE(p.panel->moveTabStop(p.element(moved), position), moves);
    // Read without settle: the new order must be there as soon as the call returns.
    QCOMPARE(captions(p.panel->tabStops()), order);
    QCOMPARE(p.d.surface->isModified(), moves);
    QCOMPARE(p.d.surface->undoStack()->count(), steps + (moves ? 1 : 0));
    // the positions are consecutive; a move sets the fill order (SaveTabOrder) too
    for (int i = 0; i < order.size(); ++i) {
        TMyElement *e = p.element(order.at(i));
        QCOMPARE(e->tabOrder(), i);
        // A refused move leaves the fill order as it was, and this test makes no claim about what
        // that is.
        if (moves)
            QCOMPARE(e->saveTabOrder(), i);
    }
}

void TestElementListPanel::moveIsOneUndoStepAndReachesTheFile()
{
    Panel p;
    const QStringList before = captions(p.panel->tabStops());
    TMyElement *third = p.element(QStringLiteral("编辑3"));
    // Remembered and not assumed to be 3: the fill order is a number of its own and need not equal
    // the tab order before a move.
    const int savedBefore = third->saveTabOrder();
    QVERIFY(p.panel->moveTabStop(p.element(QStringLiteral("编辑3")), 0));
    const QStringList after = strs({ u"编辑3", u"编辑1", u"编辑2", u"下拉框1" });
    QCOMPARE(captions(p.panel->tabStops()), after);

    // the file written holds the new numbers
    const QString path = p.d.dir.filePath(QStringLiteral("moved.mf"));
    QVERIFY(p.d.surface->writeTemplate(path).ok());
    // A second, empty model, so the numbers checked below can come from the file alone.
    SurfaceModel read;
    QVERIFY(TemplateFile::read(read, path).ok());
    for (int i = 0; i < after.size(); ++i) {
        const TMyElement *e = read.findByCaption(after.at(i));
        QVERIFY2(e, qPrintable(after.at(i)));
        QCOMPARE(e->tabOrder(), i);
        QCOMPARE(e->saveTabOrder(), i);
    }

    // one undo puts it back, redo moves it again
    p.d.surface->undoStack()->undo();
    p.settle();
    QCOMPARE(captions(p.panel->tabStops()), before);
    QCOMPARE(third->tabOrder(), 3);
    // The undo has to restore both numbers, though the move set them to the same value.
    QCOMPARE(third->saveTabOrder(), savedBefore);
    p.d.surface->undoStack()->redo();
    p.settle();
    QCOMPARE(captions(p.panel->tabStops()), after);
}

void TestElementListPanel::dropOnARowMovesTheTabStop_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("onto"); // a row's caption, or a group
    QTest::addColumn<bool>("upperHalf");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("order");
    const QStringList unchanged = strs({ u"编辑1", u"编辑2", u"下拉框1", u"编辑3" });
    // Takes UTF-16 literals so that the rows below stay short; the conversion to QString, which
    // the columns need, happens here once.
    const auto row = [](const char *name, const char16_t *dragged, const char16_t *onto, bool upper,
                         bool taken, const QStringList &order) {
        QTest::newRow(name) << QString::fromUtf16(dragged) << QString::fromUtf16(onto) << upper
                            << taken << order;
    };
    // The lower half of row 2 means the gap at 3. Taking 编辑1 out from above moves that gap up by
    // one, so it ends at position 2.
    row("first below the third", u"编辑1", u"下拉框1", false, true,
        strs({ u"编辑2", u"下拉框1", u"编辑1", u"编辑3" }));
    row("last above the first", u"编辑3", u"编辑1", true, true,
        strs({ u"编辑3", u"编辑1", u"编辑2", u"下拉框1" }));
    row("below the last", u"编辑2", u"编辑3", false, true,
        strs({ u"编辑1", u"下拉框1", u"编辑3", u"编辑2" }));
    // The gap above 编辑2 is 1, and 0 once 编辑1 is taken out, which is where it was. The drop still
    // counts as taken, unlike the refused ones below.
    row("above the next: stays", u"编辑1", u"编辑2", true, true, unchanged);
    // The heading has no rows above or below to choose between; here even its lower half puts the
    // element at the front.
    row("onto the group heading: first", u"下拉框1", u"Tab 顺序", false, true,
        strs({ u"下拉框1", u"编辑1", u"编辑2", u"编辑3" }));
    row("among the others: nothing", u"编辑1", u"日期1", false, false, unchanged);
    row("a row of the others dragged", u"标签1", u"编辑1", true, false, unchanged);
}

void TestElementListPanel::dropOnARowMovesTheTabStop()
{
    QFETCH(QString, dragged);
    QFETCH(QString, onto);
    QFETCH(bool, upperHalf);
    QFETCH(bool, taken);
    QFETCH(QStringList, order);
    Panel p;
    // A heading belongs to no element, so it is told apart by its text before the caption is
    // looked up in the model.
    QTreeWidgetItem *target = onto == p.panel->tabStopGroup()->text(0)
        ? p.panel->tabStopGroup()
        : p.panel->itemOf(p.element(onto));
    QVERIFY(target);
    QCOMPARE(p.drop(p.element(dragged), target, upperHalf), taken);
    QCOMPARE(captions(p.panel->tabStops()), order);
    // the rows are the elements still, none lost or doubled by the view
    QCOMPARE(p.panel->tabStops().size() + p.panel->others().size(),
        int(p.d.model().allElements().size()));
}

void TestElementListPanel::followsTheTabOrderDialog()
{
    Panel p;
    TabOrderModel dialog(*p.d.surface);
    // moveDown returns the row's new place, which feeds the outer call: 编辑1 goes from 0 to 1 and
    // then to 2.
    dialog.moveDown(dialog.moveDown(0));
    dialog.apply();
    p.settle();
    QCOMPARE(captions(p.panel->tabStops()), strs({ u"编辑2", u"下拉框1", u"编辑1", u"编辑3" }));
}

void TestElementListPanel::statusTextInMillimetres_data()
{
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("ppi");
    QTest::addColumn<QString>("text");
    // mm = pixels * 25.38 / ppi, one decimal
    QTest::newRow("at the corner")
        << QRect(0, 0, 96, 19) << 96 << "X: 0.0 mm  Y: 0.0 mm  宽: 25.4 mm  高: 5.0 mm";
    // 378 pixels: 99.9 mm (25.4 to the inch would give 100.0)
    QTest::newRow("a wide one") << QRect(38, 170, 378, 30) << 96
                                << "X: 10.0 mm  Y: 44.9 mm  宽: 99.9 mm  高: 7.9 mm";
    // At 120 to the inch a pixel is 0.2115 mm: 120 pixels give 25.38, shown as 25.4, 240 give
    // 50.76 and 12 give 2.538.
    QTest::newRow("another screen")
        << QRect(120, 120, 240, 12) << 120 << "X: 25.4 mm  Y: 25.4 mm  宽: 50.8 mm  高: 2.5 mm";
}

void TestElementListPanel::statusTextInMillimetres()
{
    QFETCH(QRect, bounds);
    QFETCH(int, ppi);
    QFETCH(QString, text);
    QCOMPARE(DesignStatusBar::elementText(bounds, ppi), text);
    // The pointer shares the X and Y part with the element text, so the expected value is cut off
    // just before the width.
    QCOMPARE(DesignStatusBar::pointerText(bounds.topLeft(), ppi),
        QStringLiteral("指针 ") + text.left(text.indexOf(QStringLiteral("  宽"))));
}

void TestElementListPanel::statusBarFollowsTheSelection()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyEdit"), QPoint(10, 60));
    QVERIFY(a && b);
    a->setBounds(QRect(38, 170, 378, 30));
    // The resolution is passed in, which keeps the expected millimetres independent of the screen
    // the test runs on.
    DesignStatusBar bar(*d.surface, 96);
    d.surface->clearSelection();
    QVERIFY(bar.elementLabel()->text().isEmpty());

    d.select(a);
    QCOMPARE(bar.elementLabel()->text(),
        QStringLiteral("X: 10.0 mm  Y: 44.9 mm  宽: 99.9 mm  高: 7.9 mm"));
    // The count appears from two selected elements on; with one, its place says enough and this
    // label stays empty.
    QVERIFY(bar.selectionLabel()->text().isEmpty());
    // moved by a key or a drag, the text follows at once
    d.surface->nudgeSelection(QPoint(0, 4), false);
    // Y went from 170 to 174 pixels: 174 * 25.38 / 96 = 46.0. The other three values must not
    // change.
    QCOMPARE(bar.elementLabel()->text(),
        QStringLiteral("X: 10.0 mm  Y: 46.0 mm  宽: 99.9 mm  高: 7.9 mm"));

    // two selected: the count, and the current one's place
    d.surface->select(b, true);
    QCOMPARE(bar.selectionLabel()->text(), QStringLiteral("已选 2 个组件"));
    QCOMPARE(bar.elementLabel()->text(), DesignStatusBar::elementText(b->bounds(), 96));
    d.surface->select(a, false);
    QVERIFY(bar.selectionLabel()->text().isEmpty());

    // 189 * 25.38 / 96 = 49.97, shown as 50.0.
    bar.setPointer(QPoint(189, 0));
    QCOMPARE(bar.pointerLabel()->text(), QStringLiteral("指针 X: 50.0 mm  Y: 0.0 mm"));
    // No position at all is different from the point 0, 0: the label is emptied and shows no
    // zeros.
    bar.setPointer(std::nullopt);
    QVERIFY(bar.pointerLabel()->text().isEmpty());
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestElementListPanel)
#include "tst_elementlistpanel.moc"
