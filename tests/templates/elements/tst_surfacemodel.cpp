/*
 * Checks the design surface: how it names and lists elements, keeps caption references in step,
 * selects elements and resizes them with a frame. SurfaceModel creates the elements and holds the
 * current one; selecting in design mode puts a SizerModel around it, two pixels larger on each
 * side. A drag goes through press, dragTo and release on that frame, and the element's bounds
 * follow. The zone tests build a SizerModel directly on a line without a surface. Elements refer
 * to each other by caption text, which is why renaming and deleting must also touch the others.
 */
#include "common/ui/recordingmessages.h"
#include "templates/elements/sizermodel.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmyline.h"
#include "templates/elements/tmymoneycell.h"

#include <QTest>

using namespace kvx;
using Action = SizerModel::Action;

class TestSurfaceModel : public QObject
{
    Q_OBJECT
private slots:
    void defaultNamesSkipClashes();
    void countersPerKind();
    void renameCaption();
    void deleteClearsReferences();
    void unlistedUntilRebuilt();
    void selectionFrameOnlyInDesignMode();
    void lockFollowsToFrame();
    void zones();
    void hitTestPriority_data();
    void hitTestPriority();
    void dragResizesAndElementFollows_data();
    void dragResizesAndElementFollows();
    void lineWidthAndColour();
};

void TestSurfaceModel::defaultNamesSkipClashes()
{
    SurfaceModel s;
    QStringList names, captions;
    for (int i = 0; i < 3; ++i) {
        TMyElement *e = s.createElement(ElementKind::Edit);
        names << e->name();
        captions << e->compCaption();
    }
    QCOMPARE(names, (QStringList { u"MyEdit1"_qs, u"MyEdit2"_qs, u"MyEdit3"_qs }));
    QCOMPARE(captions, (QStringList { u"编辑1"_qs, u"编辑2"_qs, u"编辑3"_qs }));

    SurfaceModel t;
    TMyElement *first = t.createElement(ElementKind::Edit);
    TMyElement *other = t.createElement(ElementKind::Label);
    other->setName(u"myedit2"_qs); // any letter case clashes
    // The counter stands at 2, but the label already holds that name in lower case, so the edit
    // moves on to 3. Its caption takes the same number, although no 编辑2 exists.
    TMyElement *second = t.createElement(ElementKind::Edit);
    QCOMPARE(first->name(), u"MyEdit1"_qs);
    QCOMPARE(second->name(), u"MyEdit3"_qs);
    QCOMPARE(second->compCaption(), u"编辑3"_qs);
    QCOMPARE(second->bounds(), QRect(0, 0, 120, 20));
}

void TestSurfaceModel::countersPerKind()
{
    SurfaceModel s;
    s.createElement(ElementKind::Edit);
    s.createElement(ElementKind::Edit);
    // The label gets number 1 after two edits, since each kind counts on its own.
    TMyElement *label = s.createElement(ElementKind::Label, QPoint(30, 40));
    QCOMPARE(label->name(), u"MyLabel1"_qs);
    QCOMPARE(label->compCaption(), u"标签1"_qs);
    QCOMPARE(label->bounds().topLeft(), QPoint(30, 40));
    QCOMPARE(s.counter(ElementKind::Edit), 2);
    QCOMPARE(s.counter(ElementKind::ComboBox), 0);
    // An unknown class name gives a null pointer, so callers have to check the result.
    QVERIFY(!s.createElement(u"TMyUnknown"));
}

void TestSurfaceModel::renameCaption()
{
    // Declared before the surface and therefore destroyed after it, so the pointer handed over
    // below stays valid for the surface's whole life.
    RecordingMessages msgs;
    SurfaceModel s;
    s.setMessages(&msgs);
    auto *edit1 = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *edit2 = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *combo = static_cast<TMyComboBox *>(s.createElement(ElementKind::ComboBox));
    auto *cell = static_cast<TMyMoneyCell *>(s.createElement(ElementKind::MoneyCell));
    // Three elements of different classes now point at edit1 by its caption; the rename has to
    // change the text in each of them.
    edit2->setCommitCtl(u"编辑1"_qs);
    combo->setCommitCtl(u"编辑1"_qs);
    cell->setCommitCtl(u"编辑1"_qs);
    edit1->setCommitMoneyCell(cell->compCaption());

    QVERIFY(s.renameCaption(edit1, u"金额"_qs).ok());
    QCOMPARE(edit2->commitCtl(), u"金额"_qs);
    QCOMPARE(combo->commitCtl(), u"金额"_qs);
    QCOMPARE(cell->commitCtl(), u"金额"_qs);
    // The renamed edit keeps its place in the list.
    QCOMPARE(s.editCaptions(), (QStringList { u"金额"_qs, u"编辑2"_qs }));
    QCOMPARE(s.findByCaption(u"金额"), edit1);

    // taken by another element, compared without letter case as the list does
    edit2->setCompCaption(u"Total"_qs);
    // A refused rename changes nothing and shows one message.
    QVERIFY(!s.renameCaption(edit1, u"TOTAL"_qs).ok());
    QCOMPARE(edit1->compCaption(), u"金额"_qs);
    QCOMPARE(msgs.shown.size(), 1);
    QCOMPARE(msgs.shown.first().caption, u"提示"_qs);
    QCOMPARE(msgs.shown.first().text, u"重复的组件名，请重新输入"_qs);
    // its own caption in another case is fine
    QVERIFY(s.renameCaption(edit1, u"金额"_qs).ok());
    // Looking up by caption ignores letter case too: total finds Total.
    QCOMPARE(s.findByCaption(u"total"), edit2);
}

void TestSurfaceModel::deleteClearsReferences()
{
    SurfaceModel s;
    auto *edit = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *cell = s.createElement(ElementKind::MoneyCell);
    // Both reference fields name the same cell, so the deletion has to clear each one.
    edit->setCommitMoneyCell(cell->compCaption());
    edit->setCommitMoneyCell2(cell->compCaption());
    // Selected first, so that the deletion must also drop the current element and its frame.
    s.select(cell);
    QVERIFY(s.currentSizer());
    s.deleteElement(cell);
    QCOMPARE(edit->commitMoneyCell(), QString());
    QCOMPARE(edit->commitMoneyCell2(), QString());
    QVERIFY(!s.currentElement());
    QVERIFY(!s.currentSizer());
    QVERIFY(s.moneyCellCaptions().isEmpty());
    s.clearElements();
    QVERIFY(s.allElements().isEmpty());
}

void TestSurfaceModel::unlistedUntilRebuilt()
{
    SurfaceModel s;
    // The last argument keeps the element out of the caption lists until rebuildLists runs.
    TMyElement *e = s.createElement(u"TMyEdit", QPoint(), false);
    QVERIFY(e);
    QVERIFY(!s.findByCaption(e->compCaption()));
    // an unlisted element still takes its name from the counter and blocks the name
    QCOMPARE(s.createElement(ElementKind::Edit, QPoint(), false)->name(), u"MyEdit2"_qs);
    s.rebuildLists();
    QCOMPARE(s.elements().size(), 2);
    QCOMPARE(s.findByCaption(u"编辑1"), e);
}

void TestSurfaceModel::selectionFrameOnlyInDesignMode()
{
    SurfaceModel s;
    TMyElement *e = s.createElement(ElementKind::Edit, QPoint(10, 20));
    // In design mode the right button selects as well.
    e->mousePressed(Qt::RightButton);
    QCOMPARE(s.currentElement(), e);
    QVERIFY(s.currentSizer());
    // The element is 120 x 20 at 10,20; two pixels more on each side give 124 x 24 at 8,18.
    QCOMPARE(s.currentSizer()->frameBounds(), QRect(8, 18, 124, 24));
    // Without this the frame from the first press would still be there, and the check below could
    // not tell whether the second press made one.
    s.dropSizer();

    s.setJustPrintAll(true);
    e->mousePressed(Qt::LeftButton);
    // The element still becomes the current one; only the frame is left out.
    QCOMPARE(s.currentElement(), e);
    QVERIFY(!s.currentSizer());

    // combo box in fill mode: a left press drops down, a right press does nothing
    TMyElement *combo = s.createElement(ElementKind::ComboBox);
    combo->setJustPrint(true);
    QVERIFY(combo->mousePressed(Qt::LeftButton));
    QVERIFY(!combo->mousePressed(Qt::RightButton));
    // This combo box was made after setJustPrintAll, and clearing its own flag is enough to bring
    // back design behaviour: the press returns false, selects it and gives it a frame.
    combo->setJustPrint(false);
    QVERIFY(!combo->mousePressed(Qt::LeftButton));
    QCOMPARE(s.currentElement(), combo);
    QVERIFY(s.currentSizer());
}

void TestSurfaceModel::lockFollowsToFrame()
{
    SurfaceModel s;
    TMyElement *e = s.createElement(ElementKind::Rect, QPoint(50, 50));
    e->setLock(true);
    s.select(e);
    SizerModel *f = s.currentSizer();
    QVERIFY(f->locked());
    QCOMPARE(f->zoneAt(QPoint(0, 0)), 0);
    // Press and drag use surface coordinates. On a locked frame this 20-pixel move must leave the
    // element where it was.
    f->press(QPoint(70, 70));
    f->dragTo(QPoint(90, 90));
    f->release();
    QCOMPARE(e->bounds(), QRect(50, 50, 65, 65));
    // The lock is lifted while the frame is showing, and the same frame object must react at once.
    e->setLock(false);
    QVERIFY(!f->locked());
    QCOMPARE(f->zoneAt(QPoint(0, 0)), 12);

    // Locking another element leaves the current one's frame alone.
    TMyElement *other = s.createElement(ElementKind::Rect, QPoint(200, 50));
    s.select(e);
    other->setLock(true);
    QVERIFY(other->lock());
    QVERIFY(!s.currentSizer()->locked());
}

void TestSurfaceModel::zones()
{
    TMyLine dummy(nullptr);
    dummy.setBounds(QRect(2, 2, 96, 46)); // frame 100 x 50
    SizerModel f(&dummy, false);
    const auto z = f.zones();
    // Zones are numbered from 1 in this order, clockwise from the top left. Each corner has two
    // strips, 5 x 2 and 2 x 5, and each edge one in the middle: (100 - 5) / 2 = 47 across and (50
    // - 5) / 2 = 22 down, rounded down.
    const QRect expected[12] = { { 0, 0, 5, 2 }, { 47, 0, 5, 2 }, { 95, 0, 5, 2 }, { 98, 0, 2, 5 },
        { 98, 22, 2, 5 }, { 98, 45, 2, 5 }, { 95, 48, 5, 2 }, { 47, 48, 5, 2 }, { 0, 48, 5, 2 },
        { 0, 45, 2, 5 }, { 0, 22, 2, 5 }, { 0, 0, 2, 5 } };
    for (int i = 0; i < 12; ++i)
        QCOMPARE(z[i], expected[i]);
}

void TestSurfaceModel::hitTestPriority_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("action");
    // Point 1,1 lies in zone 1 and in zone 12, and the higher number wins. The action is passed as
    // an int, so the enum needs no registration as a meta type.
    QTest::newRow("top-left corner, zone 12 over 1")
        << QSize(100, 50) << QPoint(1, 1) << 12 << int(Action::TopLeft);
    // At x = 4 the point is outside the two-pixel width of zone 12, so zone 1 is left.
    QTest::newRow("top corner row") << QSize(100, 50) << QPoint(4, 1) << 1 << int(Action::TopLeft);
    QTest::newRow("top edge") << QSize(100, 50) << QPoint(50, 0) << 2 << int(Action::Top);
    QTest::newRow("right edge") << QSize(100, 50) << QPoint(99, 25) << 5 << int(Action::Right);
    QTest::newRow("bottom edge") << QSize(100, 50) << QPoint(50, 49) << 8 << int(Action::Bottom);
    QTest::newRow("bottom-left, zone 10 over 9")
        << QSize(100, 50) << QPoint(1, 49) << 10 << int(Action::BottomLeft);
    QTest::newRow("inside moves") << QSize(100, 50) << QPoint(50, 25) << 0 << int(Action::Move);
    // Zone 0 is reported both inside and outside; only the action tells the two apart.
    QTest::newRow("outside") << QSize(100, 50) << QPoint(150, 25) << 0 << int(Action::None);
    // on a 10 x 5 frame the zones overlap: the later one decides
    QTest::newRow("small frame: zone 12 over the left edge")
        << QSize(10, 5) << QPoint(0, 2) << 12 << int(Action::TopLeft);
    // Zone 8 covers x 2 to 6 and zone 7 covers x 5 to 9, both on rows 3 and 4, so 6,4 lies in
    // both.
    QTest::newRow("small frame: bottom edge over zone 7")
        << QSize(10, 5) << QPoint(6, 4) << 8 << int(Action::Bottom);
    // Zone 9 covers x 0 to 4 on the same rows and so shares 4,4 with zone 8.
    QTest::newRow("small frame: zone 9 over the bottom edge")
        << QSize(10, 5) << QPoint(4, 4) << 9 << int(Action::BottomLeft);
}

void TestSurfaceModel::hitTestPriority()
{
    QFETCH(QSize, frame);
    QFETCH(QPoint, at);
    QFETCH(int, zone);
    QFETCH(int, action);
    TMyLine dummy(nullptr);
    // Takes off the two pixels the frame adds on each side: a 10 x 5 frame needs a 6 x 1 element.
    dummy.setBounds(QRect(QPoint(2, 2), frame - QSize(4, 4)));
    SizerModel f(&dummy, false);
    QCOMPARE(f.frameBounds().size(), frame);
    QCOMPARE(f.zoneAt(at), zone);
    QCOMPARE(int(f.actionAt(at)), action);
}

void TestSurfaceModel::dragResizesAndElementFollows_data()
{
    QTest::addColumn<QPoint>("press"); // frame-local
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("element");
    // element at 10,10 120 x 20; frame 8,8 124 x 24
    QTest::newRow("bottom edge changes only the height")
        << QPoint(62, 23) << QPoint(7, 15) << QRect(10, 10, 120, 35);
    QTest::newRow("right edge") << QPoint(123, 12) << QPoint(30, 9) << QRect(10, 10, 150, 20);
    // The opposite corner stays put: 5 to the right takes 5 off the width, and 4 up adds 4 to the
    // height.
    QTest::newRow("top-left corner") << QPoint(0, 0) << QPoint(5, -4) << QRect(15, 6, 115, 24);
    QTest::newRow("move") << QPoint(60, 12) << QPoint(-3, 40) << QRect(7, 50, 120, 20);
    // 20 - 100 would make the height negative; it is held at 1 and the top edge does not move.
    QTest::newRow("no smaller than a pixel")
        << QPoint(62, 23) << QPoint(0, -100) << QRect(10, 10, 120, 1);
}

void TestSurfaceModel::dragResizesAndElementFollows()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, delta);
    QFETCH(QRect, element);
    SurfaceModel s;
    TMyElement *e = s.createElement(ElementKind::Edit, QPoint(10, 10));
    s.select(e);
    SizerModel *f = s.currentSizer();
    // The rows give points relative to the frame, but press expects surface coordinates: 8,8 plus
    // 62,23 is 70,31.
    const QPoint start = f->frameBounds().topLeft() + press;
    f->press(start);
    f->dragTo(start + delta / 2);
    QCOMPARE(f->frameBounds().adjusted(2, 2, -2, -2), e->bounds()); // follows every step
    // The second step is again measured from the start, so the result must match the full distance
    // and not one and a half times it.
    f->dragTo(start + delta);
    f->release();
    QCOMPARE(e->bounds(), element);
    QCOMPARE(f->frameBounds(), element.adjusted(-2, -2, 2, 2));
}

void TestSurfaceModel::lineWidthAndColour()
{
    SurfaceModel s;
    auto *line = static_cast<TMyLine *>(s.createElement(ElementKind::Line));
    QCOMPARE(line->height(), 1);
    QCOMPARE(line->brushColor(), colors::clBlack);
    QVERIFY(line->setValue(u"LineWth", 3).ok());
    QCOMPARE(line->height(), 3);
    // A width below 1 is accepted and becomes 1, both for 0 and for -5.
    QVERIFY(line->setValue(u"LineWth", 0).ok());
    QCOMPARE(line->height(), 1);
    QVERIFY(line->setValue(u"LineWth", -5).ok());
    QCOMPARE(line->value(u"LineWth").toInt(), 1);
    // One property sets both colours, the pen's and the brush's.
    QVERIFY(line->setValue(u"Color", colors::clBlue).ok());
    QCOMPARE(line->penColor(), colors::clBlue);
    QCOMPARE(line->brushColor(), colors::clBlue);
}

QTEST_GUILESS_MAIN(TestSurfaceModel)
#include "tst_surfacemodel.moc"
