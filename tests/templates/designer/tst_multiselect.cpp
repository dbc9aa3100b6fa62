/*
 * Drives the template designer with simulated mouse and key events and checks how several selected
 * elements behave as one group. Each test builds its own designer fixture, mostly one with three
 * placed edits, acts on the surface or on the frame around the current element, and compares
 * selection, element bounds and undo count. The selection is an ordered list whose last entry is
 * the current element; it carries the frame and is the reference for layout commands. Undo counts
 * are read just before an action, so that only the steps of that action are measured. The frame
 * follows a selection change through the event loop, which is why many checks poll for it.
 */
#include "designfixture.h"

#include "app/systemparameters.h"
#include "templates/designer/designcommands.h"
#include "templates/file/templatesections.h"

#include <QRubberBand>
#include <QSignalSpy>
#include <QtTest>

using namespace kvx;
using kvx::test::Designer;

using Rects = QList<QRect>;

// Qt Test runs the private slots as tests in the order declared here. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row.
class TestMultiSelect : public QObject
{
    Q_OBJECT
private slots:
    void rubberBandSelectsWhatItCovers();
    void shiftClickToggles();
    void selectionApi();
    void dragMovesTheSelectionInOneStep();
    void deleteOfThreeIsOneStep_data();
    void deleteOfThreeIsOneStep();
    void layoutThroughMenu_data();
    void layoutThroughMenu();
    void layoutItemsFollowTheSelection();
    void lockedElementsStay();
    void arrowKeys_data();
    void arrowKeys();
    void nudgesInARowAreOneStep();
    void snapping_data();
    void snapping();
    void gridIsDrawn();
    void alignedTemplateIsWritten();
};

namespace {

// Three edits (120 x 20) at different places, with no frame yet.
struct ThreeEdits : Designer
{
    // These pointers are good for as long as the elements are not deleted. The delete test finds
    // the elements by name again after its undo.
    TMyElement *a, *b, *c;
    ThreeEdits()
    {
        // The order of placing matters: the delete test expects the names MyEdit1, MyEdit2 and
        // MyEdit3 to belong to a, b and c.
        a = place(QStringLiteral("TMyEdit"), QPoint(20, 20));
        b = place(QStringLiteral("TMyEdit"), QPoint(200, 60));
        c = place(QStringLiteral("TMyEdit"), QPoint(60, 150));
    }
    // The order is a, b, c whatever the selection order is, so index 0, 1 and 2 of a result can be
    // compared with a saved start.
    Rects bounds() const { return { a->bounds(), b->bounds(), c->bounds() }; }
    void shiftClick(TMyElement *e)
    {
        // The click goes to the middle of the view in the view's own coordinates, (60,10) for a
        // 120 x 20 edit.
        TMyElementView *v = view(e);
        QTest::mouseClick(
            v, Qt::LeftButton, Qt::ShiftModifier, QPoint(v->width() / 2, v->height() / 2));
        QCoreApplication::processEvents();
    }
    // a, then b and c with Shift: c is current
    void selectAll()
    {
        // Needs an empty selection on entry. A plain press on a selected element keeps the others
        // and Shift toggles, so a second call in a row would take b and c out again.
        select(a);
        shiftClick(b);
        shiftClick(c);
    }
};

} // namespace

void TestMultiSelect::rubberBandSelectsWhatItCovers()
{
    ThreeEdits d;
    // The spy has to exist before the drag, since it records only what is emitted after its
    // construction.
    QSignalSpy changed(d.surface.get(), &TCustomDesignReport::selectionChanged);
    // covers a and c whole, b only in part
    Designer::drag(d.area(), QPoint(10, 10), QPoint(250, 190));
    // The band spans x 10 to 250 and y 10 to 190. a ends at x 140 and c at x 180, both inside; b
    // runs from 200 to 320 and is cut at 250, so it stays out.
    QCOMPARE(d.surface->selection(), (QList<TMyElement *> { d.a, d.c }));
    QCOMPARE(d.surface->currentSelected(), d.c);
    QVERIFY(changed.count() > 0);
    // The null test comes first because there may be no frame yet while this polls.
    QTRY_VERIFY(d.sizer() && d.sizer()->element() == d.c);
    QCOMPARE(d.model().currentElement(), d.c);
    auto *band = d.area()->findChild<QRubberBand *>(QStringLiteral("RubberBand"));
    QVERIFY(band && !band->isVisible());

    // Shift keeps what was selected
    QWidget *top = d.area()->window();
    // The way is kept in window coordinates and mapped back for each move, so the moves aim at the
    // same spot in the window even if the area has shifted inside it. From (190,50) to (330,90)
    // the band has 10 pixels to spare on each side of b.
    const QPoint from = d.area()->mapTo(top, QPoint(190, 50)),
                 to = d.area()->mapTo(top, QPoint(330, 90));
    QTest::mousePress(d.area(), Qt::LeftButton, Qt::ShiftModifier, QPoint(190, 50));
    QTest::mouseMove(d.area(), d.area()->mapFrom(top, (from + to) / 2));
    QTest::mouseMove(d.area(), d.area()->mapFrom(top, to));
    QTest::mouseRelease(d.area(), Qt::LeftButton, Qt::ShiftModifier, QPoint(330, 90));
    QCoreApplication::processEvents();
    // The newly covered element is appended, so b is last and becomes the current one.
    QCOMPARE(d.surface->selection(), (QList<TMyElement *> { d.a, d.c, d.b }));
    QTRY_VERIFY(d.sizer() && d.sizer()->element() == d.b);

    // a click on the empty surface leaves nothing selected
    QTest::mouseClick(d.area(), Qt::LeftButton, {}, QPoint(500, 350));
    QTRY_VERIFY(!d.sizer());
    QVERIFY(d.surface->selection().isEmpty());
}

void TestMultiSelect::shiftClickToggles()
{
    ThreeEdits d;
    d.select(d.a);
    d.shiftClick(d.b);
    QCOMPARE(d.surface->selection(), (QList<TMyElement *> { d.a, d.b }));
    QCOMPARE(d.surface->currentSelected(), d.b);
    QTRY_VERIFY(d.sizer() && d.sizer()->element() == d.b);
    // the current one leaves: the one before it takes the frame
    d.shiftClick(d.b);
    QCOMPARE(d.surface->selection(), (QList<TMyElement *> { d.a }));
    QTRY_VERIFY(d.sizer() && d.sizer()->element() == d.a);
    QCOMPARE(d.model().currentElement(), d.a);
    d.shiftClick(d.a);
    QVERIFY(d.surface->selection().isEmpty());
    QTRY_VERIFY(!d.sizer());
    // a plain click selects one alone
    d.selectAll();
    QCOMPARE(d.surface->selection().size(), 3);
    // b is already selected here, so this makes it current without dropping a and c.
    d.select(d.b);
    // a press on a selected element keeps the others for a drag
    QCOMPARE(d.surface->selection().size(), 3);
    QCOMPARE(d.surface->currentSelected(), d.b);
    // Clearing first makes b an unselected element, and only then does the plain click select it
    // alone.
    QTest::mouseClick(d.area(), Qt::LeftButton, {}, QPoint(500, 350));
    d.select(d.b);
    QCOMPARE(d.surface->selection(), (QList<TMyElement *> { d.b }));
}

void TestMultiSelect::selectionApi()
{
    ThreeEdits d;
    QSignalSpy changed(d.surface.get(), &TCustomDesignReport::selectionChanged);
    // The list order is kept: a comes last and is therefore current, although it was placed before
    // c.
    d.surface->selectElements({ d.c, d.a });
    QCOMPARE(d.surface->selection(), (QList<TMyElement *> { d.c, d.a }));
    QCOMPARE(d.surface->currentSelected(), d.a);
    QCOMPARE(d.model().currentElement(), d.a);
    QTRY_VERIFY(d.sizer() && d.sizer()->element() == d.a);
    // Two elements selected in one call are reported by one signal, not one per element.
    QCOMPARE(changed.count(), 1);
    d.surface->select(d.b, true);
    QCOMPARE(d.surface->selection(), (QList<TMyElement *> { d.c, d.a, d.b }));
    QCOMPARE(d.model().currentElement(), d.b);
    // With false the element replaces the selection even though c was already part of it, unlike a
    // mouse press on a selected element.
    d.surface->select(d.c, false);
    QCOMPARE(d.surface->selection(), (QList<TMyElement *> { d.c }));
    // an element that goes leaves the selection
    d.surface->selectElements({ d.a, d.b });
    d.surface->deleteElement(d.a);
    // Only the address is compared here; the deleted element itself is not read.
    QVERIFY(!d.surface->selection().contains(d.a));
    d.surface->clearSelection();
    QVERIFY(d.surface->selection().isEmpty());
    QTRY_VERIFY(!d.sizer());
    // fill mode drops the selection
    d.surface->selectElements({ d.b, d.c });
    d.surface->setDesignMode(false);
    QVERIFY(d.surface->selection().isEmpty());
}

void TestMultiSelect::dragMovesTheSelectionInOneStep()
{
    ThreeEdits d;
    const Rects start = d.bounds();
    d.selectAll();
    const int before = d.surface->undoStack()->count();
    // The drag runs inside the frame, so it moves: (60,22) - (30,12) gives the (30,10) expected
    // below for the whole selection.
    Designer::drag(d.sizer(), QPoint(30, 12), QPoint(60, 22));
    const QPoint delta(30, 10);
    QCOMPARE(d.bounds(),
        (Rects {
            start[0].translated(delta), start[1].translated(delta), start[2].translated(delta) }));
    // The views are compared as well, since model bounds alone would not show that the widgets on
    // screen followed.
    for (TMyElement *e : { d.a, d.b, d.c })
        QCOMPARE(d.view(e)->geometry(), e->bounds());
    QCOMPARE(d.surface->undoStack()->count(), before + 1);
    d.surface->undoStack()->undo();
    QCOMPARE(d.bounds(), start);
    // The frame stands 2 pixels outside the current element on each side and has to return with
    // the undo.
    QCOMPARE(d.sizer()->geometry(), d.c->bounds().adjusted(-2, -2, 2, 2));
    d.surface->undoStack()->redo();
    QCOMPARE(d.a->bounds(), start[0].translated(delta));
    // a resize through the frame sizes the current element alone
    const Rects moved = d.bounds();
    Designer::drag(
        d.sizer(), QPoint(d.sizer()->width() - 1, 12), QPoint(d.sizer()->width() + 9, 12));
    // The drag takes the frame at its rightmost pixel and pulls it 10 to the right, so the width
    // goes from 120 to 130.
    QCOMPARE(d.c->bounds().width(), 130);
    QCOMPARE(d.a->bounds(), moved[0]);
    QCOMPARE(d.b->bounds(), moved[1]);
}

void TestMultiSelect::deleteOfThreeIsOneStep_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Delete key") << false;
    QTest::newRow("popup menu") << true;
}

void TestMultiSelect::deleteOfThreeIsOneStep()
{
    QFETCH(bool, byMenu);
    ThreeEdits d;
    const Rects start = d.bounds();
    // Both rows share this step, so key and menu are held to the same questions, results and undo
    // count.
    auto remove = [&] {
        if (byMenu) {
            d.rightClick(d.sizer(), QPoint(3, 3));
            d.trigger(QStringLiteral("删除"));
        } else {
            QTest::keyClick(d.sizer(), Qt::Key_Delete);
        }
    };
    d.selectAll();
    // The answer is queued before the action, because the question is asked while remove() runs.
    d.messages.enqueue(Answer::No);
    remove();
    QCOMPARE(d.model().elements().size(), 3);
    QCOMPARE(d.surface->selection().size(), 3);

    d.messages.enqueue(Answer::Yes);
    // Read after the refused attempt, so that the one step counted below belongs to the confirmed
    // delete.
    const int before = d.surface->undoStack()->count();
    remove();
    // asked once for all three
    QCOMPARE(d.messages.texts(), kvx::test::strs({ u"删除组件确认?", u"删除组件确认?" }));
    QVERIFY(d.model().elements().isEmpty());
    QCOMPARE(d.surface->undoStack()->count(), before + 1);
    d.surface->undoStack()->undo();
    QCOMPARE(d.model().elements().size(), 3);
    Rects back;
    // Looked up by name, so the check does not rely on the undo bringing back the same objects.
    // The names are in placing order, which makes back line up with start.
    for (const QString &name : kvx::test::strs({ u"MyEdit1", u"MyEdit2", u"MyEdit3" })) {
        TMyElement *e = d.model().findByName(name);
        QVERIFY2(e, qPrintable(name));
        QVERIFY(d.view(e));
        back << e->bounds();
    }
    QCOMPARE(back, start);
    d.surface->undoStack()->redo();
    QVERIFY(d.model().elements().isEmpty());
}

void TestMultiSelect::layoutThroughMenu_data()
{
    // a (20,20) b (200,60) c (60,150), all 120 x 20 but b, which is 60 x 40; c current
    QTest::addColumn<QString>("item");
    QTest::addColumn<Rects>("expected");
    // b differs in width and height, so that edges and centres give different results for it.
    const QRect a(20, 20, 120, 20), b(200, 60, 60, 40), c(60, 150, 120, 20);
    // c is the reference with its left edge at 60: a moves by 60 - 20 = 40 and b by 60 - 200 =
    // -140.
    QTest::newRow("left") << "左对齐" << Rects { a.translated(40, 0), b.translated(-140, 0), c };
    // The right edge of c is 60 + 120 = 180, so b with its width of 60 starts at 120.
    QTest::newRow("right") << "右对齐" << Rects { a.translated(40, 0), QRect(120, 60, 60, 40), c };
    QTest::newRow("top") << "顶端对齐"
                         << Rects { QRect(20, 150, 120, 20), QRect(200, 150, 60, 40), c };
    // The lower edge of c is 150 + 20 = 170, so b with its height of 40 starts at 130.
    QTest::newRow("bottom") << "底端对齐"
                            << Rects { QRect(20, 150, 120, 20), QRect(200, 130, 60, 40), c };
    // The centre of c is at x 60 + 60 = 120, so b starts at 120 - 30 = 90.
    QTest::newRow("horizontal centres")
        << "水平居中" << Rects { QRect(60, 20, 120, 20), QRect(90, 60, 60, 40), c };
    // The centre of c is at y 150 + 10 = 160, so b starts at 160 - 20 = 140.
    QTest::newRow("vertical centres")
        << "垂直居中" << Rects { QRect(20, 150, 120, 20), QRect(200, 140, 60, 40), c };
    QTest::newRow("same width") << "等宽" << Rects { a, QRect(200, 60, 120, 40), c };
    QTest::newRow("same height") << "等高" << Rects { a, QRect(200, 60, 60, 20), c };
    // ends a (left) and b (right); c between: free 240 - 300 = -60, gaps of -30
    QTest::newRow("distribute horizontally")
        << "水平等距" << Rects { a, b, QRect(110, 150, 120, 20) };
    // ends a (top) and c (bottom); b between: free 150 - 80 = 70, gaps of 35
    QTest::newRow("distribute vertically") << "垂直等距" << Rects { a, QRect(200, 75, 60, 40), c };
}

void TestMultiSelect::layoutThroughMenu()
{
    QFETCH(QString, item);
    QFETCH(Rects, expected);
    ThreeEdits d;
    // Has to match the b of the data table, and comes before start is taken so that the undo check
    // compares with this size.
    d.b->setBounds(QRect(200, 60, 60, 40));
    const Rects start = d.bounds();
    d.selectAll();
    const int before = d.surface->undoStack()->count();
    d.rightClick(d.sizer(), QPoint(3, 3));
    d.trigger(item);
    QCOMPARE(d.bounds(), expected);
    for (TMyElement *e : { d.a, d.b, d.c })
        QCOMPARE(d.view(e)->geometry(), e->bounds());
    QVERIFY(d.surface->isModified());
    QCOMPARE(d.surface->undoStack()->count(), before + 1);
    d.surface->undoStack()->undo();
    QCOMPARE(d.bounds(), start);
    d.surface->undoStack()->redo();
    QCOMPARE(d.bounds(), expected);
}

void TestMultiSelect::layoutItemsFollowTheSelection()
{
    ThreeEdits d;
    const QStringList align = kvx::test::strs({ u"左对齐", u"右对齐", u"顶端对齐", u"底端对齐",
        u"水平居中", u"垂直居中", u"等宽", u"等高" });
    const QStringList distribute = kvx::test::strs({ u"水平等距", u"垂直等距" });
    // Returns the enabled items in the order asked for, so the result can be compared with the
    // lists themselves.
    auto enabled = [&](const QStringList &items) {
        QStringList out;
        for (const QString &i : items)
            if (d.surface->menuAction(i)->isEnabled())
                out << i;
        return out;
    };
    d.rightClick(d.area(), QPoint(500, 350));
    QVERIFY(!d.surface->menuAction(QStringLiteral("对齐"))->isEnabled());
    // Hidden again so that the next right click opens the menu for the new selection.
    d.surface->popupMenu()->hide();

    d.select(d.a);
    d.rightClick(d.sizer(), QPoint(3, 3));
    QVERIFY(!d.surface->menuAction(QStringLiteral("对齐"))->isEnabled());
    QCOMPARE(enabled(align + distribute), QStringList {});
    d.surface->popupMenu()->hide();

    d.shiftClick(d.b);
    d.rightClick(d.sizer(), QPoint(3, 3));
    QVERIFY(d.surface->menuAction(QStringLiteral("对齐"))->isEnabled());
    // Two elements are enough to align or to match sizes; distributing needs a third one between
    // two ends.
    QCOMPARE(enabled(align + distribute), align);
    d.surface->popupMenu()->hide();

    d.shiftClick(d.c);
    d.rightClick(d.sizer(), QPoint(3, 3));
    QCOMPARE(enabled(align + distribute), align + distribute);
    d.surface->popupMenu()->hide();
}

void TestMultiSelect::lockedElementsStay()
{
    ThreeEdits d;
    d.b->setLock(true); // before any frame: the lock is b's own
    const Rects start = d.bounds();
    d.selectAll();
    d.rightClick(d.sizer(), QPoint(3, 3));
    d.trigger(QStringLiteral("左对齐"));
    // a goes from 20 to the left edge of c at 60, while the locked b stays at 200.
    QCOMPARE(d.bounds(), (Rects { QRect(60, 20, 120, 20), start[1], start[2] }));
    QTest::keyClick(d.sizer(), Qt::Key_Up);
    QCOMPARE(d.bounds(), (Rects { QRect(60, 19, 120, 20), start[1], start[2].translated(0, -1) }));
    Designer::drag(d.sizer(), QPoint(30, 12), QPoint(40, 12));
    QCOMPARE(d.b->bounds(), start[1]);
    QCOMPARE(d.a->bounds(), QRect(70, 19, 120, 20));
    // a locked reference still gives the line; it does not move itself
    d.c->setLock(true);
    // The selection is still a, b, c with c current; only the locks are exchanged before the next
    // command.
    d.b->setLock(false);
    d.rightClick(d.sizer(), QPoint(3, 3));
    d.trigger(QStringLiteral("顶端对齐"));
    // c keeps what the key and the drag did to it, (0,-1) and (10,0), so the line for the others
    // is at 149.
    QCOMPARE(d.c->bounds(), start[2].translated(10, -1));
    QCOMPARE(d.a->bounds().top(), d.c->bounds().top());
    QCOMPARE(d.b->bounds().top(), d.c->bounds().top());
}

void TestMultiSelect::arrowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("move");
    // Rows without growth spell out QSize(0, 0), since a default QSize is -1 x -1 and would shrink
    // the expected bounds. A default QPoint is (0,0).
    QTest::addColumn<QSize>("grow");
    // Taken from the conversion itself, so the rows follow it instead of fixing a pixel number.
    const int mm = MmToPixels(1);
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << QPoint(1, 0) << QSize(0, 0);
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << QPoint(0, -1) << QSize(0, 0);
    QTest::newRow("ctrl left: a millimetre")
        << int(Qt::Key_Left) << int(Qt::ControlModifier) << QPoint(-mm, 0) << QSize(0, 0);
    QTest::newRow("ctrl down: a millimetre")
        << int(Qt::Key_Down) << int(Qt::ControlModifier) << QPoint(0, mm) << QSize(0, 0);
    QTest::newRow("shift right: wider")
        << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QPoint() << QSize(1, 0);
    QTest::newRow("shift up: lower")
        << int(Qt::Key_Up) << int(Qt::ShiftModifier) << QPoint() << QSize(0, -1);
}

void TestMultiSelect::arrowKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, move);
    QFETCH(QSize, grow);
    ThreeEdits d;
    const Rects start = d.bounds();
    d.select(d.a);
    // b is left out on purpose of the check below: it has to keep its bounds while a and c change.
    d.shiftClick(d.c);
    // The keys are sent to the frame, so the test waits until it exists and has the focus.
    QTRY_VERIFY(d.sizer() && d.sizer()->hasFocus());
    QTest::keyClick(d.sizer(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    auto changed = [&](const QRect &r) { return QRect(r.topLeft() + move, r.size() + grow); };
    QCOMPARE(d.bounds(), (Rects { changed(start[0]), start[1], changed(start[2]) }));
    QCOMPARE(d.sizer()->geometry(), d.c->bounds().adjusted(-2, -2, 2, 2));
    d.surface->undoStack()->undo();
    QCOMPARE(d.bounds(), start);
}

void TestMultiSelect::nudgesInARowAreOneStep()
{
    ThreeEdits d;
    const Rects start = d.bounds();
    d.selectAll();
    const int before = d.surface->undoStack()->count();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(d.sizer(), Qt::Key_Right);
    QCOMPARE(d.a->bounds(), start[0].translated(3, 0));
    QCOMPARE(d.surface->undoStack()->count(), before + 1);
    // a resize is a step of its own
    QTest::keyClick(d.sizer(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(d.surface->undoStack()->count(), before + 2);
    // The first undo takes back the resize, the second one all three nudges together.
    d.surface->undoStack()->undo();
    d.surface->undoStack()->undo();
    QCOMPARE(d.bounds(), start);
    // another selection starts a new step
    d.surface->undoStack()->redo();
    // All three are still selected, so this press keeps them; the click on the empty surface is
    // needed before b can be selected alone.
    d.select(d.a);
    QTest::mouseClick(d.area(), Qt::LeftButton, {}, QPoint(500, 350));
    d.select(d.b);
    QTest::keyClick(d.sizer(), Qt::Key_Left);
    // The redo left the move done and the resize undone. A new step drops the undone resize and
    // adds itself, which gives before + 2 again; merged into the old move it would be before + 1.
    QCOMPARE(d.surface->undoStack()->count(), before + 2);
    d.surface->undoStack()->undo();
    QCOMPARE(d.b->bounds(), start[1].translated(3, 0));
}

void TestMultiSelect::snapping_data()
{
    QTest::addColumn<bool>("snap");
    QTest::addColumn<QPoint>("topLeft"); // of the dragged current element
    // (50,60) dragged by (30,12) gives (80,72); the nearest millimetre lines are 79 and 72
    QTest::newRow("off") << false << QPoint(80, 72);
    // Only x changes against the row above, since 72 is a millimetre line already.
    QTest::newRow("on") << true << QPoint(79, 72);
}

void TestMultiSelect::snapping()
{
    QFETCH(bool, snap);
    QFETCH(QPoint, topLeft);
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(50, 60));
    TMyElement *other = d.place(QStringLiteral("TMyEdit"), QPoint(300, 200));
    QSignalSpy grid(d.surface.get(), &TCustomDesignReport::gridChanged);
    d.surface->setSnapToGrid(snap);
    QCOMPARE(d.surface->snapToGrid(), snap);
    // Snapping is off in a new designer, so setting false changes nothing and emits nothing.
    QCOMPARE(grid.count(), snap ? 1 : 0);
    // other is selected first and e added with Shift, which makes e the current element that the
    // drag snaps.
    d.select(other);
    QTest::mouseClick(d.view(e), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    Designer::drag(d.sizer(), QPoint(30, 12), QPoint(60, 24));
    QCOMPARE(e->bounds(), QRect(topLeft, QSize(120, 20)));
    // the others keep their distance to the current one
    QCOMPARE(other->bounds().topLeft(), QPoint(300, 200) + topLeft - QPoint(50, 60));
    // a new element lands on the grid too
    TMyElement *placed = d.place(QStringLiteral("TMyLabel"), QPoint(10, 330));
    QCOMPARE(placed->bounds().topLeft(), snap ? QPoint(11, 329) : QPoint(10, 330));
}

void TestMultiSelect::gridIsDrawn()
{
    Designer d;
    // 1 mm lines drawn every 5 mm at 100 %: the first at 19 pixels, none at 10
    auto pixel = [&](int x, int y) { return d.area()->grab().toImage().pixelColor(x, y); };
    // White before the grid is shown, so a coloured pixel later on can only be laid to the grid.
    QCOMPARE(pixel(19, 200), QColor(Qt::white));
    d.surface->setGridVisible(true);
    QVERIFY(pixel(19, 200) != QColor(Qt::white));
    QVERIFY(pixel(200, 19) != QColor(Qt::white));
    QCOMPARE(pixel(10, 200), QColor(Qt::white));
    // at 200 % every other millimetre: 2 mm is 8 pixels, 16 on screen
    d.surface->setZoom(2.0);
    QVERIFY(pixel(16, 200) != QColor(Qt::white));
    d.surface->setGridStepMm(10);
    QCOMPARE(d.surface->gridStepMm(), 10.0);
    QCOMPARE(pixel(16, 200), QColor(Qt::white));
    // The line at 76 on screen is at 38 pixels unscaled, which is 10 mm; the 2 mm line at 16 is
    // gone with the wider step.
    QVERIFY(pixel(76, 200) != QColor(Qt::white));
    d.surface->setGridVisible(false);
    QCOMPARE(pixel(76, 200), QColor(Qt::white));
}

void TestMultiSelect::alignedTemplateIsWritten()
{
    ThreeEdits d;
    d.selectAll();
    d.surface->alignSelection(AlignEdge::Top);
    const QString path = d.dir.filePath(QStringLiteral("t.mf"));
    QVERIFY(d.surface->writeTemplate(path).ok());

    // A second designer reads the file, so nothing can be left over from the one that wrote it.
    Designer other;
    QVERIFY(other.surface->readTemplate(path).ok());
    for (TMyElement *e : { d.a, d.b, d.c }) {
        // The pointers in d belong to the first designer; the name is what ties an element to its
        // copy read from the file.
        TMyElement *read = other.model().findByName(e->name());
        QVERIFY(read);
        QCOMPARE(read->bounds(), e->bounds());
        // The fixed number shows that the aligned position was stored: c was the reference with
        // its top at 150.
        QCOMPARE(read->bounds().top(), 150);
    }
}

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMultiSelect)
#include "tst_multiselect.moc"
