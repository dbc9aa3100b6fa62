/*
 * Exercises the designer surface as a user would, with simulated clicks, drags, keys and menu
 * choices, and then compares the model, the element views, the selection frame and the undo stack.
 * Tests build their own Designer, so temporary folder, clipboard file and undo history start
 * fresh. Elements usually come from place(), which arms a kind and clicks the drawing area, and
 * select() then brings up the frame that most gestures act on. Model bounds are in surface pixels,
 * whereas view and frame geometry is multiplied by the zoom. Checks that depend on focus or on
 * widgets going away poll with QTRY_VERIFY, since those changes may need further events.
 */
#include "designfixture.h"

#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmypic.h"
#include "templates/file/templatesections.h"

#include <QCursor>
#include <QFile>
#include <QtTest>

#include <cmath>

using namespace kvx;
using kvx::test::Designer;

class TestDesignSurface : public QObject
{
    Q_OBJECT
private slots:
    void placeEachKind_data();
    void placeEachKind();
    void pressWithoutPendingKindDoesNothing();
    void selectShowsFrameAndClickElsewhereRemovesIt();
    void dragMovesAndUndoesInOneStep();
    void pressAndDragOnUnselectedElement();
    void resizeThroughZones_data();
    void resizeThroughZones();
    void lockAndUnlockThroughMenu();
    void popupMenuEnabling();
    void copyAndPasteAtMousePosition();
    void pastedPictureKeepsItsData();
    void deleteAsksAndClearsReferences();
    void undoneDeleteKeepsItsPlace();
    void deletingTheCopiedElementDisablesPaste();
    void undoRedoPlacing();
    void zoomScalesViewsOnly();
    void backgroundPictureSizesSurface();
    void fillModeDetachesDesignActions();
    void readTemplateBuildsViews();
    void keysOnTheFrame();
    void dateCaptionCellsShowThePicture_data();
    void dateCaptionCellsShowThePicture();
    void copyAndPasteByKeys_data();
    void copyAndPasteByKeys();
    void zoomStepsAndLimits();
};

// The generated name is the class name without its T plus a counter, and the caption is a word for
// the kind plus the same counter. Both start at 1 because each row gets a new surface. Qt Test
// stores the string literals as QString, which matches the declared columns.
void TestDesignSurface::placeEachKind_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("viewClass");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("captionList"); // 0 none, 1 edits, 2 amount cells, 3 number boxes
    QTest::newRow("label") << "TMyLabel"
                           << "kvx::TMyLabelView"
                           << "MyLabel1"
                           << "标签1" << 0;
    QTest::newRow("edit") << "TMyEdit"
                          << "kvx::TMyEditView"
                          << "MyEdit1"
                          << "编辑1" << 1;
    QTest::newRow("combo") << "TMyComboBox"
                           << "kvx::TMyComboBoxView"
                           << "MyComboBox1"
                           << "下拉框1" << 0;
    QTest::newRow("check") << "TMyCheckBox"
                           << "kvx::TMyCheckBoxView"
                           << "MyCheckBox1"
                           << "选定1" << 0;
    QTest::newRow("line") << "TMyLine"
                          << "kvx::TMyShapeView"
                          << "MyLine1"
                          << "线条1" << 0;
    QTest::newRow("rect") << "TMyRect"
                          << "kvx::TMyShapeView"
                          << "MyRect1"
                          << "矩形1" << 0;
    QTest::newRow("pic") << "TMyPic"
                         << "kvx::TMyPicView"
                         << "MyPic1"
                         << "图片1" << 0;
    QTest::newRow("money") << "TMyMoneyCell"
                           << "kvx::TMyGridView"
                           << "MyMoneyCell1"
                           << "金额框1" << 2;
    QTest::newRow("codebar") << "TMyCodeBar"
                             << "kvx::TMyCodeBarView"
                             << "MyCodeBar1"
                             << "条形码1" << 0;
    QTest::newRow("numcode") << "TMyNumCode"
                             << "kvx::TMyGridView"
                             << "MyNumCode1"
                             << "号码框1" << 3;
    QTest::newRow("date") << "TMyDatePicker"
                          << "kvx::TMyDatePickerView"
                          << "MyDatePicker1"
                          << "日期1" << 0;
}

void TestDesignSurface::placeEachKind()
{
    QFETCH(QString, className);
    QFETCH(QString, viewClass);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, captionList);
    Designer d;
    TMyElement *e = d.place(className, QPoint(30, 40));
    QVERIFY(e);
    QCOMPARE(e->className(), className);
    QCOMPARE(e->name(), name);
    QCOMPARE(e->compCaption(), caption);
    // A click, unlike a drag, gives no size, so the element takes its kind's creation size with
    // the click point as its top-left corner.
    QCOMPARE(e->bounds(), QRect(QPoint(30, 40), TMyElement::creationSize(e->kind())));
    QVERIFY(d.surface->pendingKind().isEmpty());
    TMyElementView *v = d.view(e);
    QVERIFY(v);
    // The meta-object reports the class name with its namespace, hence the kvx:: prefix in the
    // table. A number box and an amount cell share one view class.
    QCOMPARE(QString::fromLatin1(v->metaObject()->className()), viewClass);
    QCOMPARE(v->geometry(), e->bounds());
    QVERIFY(v->isVisible());
    // Indexed by the captionList column, so the order of the lists must match the numbers given
    // there. Index 0 is a placeholder for kinds that are not checked against a caption list.
    const QStringList lists[] = { {}, d.model().editCaptions(), d.model().moneyCellCaptions(),
        d.model().numCodeCaptions() };
    if (captionList)
        QCOMPARE(lists[captionList], QStringList { caption });
    QVERIFY(d.surface->isModified());
}

// A press creates something only while a kind is pending. Placing uses the kind up, so the second
// click on empty space must leave the count at 1.
void TestDesignSurface::pressWithoutPendingKindDoesNothing()
{
    Designer d;
    QTest::mouseClick(d.area(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(d.model().elements().isEmpty());
    // the pending kind is used once
    d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    QTest::mouseClick(d.area(), Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(d.model().elements().size(), 1);
}

void TestDesignSurface::selectShowsFrameAndClickElsewhereRemovesIt()
{
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(50, 60));
    QVERIFY(!d.sizer());
    d.select(e);
    QCOMPARE(d.model().currentElement(), e);
    QVERIFY(d.sizer());
    // At zoom 1 the frame extends 2 pixels beyond the element on each side, so its handles lie
    // around the element. Frame-local points are therefore offset by (2, 2) from element-local
    // ones.
    QCOMPARE(d.sizer()->geometry(), e->bounds().adjusted(-2, -2, 2, 2));
    QTRY_VERIFY(d.sizer()->hasFocus());
    QTest::mouseClick(d.area(), Qt::LeftButton, {}, QPoint(400, 300));
    // Both the widget and the model's own record of the frame have to go; a record left behind
    // would describe a selection that is no longer shown.
    QTRY_VERIFY(!d.sizer());
    QVERIFY(!d.model().currentSizer());
}

void TestDesignSurface::dragMovesAndUndoesInOneStep()
{
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(50, 60));
    d.select(e);
    const int before = d.surface->undoStack()->count();
    // The drag covers (30, 10), which takes the edit from (50, 60) to (80, 70). It is sent as
    // three mouse moves, yet only one undo step may result, so the intermediate positions must not
    // be recorded.
    Designer::drag(d.sizer(), QPoint(30, 12), QPoint(60, 22));
    QCOMPARE(e->bounds(), QRect(80, 70, 120, 20));
    QCOMPARE(d.view(e)->geometry(), e->bounds());
    QCOMPARE(d.sizer()->geometry(), e->bounds().adjusted(-2, -2, 2, 2));
    QCOMPARE(d.surface->undoStack()->count(), before + 1);
    d.surface->undoStack()->undo();
    QCOMPARE(e->bounds(), QRect(50, 60, 120, 20));
    // The frame has to follow an undo as well, otherwise the next drag would start from a stale
    // position.
    QCOMPARE(d.sizer()->geometry(), e->bounds().adjusted(-2, -2, 2, 2));
    d.surface->undoStack()->redo();
    QCOMPARE(e->bounds(), QRect(80, 70, 120, 20));
}

void TestDesignSurface::pressAndDragOnUnselectedElement()
{
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyRect"), QPoint(100, 100));
    // Press and drag are one gesture on the element's own view, without a selecting click before
    // it. The movement of (25, -15) takes the rectangle from (100, 100) to (125, 85), and the
    // frame must be there afterwards.
    Designer::drag(d.view(e), QPoint(20, 20), QPoint(45, 5));
    QCOMPARE(e->bounds(), QRect(125, 85, 65, 65));
    QVERIFY(d.sizer());
    QCOMPARE(d.sizer()->geometry(), e->bounds().adjusted(-2, -2, 2, 2));
}

// The press point decides which edges follow the pointer, and movement across the zone's direction
// is ignored. On the bottom edge a delta of (7, 10) only makes the height 20 + 10 = 30.
void TestDesignSurface::resizeThroughZones_data()
{
    // an edit at (50, 60), 120 x 20: its frame is 124 x 24 (w/2 = 62, h/2 = 12)
    QTest::addColumn<QPoint>("press"); // frame-local
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("zone 8 bottom edge: height only")
        << QPoint(61, 23) << QPoint(7, 10) << QRect(50, 60, 120, 30);
    QTest::newRow("zone 5 right edge: width only")
        << QPoint(123, 12) << QPoint(15, 9) << QRect(50, 60, 135, 20);
    // Dragging the top-left corner moves the origin and keeps the opposite corner fixed: by (-5,
    // -4) the origin becomes (45, 56) and the size 125 x 24, so right and bottom stay at 170 and
    // 80.
    QTest::newRow("zone 12 top-left corner")
        << QPoint(1, 1) << QPoint(-5, -4) << QRect(45, 56, 125, 24);
    QTest::newRow("zone 7 bottom-right corner")
        << QPoint(121, 23) << QPoint(10, 5) << QRect(50, 60, 130, 25);
    QTest::newRow("zone 2 top edge") << QPoint(61, 0) << QPoint(3, -6) << QRect(50, 54, 120, 26);
    // Moving the left edge inwards by 20 shifts x to 70 and takes the same 20 off the width.
    QTest::newRow("zone 11 left edge") << QPoint(0, 12) << QPoint(20, 3) << QRect(70, 60, 100, 20);
    QTest::newRow("inside: move") << QPoint(30, 12) << QPoint(7, 8) << QRect(57, 68, 120, 20);
}

void TestDesignSurface::resizeThroughZones()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, delta);
    QFETCH(QRect, bounds);
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(50, 60));
    d.select(e);
    // The target is given relative to the press point, in the coordinates the frame has before the
    // drag. The helper maps each step through the window, because the frame itself moves or grows
    // meanwhile.
    Designer::drag(d.sizer(), press, press + delta);
    QCOMPARE(e->bounds(), bounds);
    // Model, frame and view are compared separately, since a resize has to reach all three.
    QCOMPARE(d.sizer()->geometry(), bounds.adjusted(-2, -2, 2, 2));
    QCOMPARE(d.view(e)->geometry(), bounds);
}

// Locking is followed through the menu, the element and the frame. A locked element can still be
// selected, copied and deleted; only moving and resizing are blocked.
void TestDesignSurface::lockAndUnlockThroughMenu()
{
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyLabel"), QPoint(100, 100));
    d.select(e);
    d.rightClick(d.sizer(), QPoint(5, 5));
    QVERIFY(d.surface->popupMenu()->isVisible());
    QCOMPARE(d.enabledItems(), (kvx::test::strs({ u"复制", u"锁定", u"删除", u"属性" })));
    // If the item is missing or disabled, the helper records a failure and returns, but this test
    // then carries on with its next line.
    d.trigger(QStringLiteral("锁定"));
    QVERIFY(e->lock());
    QVERIFY(d.model().currentSizer()->locked());
    // This press is in the inner area of the frame, which would normally move the label by (30,
    // 30). The next drag starts on a corner, so both kinds of gesture are shown to be blocked.
    Designer::drag(d.sizer(), QPoint(10, 7), QPoint(40, 37));
    QCOMPARE(e->bounds().topLeft(), QPoint(100, 100));
    Designer::drag(d.sizer(), QPoint(1, 1), QPoint(20, 20)); // a corner zone does nothing either
    QCOMPARE(e->bounds(), QRect(100, 100, 24, 12));

    d.rightClick(d.sizer(), QPoint(5, 5));
    QCOMPARE(d.enabledItems(), (kvx::test::strs({ u"复制", u"解锁", u"删除", u"属性" })));
    // Unlocking swaps the enabled menu item back. The same drag that did nothing before must now
    // move the label to (130, 130), without selecting it again.
    d.trigger(QStringLiteral("解锁"));
    QVERIFY(!e->lock());
    // the zones are back on the same frame at once
    Designer::drag(d.sizer(), QPoint(10, 7), QPoint(40, 37));
    QCOMPARE(e->bounds().topLeft(), QPoint(130, 130));

    // a locked element shows a locked frame when selected again
    e->setLock(true);
    QTest::mouseClick(d.area(), Qt::LeftButton, {}, QPoint(400, 300));
    QTRY_VERIFY(!d.sizer());
    d.select(e);
    QVERIFY(d.model().currentSizer()->locked());
}

// The enabled items depend on what was clicked and on whether a copy exists. An empty area offers
// only the properties and the tab order; after a copy, paste joins them.
void TestDesignSurface::popupMenuEnabling()
{
    Designer d;
    d.rightClick(d.area(), QPoint(300, 300));
    QVERIFY(d.surface->popupMenu()->isVisible());
    QCOMPARE(d.enabledItems(), (kvx::test::strs({ u"属性", u"设置TabOrder" })));
    d.surface->popupMenu()->hide();

    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(20, 20));
    d.select(e);
    d.rightClick(d.sizer(), QPoint(3, 3));
    d.trigger(QStringLiteral("复制"));
    d.rightClick(d.area(), QPoint(300, 300));
    QCOMPARE(d.enabledItems(), (kvx::test::strs({ u"粘贴", u"属性", u"设置TabOrder" })));
    d.surface->popupMenu()->hide();

    // the items keep the product's order
    QStringList all;
    // Separators are written as "-" so that one comparison covers the grouping and the disabled
    // items too.
    for (QAction *a : d.surface->popupMenu()->actions())
        all << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(all,
        (kvx::test::strs({ u"复制", u"粘贴", u"-", u"锁定", u"解锁", u"-", u"删除", u"-", u"属性",
            u"设置TabOrder", u"-", u"对齐" })));
}

void TestDesignSurface::copyAndPasteAtMousePosition()
{
    Designer d;
    // The first edit takes the number 1, so the one copied below is MyEdit2 and its copy must be
    // MyEdit3. This tells a fresh name apart from a repeated one.
    d.place(QStringLiteral("TMyEdit"), QPoint(300, 10));
    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(40, 50));
    QVERIFY(d.surface->setElementProperty(e, QStringLiteral("CompCaption"), QStringLiteral("金额"))
                .ok());
    QVERIFY(e->setValue(QStringLiteral("Text"), QStringLiteral("abc")).ok());
    QVERIFY(e->setValue(QStringLiteral("OnlyNum"), true).ok());
    QVERIFY(e->setValue(QStringLiteral("Width"), 90).ok());
    d.select(e);
    d.rightClick(d.sizer(), QPoint(4, 4));
    d.trigger(QStringLiteral("复制"));
    QVERIFY(d.surface->pastePossible());

    // The copy goes through a file in the temporary folder, not only through memory. It is read
    // back to pin down the section and keys that a paste depends on.
    const auto file = TemplateSections::load(d.surface->services().clipboardFile);
    QVERIFY(file.ok());
    QCOMPARE(file->text(QStringLiteral("CopyComp"), QStringLiteral("ClassName")),
        QStringLiteral("TMyEdit"));
    QCOMPARE(
        file->text(QStringLiteral("CopyComp"), QStringLiteral("Name")), QStringLiteral("MyEdit2"));
    QVERIFY(!file->raw(QStringLiteral("CopyComp"), QStringLiteral("CompObj")).isEmpty());

    // paste overlapping the original: the copy lies on top, at the mouse position
    d.rightClick(d.area(), QPoint(60, 55));
    d.trigger(QStringLiteral("粘贴"));
    QCOMPARE(d.model().elements().size(), 3);
    TMyElement *p = d.model().elements().last();
    QCOMPARE(p->name(), QStringLiteral("MyEdit3"));
    // Content such as the text, the width and the number-only flag is carried over, while the name
    // and caption are generated anew. The copy therefore does not repeat the custom caption of its
    // source.
    QCOMPARE(p->compCaption(), QStringLiteral("编辑3"));
    QCOMPARE(p->bounds(), QRect(60, 55, 90, 20));
    QCOMPARE(p->value(QStringLiteral("Text")).toString(), QStringLiteral("abc"));
    QVERIFY(p->value(QStringLiteral("OnlyNum")).toBool());
    QCOMPARE(d.model().editCaptions(), (kvx::test::strs({ u"编辑1", u"金额", u"编辑3" })));
    // The point (70, 60) lies in both boxes, and childAt returns the topmost child, so this proves
    // the stacking order.
    QCOMPARE(d.area()->childAt(QPoint(70, 60)), d.view(p));
    // the original is untouched
    QCOMPARE(e->compCaption(), QStringLiteral("金额"));
    QCOMPARE(e->bounds().topLeft(), QPoint(40, 50));

    // the file outlives the surface: a new surface on the same folder can paste after
    // its own copy only, but the file itself is still there
    const QString path = d.surface->services().clipboardFile;
    d.surface.reset();
    QVERIFY(QFile::exists(path));
    QCOMPARE(DesignClipboard(path).storedName(), QStringLiteral("MyEdit2"));
}

// Copies and pastes by direct calls, without menu or mouse. The JPEG bytes must come back
// identical; decoding and encoding them again on the way would alter them.
void TestDesignSurface::pastedPictureKeepsItsData()
{
    Designer d;
    auto *pic = static_cast<TMyPic *>(d.place(QStringLiteral("TMyPic"), QPoint(10, 10)));
    const QByteArray jpeg = kvx::test::jpegOf(20, 10, Qt::red);
    QVERIFY(pic->setPictureJpeg(jpeg));
    QVERIFY(d.surface->copyElement(pic).ok());
    TMyElement *copy = d.surface->pasteAt(QPoint(200, 150));
    auto *p = elementCast<TMyPic>(copy);
    QVERIFY(p);
    QCOMPARE(p->pictureJpeg(), jpeg);
    QCOMPARE(p->bounds().topLeft(), QPoint(200, 150));
}

// An edit refers to an amount cell by caption, here twice. Deleting the cell must clear both
// references, and undo must put them back together with the cell.
void TestDesignSurface::deleteAsksAndClearsReferences()
{
    Designer d;
    auto *edit = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 10)));
    TMyElement *cell = d.place(QStringLiteral("TMyMoneyCell"), QPoint(10, 100));
    edit->setCommitMoneyCell(QStringLiteral("金额框1"));
    edit->setCommitMoneyCell2(QStringLiteral("金额框1"));

    d.select(cell);
    d.rightClick(d.sizer(), QPoint(3, 3));
    // The answer is queued before the menu item is triggered, because the question is asked and
    // answered during that call.
    d.messages.enqueue(Answer::No);
    d.trigger(QStringLiteral("删除"));
    QCOMPARE(d.messages.shown.size(), 1);
    QCOMPARE(d.messages.shown.first(),
        (RecordingMessages::Shown {
            QStringLiteral("提示"), QStringLiteral("删除组件确认?"), MessageIcon::Question }));
    // Answering no leaves both elements in place. The frame stays too, so the next right click can
    // use it without a new selection.
    QCOMPARE(d.model().elements().size(), 2);

    d.rightClick(d.sizer(), QPoint(3, 3));
    d.messages.enqueue(Answer::Yes);
    d.trigger(QStringLiteral("删除"));
    QCOMPARE(d.model().elements().size(), 1);
    QVERIFY(edit->commitMoneyCell().isEmpty());
    QVERIFY(edit->commitMoneyCell2().isEmpty());
    QVERIFY(d.model().moneyCellCaptions().isEmpty());
    QVERIFY(!d.model().currentElement());
    QTRY_VERIFY(!d.sizer());
    // The point lies 10 pixels inside the deleted cell, so a hit here would mean that its view was
    // left on the surface.
    QVERIFY(!d.area()->childAt(QPoint(20, 110)));

    // undo brings the element and the references back
    d.surface->undoStack()->undo();
    QCOMPARE(d.model().elements().size(), 2);
    // The cell is looked up by name, since the pointer from before the delete must not be relied
    // on once the element has left the model.
    TMyElement *back = d.model().findByName(QStringLiteral("MyMoneyCell1"));
    QVERIFY(back);
    QCOMPARE(back->compCaption(), QStringLiteral("金额框1"));
    QCOMPARE(back->bounds().topLeft(), QPoint(10, 100));
    QCOMPARE(edit->commitMoneyCell(), QStringLiteral("金额框1"));
    QCOMPARE(edit->commitMoneyCell2(), QStringLiteral("金额框1"));
    QVERIFY(d.view(back));
    // Redo must clear the references again, not just remove the cell.
    d.surface->undoStack()->redo();
    QVERIFY(!d.model().findByName(QStringLiteral("MyMoneyCell1")));
    QVERIFY(edit->commitMoneyCell().isEmpty());
}

// The first of three elements is deleted, so putting it back at the end would be visible in the
// order of the names.
void TestDesignSurface::undoneDeleteKeepsItsPlace()
{
    // File, print and column order follow the element list: an undone delete must not
    // move the element to the end.
    Designer d;
    TMyElement *first = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    d.place(QStringLiteral("TMyMoneyCell"), QPoint(10, 100));
    d.place(QStringLiteral("TMyLabel"), QPoint(10, 200));
    // Copied now, because the element must not be read through its pointer after the delete.
    const QString name = first->name();
    d.select(first);
    d.rightClick(d.sizer(), QPoint(3, 3));
    d.messages.enqueue(Answer::Yes);
    d.trigger(QStringLiteral("删除"));
    QCOMPARE(d.model().elements().size(), 2);
    d.surface->undoStack()->undo();
    QStringList names;
    for (const TMyElement *e : d.model().elements())
        names << e->name();
    QCOMPARE(
        names, (QStringList { name, QStringLiteral("MyMoneyCell1"), QStringLiteral("MyLabel1") }));
}

// Paste is tied to the element that was copied: deleting another one leaves it available, deleting
// the source withdraws it. The menu is opened at the end to see that its item agrees with
// pastePossible().
void TestDesignSurface::deletingTheCopiedElementDisablesPaste()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyEdit"), QPoint(10, 50));
    QVERIFY(d.surface->copyElement(a).ok());
    d.surface->deleteElement(b);
    QVERIFY(d.surface->pastePossible());
    d.surface->deleteElement(a);
    QVERIFY(!d.surface->pastePossible());
    d.rightClick(d.area(), QPoint(300, 300));
    QVERIFY(!d.surface->menuAction(QStringLiteral("粘贴"))->isEnabled());
    d.surface->popupMenu()->hide();
}

void TestDesignSurface::undoRedoPlacing()
{
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyComboBox"), QPoint(70, 80));
    // The width is set on the element itself and adds no undo step, so the single undo below takes
    // back the placing. Redo must then bring the element back with the width it had when it was
    // removed, 200, and not with its creation size.
    QVERIFY(e->setValue(QStringLiteral("Width"), 200).ok());
    QUndoStack *u = d.surface->undoStack();
    u->undo();
    QVERIFY(d.model().elements().isEmpty());
    // The element leaves the model at once, while its widget may live on until events are handled.
    // The first check allows for that and the second waits for it to go.
    QVERIFY(d.area()->findChildren<TMyElementView *>().size() <= 1); // the old view goes later
    QTRY_VERIFY(d.area()->findChildren<TMyElementView *>().isEmpty());
    u->redo();
    QCOMPARE(d.model().elements().size(), 1);
    // Fetched anew from the model, since the earlier pointer may not refer to the element that
    // redo brings back.
    TMyElement *again = d.model().elements().first();
    QCOMPARE(again->name(), QStringLiteral("MyComboBox1"));
    QCOMPARE(again->compCaption(), QStringLiteral("下拉框1"));
    QCOMPARE(again->bounds(), QRect(70, 80, 200, 20));
    QVERIFY(d.view(again));
    QCOMPARE(d.view(again)->geometry(), again->bounds());
}

// Zoom belongs to the view: it multiplies the geometry of the surface and its widgets and divides
// mouse positions, while the model and the saved template keep their numbers.
void TestDesignSurface::zoomScalesViewsOnly()
{
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(50, 30));
    d.surface->setZoom(2.0);
    QCOMPARE(d.surface->size(), QSize(1200, 800));
    QCOMPARE(e->bounds(), QRect(50, 30, 120, 20));
    QCOMPARE(d.view(e)->geometry(), QRect(100, 60, 240, 40));
    // a press at zoom 2 creates at the surface point under it
    d.surface->setPendingKind(QStringLiteral("TMyRect"));
    // Sent straight to the drawing area in screen pixels, unlike place(), which multiplies by the
    // zoom itself. The press at (400, 300) must create the rectangle at (200, 150).
    QTest::mouseClick(d.area(), Qt::LeftButton, {}, QPoint(400, 300));
    QCOMPARE(d.model().elements().last()->bounds().topLeft(), QPoint(200, 150));
    // a drag of 20 screen pixels moves 10 surface pixels
    d.select(e);
    // The border is scaled as well: 2 pixels become 4 on each side, so the view at (100, 60) with
    // size 240 x 40 gets a frame at (96, 56) with size 248 x 48.
    QCOMPARE(d.sizer()->geometry(), QRect(96, 56, 248, 48));
    Designer::drag(d.sizer(), QPoint(60, 24), QPoint(80, 44));
    QCOMPARE(e->bounds(), QRect(60, 40, 120, 20));
    // nothing of the zoom goes into the template
    QCOMPARE(TemplateFile::toSections(d.model()).integer(
                 QStringLiteral("Panel"), QStringLiteral("Width"), 0),
        600);
    d.surface->setZoom(1.0);
    QCOMPARE(d.view(e)->geometry(), e->bounds());
}

void TestDesignSurface::backgroundPictureSizesSurface()
{
    Designer d;
    const QString path = d.dir.filePath(QStringLiteral("back.jpg"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kvx::test::jpegOf(320, 200, Qt::green));
    // Closed before the path is used, so that the buffered bytes are on disk when the picture is
    // loaded.
    f.close();
    QVERIFY(d.surface->setSurfaceProperty(QStringLiteral("BackImgPath"), path).ok());
    QCOMPARE(d.surface->backImgPath(), path);
    QCOMPARE(d.surface->size(), QSize(320, 200));
    QVERIFY(!d.model().background().isNull());
    // One undo has to restore the size, the picture and the path together, since all three came
    // from a single property change.
    d.surface->undoStack()->undo();
    QCOMPARE(d.surface->size(), QSize(600, 400));
    QVERIFY(d.model().background().isNull());
    QVERIFY(d.surface->backImgPath().isEmpty());
    // a path without a file is stored and changes nothing else
    d.surface->setBackImgPath(d.dir.filePath(QStringLiteral("missing.jpg")));
    QCOMPARE(d.surface->size(), QSize(600, 400));
}

// Leaving design mode hides the property window and switches off the frame, the popup menu and
// placing. Selecting still works, because filling a form also needs a current element.
void TestDesignSurface::fillModeDetachesDesignActions()
{
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(50, 60));
    d.surface->showPropertiesFor(e);
    QVERIFY(d.surface->propertyWindow()->isVisible());
    d.surface->setDesignMode(false);
    QVERIFY(e->justPrint());
    QVERIFY(!d.surface->propertyWindow()->isVisible());
    d.select(e);
    QCOMPARE(d.model().currentElement(), e);
    QVERIFY(!d.sizer());
    // Tried on an element and on the empty area, as the menu must stay closed in both places.
    d.rightClick(d.view(e), QPoint(5, 5));
    d.rightClick(d.area(), QPoint(300, 300));
    QVERIFY(!d.surface->popupMenu()->isVisible());
    // A kind can still be pending in fill mode, but the press must not turn it into an element.
    d.surface->setPendingKind(QStringLiteral("TMyEdit"));
    QTest::mouseClick(d.area(), Qt::LeftButton, {}, QPoint(300, 300));
    QCOMPARE(d.model().elements().size(), 1);
}

void TestDesignSurface::readTemplateBuildsViews()
{
    // This Designer has to live until the end of the test, because its temporary folder, and with
    // it the template file, is removed when it is destroyed.
    Designer source;
    source.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    source.place(QStringLiteral("TMyLabel"), QPoint(10, 40));
    source.place(QStringLiteral("TMyCheckBox"), QPoint(10, 70));
    const QString path = source.dir.filePath(QStringLiteral("t.mf"));
    QVERIFY(source.surface->writeTemplate(path).ok());

    Designer d;
    // Gives the target surface an element and a copy of it beforehand, to show that reading
    // replaces the old content and does not add to it. The pointer must not be used after the
    // read.
    TMyElement *rect = d.place(QStringLiteral("TMyRect"), QPoint(5, 5));
    QVERIFY(d.surface->copyElement(rect).ok());
    const auto r = d.surface->readTemplate(path);
    QVERIFY(r.ok());
    QVERIFY(!d.surface->pastePossible()); // the copied element went with the reload
    QCOMPARE(d.model().elements().size(), 3);
    for (TMyElement *e : d.model().elements()) {
        QVERIFY(d.view(e));
        QCOMPARE(d.view(e)->geometry(), e->bounds());
    }
    // Loading is not an edit: it leaves nothing to undo and nothing to save.
    QCOMPARE(d.surface->undoStack()->count(), 0);
    QVERIFY(!d.surface->isModified());

    // loading for filling: fill mode everywhere
    const auto fill = d.surface->readTemplate(path, TemplateReadOptions { true, false });
    QVERIFY(fill.ok());
    QVERIFY(!d.surface->designMode());
    for (TMyElement *e : d.model().elements())
        QVERIFY(e->justPrint());
}

void TestDesignSurface::keysOnTheFrame()
{
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(50, 60));
    d.select(e);
    QTRY_VERIFY(d.sizer()->hasFocus());
    // A plain arrow key moves the element by one pixel, and with Shift it changes the size. Right
    // takes x from 50 to 51, and Shift+Down takes the height from 20 to 21.
    QTest::keyClick(d.sizer(), Qt::Key_Right);
    QTest::keyClick(d.sizer(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(e->bounds(), QRect(51, 60, 120, 21));
    QCOMPARE(d.sizer()->geometry(), e->bounds().adjusted(-2, -2, 2, 2));
    // Each key press is a step of its own here, so two undos are needed to get back to the start.
    d.surface->undoStack()->undo();
    d.surface->undoStack()->undo();
    QCOMPARE(e->bounds(), QRect(50, 60, 120, 20));
    // Delete asks first, as the menu does
    d.messages.enqueue(Answer::Yes);
    QTest::keyClick(d.sizer(), Qt::Key_Delete);
    QCOMPARE(d.messages.texts(), kvx::test::strs({ u"删除组件确认?" }));
    QVERIFY(d.model().elements().isEmpty());
}

void TestDesignSurface::dateCaptionCellsShowThePicture_data()
{
    QTest::addColumn<bool>("showCaption");
    QTest::addColumn<double>("zoom");
    QTest::newRow("captions shown") << true << 1.0;
    QTest::newRow("captions cut out") << false << 1.0;
    QTest::newRow("captions cut out, zoomed") << false << 2.0;
}

// With captions off, the caption cells are holes in the view, through which the form's printed
// text shows. The test asks which child widget lies under the centre of each cell: the digit cells
// must always hit the view, the caption cells only when captions are shown.
void TestDesignSurface::dateCaptionCellsShowThePicture()
{
    QFETCH(bool, showCaption);
    QFETCH(double, zoom);
    Designer d;
    auto *date
        = static_cast<TMyDatePicker *>(d.place(QStringLiteral("TMyDatePicker"), QPoint(20, 30)));
    date->setShowCaption(showCaption);
    d.surface->setZoom(zoom);
    const DatePickerLayout l = date->layout();
    // The layout is local to the element and unzoomed, so the element's position is added first
    // and the sum is then scaled to drawing-area pixels. The result is null where no child widget
    // is hit.
    auto under = [&](const QPoint &local) {
        return d.area()->childAt((date->bounds().topLeft() + local) * zoom);
    };
    TMyElementView *v = d.view(date);
    for (const QRect &digits : { l.yearDigits, l.monthDigits, l.dayDigits })
        QCOMPARE(under(digits.center()), v);
    for (const QRect &caption : { l.yearCaption, l.monthCaption, l.dayCaption })
        QCOMPARE(under(caption.center()), showCaption ? v : nullptr);
    // the top row of a caption cell stays
    QCOMPARE(under(QPoint(l.monthCaption.center().x(), 0)), v);
}

void TestDesignSurface::copyAndPasteByKeys_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("pointerOnArea");
    QTest::addColumn<QPoint>("pointer"); // drawing-area pixels
    QTest::addColumn<QPoint>("pastedAt"); // surface pixels
    QTest::newRow("at the pointer") << 1.0 << true << QPoint(300, 200) << QPoint(300, 200);
    // The pointer is given in screen pixels, so at zoom 2 the position (300, 200) means the
    // surface point (150, 100).
    QTest::newRow("at the pointer, zoomed") << 2.0 << true << QPoint(300, 200) << QPoint(150, 100);
    // the pointer elsewhere (over the tool bar, say): beside the original
    QTest::newRow("pointer off the surface") << 1.0 << false << QPoint(-40, -40) << QPoint(50, 60);
}

// Ctrl+C copies the selected element, Ctrl+V pastes a copy with fresh names and
// selects it; one undo takes the copy away again.
void TestDesignSurface::copyAndPasteByKeys()
{
    QFETCH(double, zoom);
    QFETCH(bool, pointerOnArea);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, pastedAt);
    Designer d;
    d.surface->setZoom(zoom);
    // Placing after the zoom is set is fine, because the helper converts the surface point to
    // screen pixels itself.
    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(40, 50));
    QVERIFY(d.surface->setElementProperty(e, QStringLiteral("CompCaption"), QStringLiteral("金额"))
                .ok());
    QVERIFY(e->setValue(QStringLiteral("Text"), QStringLiteral("abc")).ok());
    QVERIFY(e->setValue(QStringLiteral("Width"), 90).ok());
    d.select(e);
    QTRY_VERIFY(d.sizer()->hasFocus());

    // nothing to paste before a copy on this surface
    QTest::keySequence(d.sizer(), QKeySequence(QKeySequence::Paste));
    QCOMPARE(d.model().elements().size(), 1);

    QTest::keySequence(d.sizer(), QKeySequence(QKeySequence::Copy));
    QVERIFY(d.surface->pastePossible());
    QCOMPARE(d.surface->clipboard().storedName(), QStringLiteral("MyEdit1"));

    QCursor::setPos(d.area()->mapToGlobal(pointer));
    // Confirms that the pointer really went where the row wants it. If the platform did not move
    // it, the test fails here and not with a puzzling paste position.
    QCOMPARE(d.area()->rect().contains(d.area()->mapFromGlobal(QCursor::pos())), pointerOnArea);
    QTest::keySequence(d.sizer(), QKeySequence(QKeySequence::Paste));
    QCOMPARE(d.model().elements().size(), 2);
    TMyElement *p = d.model().elements().last();
    QCOMPARE(p->name(), QStringLiteral("MyEdit2"));
    QCOMPARE(p->compCaption(), QStringLiteral("编辑2"));
    // The width of 90 comes from the copied element, not from the creation size, and the position
    // depends on where the pointer was.
    QCOMPARE(p->bounds(), QRect(pastedAt, QSize(90, 20)));
    QCOMPARE(p->value(QStringLiteral("Text")).toString(), QStringLiteral("abc"));
    QCOMPARE(d.model().currentElement(), p);
    QCOMPARE(e->compCaption(), QStringLiteral("金额"));

    // The undo shortcut is sent to the drawing area, so the focus is moved there first. Only the
    // pasted copy goes; the original stays.
    d.area()->setFocus();
    QTRY_VERIFY(d.area()->hasFocus());
    QTest::keySequence(d.area(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(d.model().elements().size(), 1);
}

// Ctrl++ and Ctrl+- go through the zoom box's steps and stop at their ends.
void TestDesignSurface::zoomStepsAndLimits()
{
    Designer d;
    d.area()->setFocus();
    QTRY_VERIFY(d.area()->hasFocus());
    QList<int> seen;
    // Nine presses are more than the five steps up to 400 %, so the rest show that the zoom stays
    // at its upper end.
    for (int i = 0; i < 9; ++i) {
        QTest::keySequence(d.area(), QKeySequence(QKeySequence::ZoomIn));
        // Rounded to whole percent, because the zoom is a floating-point number and a plain
        // conversion would cut 124.999 to 124.
        seen << int(std::lround(d.surface->zoom() * 100));
    }
    QCOMPARE(seen, (QList<int> { 125, 150, 200, 300, 400, 400, 400, 400, 400 }));
    // The size follows from the unzoomed 600 x 400 times 4. Shrinking to 50 % later gives 300 x
    // 200 from the same base, so rounding does not build up over the steps.
    QCOMPARE(d.surface->size(), QSize(2400, 1600));
    seen.clear();
    for (int i = 0; i < 8; ++i) {
        QTest::keySequence(d.area(), QKeySequence(QKeySequence::ZoomOut));
        seen << int(std::lround(d.surface->zoom() * 100));
    }
    QCOMPARE(seen, (QList<int> { 300, 200, 150, 125, 100, 75, 50, 50 }));
    QCOMPARE(d.surface->size(), QSize(300, 200));
    // a zoom between the steps goes to the next one
    d.surface->setZoom(1.1);
    d.surface->zoomIn();
    QCOMPARE(d.surface->zoom(), 1.25);
    d.surface->setZoom(10);
    QCOMPARE(d.surface->zoom(), 4.0);
}

// Creates the application object that widgets, focus and key events need before the slots run.
QTEST_MAIN(TestDesignSurface)
#include "tst_designsurface.moc"
