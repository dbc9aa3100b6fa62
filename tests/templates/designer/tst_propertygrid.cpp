/*
 * Tests the property window of the template designer: which rows it lists, how they are captioned,
 * which values they offer, and how an edit travels from a row's editor to the element and back. A
 * typical test places an element, shows its properties, works an editor or commits text to the
 * grid, and then checks the element, the modified flag and the undo stack. File choosers and
 * messages are answered from queues in the fixture, while the real font and colour dialogs are
 * answered by a timer that must be started before the click that opens them. Undo and redo are
 * checked from both ends, in the element and in the text the grid shows.
 */
#include "designfixture.h"

#include "common/db/connection.h"
#include "templates/elements/dateformat.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmypic.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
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
    // The dialog is answered a few ticks after it became modal, once it has shown
    // itself: a font or colour dialog set before then takes its start values again.
    auto *timer = new QTimer;
    // The timer keeps firing inside the dialog's own event loop, which is how the test can act
    // while the click that opened the dialog has not returned.
    timer->setInterval(10);
    // Shared, because the counter has to outlive this function and keep its value from tick to
    // tick.
    auto seen = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, seen] {
        QWidget *w = QApplication::activeModalWidget();
        // The order of the tests matters: ticks without a visible dialog are not counted. Ticks 1
        // to 4 with one return here and the fifth goes on to the answer.
        if (!w || !w->isVisible() || ++*seen < 5)
            return;
        // Stopped before the answer runs, so that a tick during the answer cannot give it twice.
        // deleteLater is used because this code is called by the timer itself.
        timer->stop();
        timer->deleteLater();
        answer(w);
    });
    timer->start();
}
// Returns void because QVERIFY leaves a function with a plain return.
void pressOk(QWidget *dialog)
{
    auto *box = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}
// What the row's editor shows.
QString shownText(TPropertyGrid *grid, const QString &name)
{
    // The editor is asked for on each call, so a row rebuilt by an undo is read from its present
    // widget.
    QWidget *ed = grid->editor(name);
    // Drop-downs are tried first, as an editable one holds a line edit of its own.
    if (auto *cb = qobject_cast<QComboBox *>(ed))
        return cb->currentText();
    auto *le = qobject_cast<QLineEdit *>(ed);
    // Rows with a button have a container as their editor, with the line edit inside it.
    if (!le && ed)
        le = ed->findChild<QLineEdit *>();
    // A row without an editor gives an empty string, the same as an empty field.
    return le ? le->text() : QString();
}
// Gives null both for a row without an editor and for an editor without a button; callers check
// the result before they click.
QToolButton *buttonOf(TPropertyGrid *grid, const QString &name)
{
    QWidget *ed = grid->editor(name);
    return ed ? ed->findChild<QToolButton *>(QStringLiteral("Button")) : nullptr;
}
} // namespace

// Tests with a _data slot run once per row of its table. Each run builds a new fixture, so names,
// captions and undo steps start afresh.
class TestPropertyGrid : public QObject
{
    Q_OBJECT
private slots:
    void listedRowsAndCaptions_data();
    void listedRowsAndCaptions();
    void valueLists_data();
    void valueLists();
    void editorsSetThroughTheSurface_data();
    void editorsSetThroughTheSurface();
    void captionRenameFollowsEverywhere();
    void duplicateCaptionIsRefused();
    void pictureButton();
    void pictureChooserTakesEveryReadableFormat_data();
    void pictureChooserTakesEveryReadableFormat();
    void fontAndColourDialogs();
    void windowFollowsCurrentElement();
    void doubleClickOnFrameShowsWindow();
    void surfaceProperties();
    void dbCatalogLists();
    void undoShowsTheRestoredValue_data();
    void undoShowsTheRestoredValue();
    void undoneMoveShowsTheOldPosition();
    void captionsShowInFullAndDistinct_data();
    void captionsShowInFullAndDistinct();
};

void TestPropertyGrid::listedRowsAndCaptions_data()
{
    // An empty class name or caption is a switch for the test and not a value: the first selects
    // the surface, the second expects that there is no row.
    QTest::addColumn<QString>("className"); // empty: the surface
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("caption"); // empty: not listed
    QTest::newRow("edit Text") << "TMyEdit"
                               << "Text"
                               << "预设数据";
    QTest::newRow("edit CompCaption") << "TMyEdit"
                                      << "CompCaption"
                                      << "组件名";
    QTest::newRow("edit CommitMoneyCell") << "TMyEdit"
                                          << "CommitMoneyCell"
                                          << "金额映射到明细组件";
    // A property apart from the one above, told from it by the leading underscore; the two
    // captions differ so that the rows can be told apart.
    QTest::newRow("edit CommitMoneyCell2") << "TMyEdit"
                                           << "_CommitMoneyCell"
                                           << "金额也映射到明细组件";
    // The hidden rows name properties that the element does have; the test looks them up in the
    // property table first, so a misspelt name cannot pass as hidden.
    QTest::newRow("edit TabOrder hidden") << "TMyEdit"
                                          << "TabOrder"
                                          << "";
    QTest::newRow("edit SaveMoneyNum hidden") << "TMyEdit"
                                              << "SaveMoneyNum"
                                              << "";
    QTest::newRow("edit UMoneyStyle hidden") << "TMyEdit"
                                             << "UMoneyStyle"
                                             << "";
    QTest::newRow("edit Tag hidden") << "TMyEdit"
                                     << "Tag"
                                     << "";
    QTest::newRow("edit Lines hidden") << "TMyEdit"
                                       << "Lines.Strings"
                                       << "";
    QTest::newRow("edit font height") << "TMyEdit"
                                      << "Font.Height"
                                      << "高度";
    // Shown beside the height although only the height is stored; the size is worked out from it.
    QTest::newRow("edit font size") << "TMyEdit"
                                    << "Font.Size"
                                    << "文字大小";
    QTest::newRow("edit font charset") << "TMyEdit"
                                       << "Font.Charset"
                                       << "字符集";
    QTest::newRow("edit font group") << "TMyEdit"
                                     << "Font"
                                     << "字体";
    // A member without a caption of its own shows the last part of its name, Style from
    // Font.Style.
    QTest::newRow("edit font style uncaptioned") << "TMyEdit"
                                                 << "Font.Style"
                                                 << "Style";
    QTest::newRow("label caption") << "TMyLabel"
                                   << "Caption"
                                   << "预设数据";
    QTest::newRow("label alignment") << "TMyLabel"
                                     << "Alignment"
                                     << "左右对齐方式";
    QTest::newRow("combo items hidden") << "TMyComboBox"
                                        << "Items.Strings"
                                        << "";
    QTest::newRow("combo IsPostCode hidden") << "TMyComboBox"
                                             << "IsPostCode"
                                             << "";
    QTest::newRow("combo TableName") << "TMyComboBox"
                                     << "TableName"
                                     << "表名";
    QTest::newRow("money HiMoney") << "TMyMoneyCell"
                                   << "HiMoney"
                                   << "金额最高位";
    QTest::newRow("money writeread") << "TMyMoneyCell"
                                     << "writeread"
                                     << "只读";
    QTest::newRow("money _CommitCtl hidden") << "TMyMoneyCell"
                                             << "_CommitCtl"
                                             << "";
    QTest::newRow("money MoneyStyle hidden") << "TMyMoneyCell"
                                             << "MoneyStyle"
                                             << "";
    // The pen's own width is not listed for a line; its thickness is offered through LineWth
    // below.
    QTest::newRow("line pen hidden") << "TMyLine"
                                     << "Pen.Width"
                                     << "";
    QTest::newRow("line LineWth") << "TMyLine"
                                  << "LineWth"
                                  << "线条粗细";
    QTest::newRow("date Format") << "TMyDatePicker"
                                 << "Format"
                                 << "格式";
    QTest::newRow("date label texts hidden") << "TMyDatePicker"
                                             << "LabelYearCaption"
                                             << "";
    QTest::newRow("date fsize") << "TMyDatePicker"
                                << "fsize"
                                << "字号";
    QTest::newRow("numcode StrNum") << "TMyNumCode"
                                    << "StrNum"
                                    << "预设数据";
    QTest::newRow("numcode SaveNum hidden") << "TMyNumCode"
                                            << "SaveNum"
                                            << "";
    QTest::newRow("codebar CodeTxt") << "TMyCodeBar"
                                     << "CodeTxt"
                                     << "条形码内容";
    QTest::newRow("pic ImgPath") << "TMyPic"
                                 << "ImgPath"
                                 << "图片路径";
    // One class stands for the others in these two rows.
    QTest::newRow("every kind: PrintEnabled hidden") << "TMyCheckBox"
                                                     << "PrintEnabled"
                                                     << "";
    QTest::newRow("every kind: SaveToTable hidden") << "TMyCheckBox"
                                                    << "SaveToTable"
                                                    << "";
    QTest::newRow("surface BackImgPath") << ""
                                         << "BackImgPath"
                                         << "背景图片路径";
    QTest::newRow("surface PrintBackImg") << ""
                                          << "PrintBackImg"
                                          << "打印背景图片";
    QTest::newRow("surface ModelName") << ""
                                       << "ModelName"
                                       << "模板名称";
    QTest::newRow("surface MLeft hidden") << ""
                                          << "MLeft"
                                          << "";
    QTest::newRow("surface MFileName hidden") << ""
                                              << "MFileName"
                                              << "";
    QTest::newRow("surface ModelIdx hidden") << ""
                                             << "ModelIdx"
                                             << "";
}

void TestPropertyGrid::listedRowsAndCaptions()
{
    QFETCH(QString, className);
    QFETCH(QString, property);
    QFETCH(QString, caption);
    Designer d;
    // The window and its grid can be fetched before any properties are shown; the calls below fill
    // this same grid.
    TPropertyGrid *grid = d.surface->propertyWindow()->grid();
    if (className.isEmpty()) {
        d.surface->showProperties();
    } else {
        TMyElement *e = d.place(className, QPoint(10, 10));
        // The lookup below leaves out two names: Font is the heading of a group, and Font.Size is
        // derived from Font.Height, so neither is looked up in the table.
        d.surface->showPropertiesFor(e);
        // the table really publishes what the case names
        if (!property.startsWith(QLatin1String("Font")) || property.contains(QLatin1Char('.')))
            if (property != QLatin1String("Font.Size"))
                QVERIFY2(e->propertyTable().find(property), qPrintable(property));
    }
    const int row = grid->rowOf(property);
    // For a hidden property the test ends here, since there is no item or editor to look at.
    if (caption.isEmpty()) {
        QCOMPARE(row, -1);
        return;
    }
    QVERIFY(row >= 0);
    // Trimmed, so that padding around a caption does not count.
    QCOMPARE(grid->item(row, 0)->text().trimmed(), caption);
    QVERIFY(grid->editor(property));
    // The editor carries the property name as its object name, which lets it be found among the
    // grid's children.
    QCOMPARE(grid->editor(property)->objectName(), property);
}

void TestPropertyGrid::valueLists_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QStringList>("expected");
    // Thirteen places from the highest to the lowest. The same list is expected for both ends of
    // the range, and its order is compared too.
    const QStringList places = kvx::test::strs({ u"百亿", u"十亿", u"亿", u"千万", u"百万", u"十万",
        u"万", u"千", u"百", u"十", u"元", u"角", u"分" });
    QTest::newRow("HiMoney") << "TMyMoneyCell"
                             << "HiMoney" << places;
    QTest::newRow("LoMoney") << "TMyMoneyCell"
                             << "LoMoney" << places;
    // The two edits placed by the test: the first keeps its default caption and the second is
    // renamed there.
    QTest::newRow("money CommitCtl: edits")
        << "TMyMoneyCell"
        << "CommitCtl" << kvx::test::strs({ u"编辑1", u"金额" });
    QTest::newRow("combo CommitCtl: edits")
        << "TMyComboBox"
        << "CommitCtl" << kvx::test::strs({ u"编辑1", u"金额" });
    // The list holds money cells only, so neither the other edits nor the edit under test appear
    // in it.
    QTest::newRow("CommitMoneyCell") << "TMyEdit"
                                     << "CommitMoneyCell" << kvx::test::strs({ u"金额框1" });
    QTest::newRow("_CommitMoneyCell") << "TMyEdit"
                                      << "_CommitMoneyCell" << kvx::test::strs({ u"金额框1" });
    QTest::newRow("CommitNumCode")
        << "TMyComboBox"
        << "CommitNumCode" << kvx::test::strs({ u"号码框1", u"号码框2" });
    QTest::newRow("CommitNumCode3")
        << "TMyComboBox"
        << "CommitNumCode3" << kvx::test::strs({ u"号码框1", u"号码框2" });
    // One date in nine spellings, with and without leading zeros, in plain digits and in two kinds
    // of Chinese numerals. The entries have to come in this order.
    QTest::newRow("Format") << "TMyDatePicker"
                            << "Format"
                            << kvx::test::strs({ u"2008-06-13", u"2008-6-13", u"08-06-13",
                                   u"08-6-13", u"二〇〇八-〇六-一十三", u"二〇〇八-六-一十三",
                                   u"贰零零捌-零陆-壹拾叁", u"贰零零捌-陆-壹拾叁",
                                   u"贰零零捌-陆-壹拾叁(Bank)" });
    QTest::newRow("TableName: T_Link") << "TMyComboBox"
                                       << "TableName" << kvx::test::strs({ u"客户资料", u"用途" });
    // Out of six columns three are left: id, ID and the account set number are dropped, while Id
    // stays, so the key names are matched by exact spelling.
    QTest::newRow("FieldName: without keys and account set")
        << "TMyComboBox"
        << "FieldName" << kvx::test::strs({ u"客户名称", u"开户行", u"Id" });
}

void TestPropertyGrid::valueLists()
{
    QFETCH(QString, className);
    QFETCH(QString, property);
    QFETCH(QStringList, expected);
    Designer d;
    // The catalogue is filled before the element's properties are shown, because the lists for
    // tables and fields are taken from it.
    d.catalog.tables = { QStringLiteral("客户资料"), QStringLiteral("用途") };
    d.catalog.columnsOf.insert(QStringLiteral("客户资料"),
        { QStringLiteral("id"), QStringLiteral("客户名称"), QStringLiteral("ID"),
            QStringLiteral("帐套编号"), QStringLiteral("开户行"), QStringLiteral("Id") });
    // These elements exist only to be offered in the lists. Their order decides the numbers in the
    // default captions.
    d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *amount = d.place(QStringLiteral("TMyEdit"), QPoint(10, 40));
    amount->setCompCaption(QStringLiteral("金额"));
    d.place(QStringLiteral("TMyMoneyCell"), QPoint(10, 70));
    d.place(QStringLiteral("TMyNumCode"), QPoint(10, 120));
    d.place(QStringLiteral("TMyNumCode"), QPoint(10, 150));
    // Placed last and off to the side, so the subject of the test does not change the numbering of
    // the elements above.
    TMyElement *e = d.place(className, QPoint(300, 10));
    // The field list depends on the table chosen in the same element, so the table has to be set
    // before the properties are shown.
    if (className == QLatin1String("TMyComboBox"))
        QVERIFY(e->setValue(QStringLiteral("TableName"), QStringLiteral("客户资料")).ok());
    d.surface->showPropertiesFor(e);
    TPropertyGrid *grid = d.surface->propertyWindow()->grid();
    // The list is checked in the model first and then in the widget, so a failure tells which of
    // the two is wrong.
    QCOMPARE(grid->model().valueList(property), expected);
    // the drop-down offers them after an empty entry
    auto *cb = qobject_cast<QComboBox *>(grid->editor(property));
    QVERIFY(cb);
    QStringList items;
    // Starts at 1 because entry 0 is the empty one, which is checked on its own below.
    for (int i = 1; i < cb->count(); ++i)
        items << cb->itemText(i);
    QCOMPARE(items, expected);
    QVERIFY(cb->itemText(0).isEmpty());
}

void TestPropertyGrid::editorsSetThroughTheSurface_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("typed"); // line edits get it typed, drop-downs choose it
    // A QVariant column, since the rows expect values of different types: integers, strings, a
    // boolean and a floating point number.
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("integer") << "TMyEdit"
                             << "Width"
                             << "200" << QVariant(200);
    QTest::newRow("string") << "TMyEdit"
                            << "Text"
                            << "你好" << QVariant(QStringLiteral("你好"));
    QTest::newRow("boolean") << "TMyEdit"
                             << "OnlyNum"
                             << "True" << QVariant(true);
    // An enumeration is kept by the name of its value, not by a number.
    QTest::newRow("enumeration") << "TMyLabel"
                                 << "Alignment"
                                 << "taCenter" << QVariant(QStringLiteral("taCenter"));
    QTest::newRow("float") << "TMyMoneyCell"
                           << "MaxMoney"
                           << "1000.5" << QVariant(1000.5);
    QTest::newRow("value list") << "TMyMoneyCell"
                                << "HiMoney"
                                << "万" << QVariant(QStringLiteral("万"));
    // A colour may be typed by name, but the element holds it as a number.
    QTest::newRow("colour by name") << "TMyLine"
                                    << "Color"
                                    << "clRed" << QVariant(colors::clRed);
    // The size is stored as a height: 12 points at 96 pixels an inch are 12 * 96 / 72 = 16 pixels,
    // and the sign is negative by the Windows convention for character height.
    QTest::newRow("font size") << "TMyEdit"
                               << "Font.Size"
                               << "12" << QVariant(-16);
}

void TestPropertyGrid::editorsSetThroughTheSurface()
{
    QFETCH(QString, className);
    QFETCH(QString, property);
    QFETCH(QString, typed);
    QFETCH(QVariant, expected);
    Designer d;
    TMyElement *e = d.place(className, QPoint(10, 10));
    // The element has no value of its own for the size, so the stored height is compared instead.
    const QString stored
        = property == QLatin1String("Font.Size") ? QStringLiteral("Font.Height") : property;
    const QVariant before = e->value(stored);
    d.surface->showPropertiesFor(e);
    // Reset after placing and showing, so that only the edit below can set the flag again.
    d.surface->setModified(false);
    TPropertyGrid *grid = d.surface->propertyWindow()->grid();
    QWidget *ed = grid->editor(property);
    QVERIFY(ed);
    if (auto *cb = qobject_cast<QComboBox *>(ed)) {
        const int i = cb->findText(typed);
        QVERIFY(i >= 0);
        // Setting the index in code does not emit activated, which Qt sends for a choice made by
        // the user. The signal is therefore emitted by hand.
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    } else {
        QLineEdit *le = qobject_cast<QLineEdit *>(ed);
        if (!le)
            le = ed->findChild<QLineEdit *>();
        QVERIFY(le);
        le->setFocus();
        // With the old text selected, typing replaces it instead of adding to it.
        le->selectAll();
        kvx::test::typeText(le, typed);
        // Return commits the text; until then it stands only in the editor.
        QTest::keyClick(le, Qt::Key_Return);
    }
    QCOMPARE(e->value(stored), expected);
    QVERIFY(d.surface->isModified());
    d.surface->undoStack()->undo();
    QCOMPARE(e->value(stored), before);
    // the grid shows the value again after the undo
    grid->refresh();
    // The size row is compared with 9, the point size of a new edit's font, because before holds
    // the stored height.
    QCOMPARE(grid->model().value(property),
        property == QLatin1String("Font.Size") ? QVariant(9) : before);
}

void TestPropertyGrid::captionRenameFollowsEverywhere()
{
    Designer d;
    TMyElement *edit1 = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    auto *edit2 = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 40)));
    auto *combo
        = static_cast<TMyComboBox *>(d.place(QStringLiteral("TMyComboBox"), QPoint(10, 70)));
    auto *cell
        = static_cast<TMyMoneyCell *>(d.place(QStringLiteral("TMyMoneyCell"), QPoint(10, 100)));
    // The links hold the caption as text, not a pointer, so renaming the edit has to rewrite them
    // in each element that names it.
    edit2->setCommitCtl(QStringLiteral("编辑1"));
    combo->setCommitCtl(QStringLiteral("编辑1"));
    cell->setCommitCtl(QStringLiteral("编辑1"));

    d.surface->showPropertiesFor(edit1);
    auto *le = qobject_cast<QLineEdit *>(
        d.surface->propertyWindow()->grid()->editor(QStringLiteral("CompCaption")));
    QVERIFY(le);
    le->setFocus();
    le->selectAll();
    kvx::test::typeText(le, QStringLiteral("金额"));
    QTest::keyClick(le, Qt::Key_Return);

    // One rename reaches an edit, a combo box and a money cell alike.
    QCOMPARE(edit1->compCaption(), QStringLiteral("金额"));
    QCOMPARE(edit2->commitCtl(), QStringLiteral("金额"));
    QCOMPARE(combo->commitCtl(), QStringLiteral("金额"));
    QCOMPARE(cell->commitCtl(), QStringLiteral("金额"));
    // The renamed edit keeps its place in the list, and the combo box and money cell are not in
    // it.
    QCOMPARE(d.model().editCaptions(), (kvx::test::strs({ u"金额", u"编辑2" })));
    QVERIFY(d.messages.shown.isEmpty());

    // A single undo brings back the caption and all three links, so rename and follow-up changes
    // are one step. Split into several, the links would still hold the new name here.
    d.surface->undoStack()->undo();
    QCOMPARE(edit1->compCaption(), QStringLiteral("编辑1"));
    QCOMPARE(edit2->commitCtl(), QStringLiteral("编辑1"));
    QCOMPARE(combo->commitCtl(), QStringLiteral("编辑1"));
    QCOMPARE(cell->commitCtl(), QStringLiteral("编辑1"));
    d.surface->undoStack()->redo();
    QCOMPARE(cell->commitCtl(), QStringLiteral("金额"));
}

void TestPropertyGrid::duplicateCaptionIsRefused()
{
    Designer d;
    d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    // A label and an edit: captions have to be unique across kinds of elements, not only within
    // one kind.
    TMyElement *label = d.place(QStringLiteral("TMyLabel"), QPoint(10, 40));
    d.surface->showPropertiesFor(label);
    // Counted after the placing, so a command left by the refused rename would show.
    const int commands = d.surface->undoStack()->count();
    TPropertyGrid *grid = d.surface->propertyWindow()->grid();
    auto *le = qobject_cast<QLineEdit *>(grid->editor(QStringLiteral("CompCaption")));
    le->setFocus();
    le->selectAll();
    kvx::test::typeText(le, QStringLiteral("编辑1"));
    QTest::keyClick(le, Qt::Key_Return);
    // The element keeps its default caption; the refusal happens before anything is stored.
    QCOMPARE(label->compCaption(), QStringLiteral("标签1"));
    QCOMPARE(d.messages.shown.size(), 1);
    QCOMPARE(d.messages.shown.first(),
        (RecordingMessages::Shown { QStringLiteral("提示"),
            QStringLiteral("重复的组件名，请重新输入"), MessageIcon::Information }));
    // The editor goes back to the valid caption too, so that the window does not show a value the
    // element lacks.
    QCOMPARE(le->text(), QStringLiteral("标签1"));
    QCOMPARE(d.surface->undoStack()->count(), commands);
    // the own caption again is accepted without a message
    QVERIFY(grid->commitText(QStringLiteral("CompCaption"), QStringLiteral("标签1")).ok());
    // Still one message, the one from the refused rename. An element is not a duplicate of itself.
    QCOMPARE(d.messages.shown.size(), 1);
}

void TestPropertyGrid::pictureButton()
{
    Designer d;
    auto *pic = static_cast<TMyPic *>(d.place(QStringLiteral("TMyPic"), QPoint(10, 10)));
    const QString path = d.dir.filePath(QStringLiteral("p.jpg"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kvx::test::jpegOf(30, 30, Qt::blue));
    // Closed before the chooser is answered, so that the data is on disk when the picture is read.
    f.close();
    d.surface->showPropertiesFor(pic);
    QWidget *ed = d.surface->propertyWindow()->grid()->editor(QStringLiteral("ImgPath"));
    QVERIFY(ed);
    auto *button = ed->findChild<QToolButton *>(QStringLiteral("Button"));
    QVERIFY(button);

    // The chooser takes its answer from this queue, so it has to be filled before the click.
    d.dialogs.answers.enqueue(path);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(d.dialogs.asked.size(), 1);
    QCOMPARE(pic->imgPath(), path);
    QVERIFY(pic->hasPicture());
    // The path has to appear in the row's editor as well, not just in the element.
    QCOMPARE(ed->findChild<QLineEdit *>()->text(), path);
    const int commands = d.surface->undoStack()->count();

    // the same file again, or a cancelled chooser: no change is reported
    d.surface->setModified(false);
    // The same path a second time must not count as an edit: no command and no modified flag.
    d.dialogs.answers.enqueue(path);
    QTest::mouseClick(button, Qt::LeftButton);
    // An empty path is how the chooser reports that it was cancelled.
    d.dialogs.answers.enqueue(QString());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(d.surface->undoStack()->count(), commands);
    QVERIFY(!d.surface->isModified());
}

void TestPropertyGrid::pictureChooserTakesEveryReadableFormat_data()
{
    QTest::addColumn<QString>("className"); // empty: the surface
    QTest::addColumn<QString>("property");
    QTest::addColumn<QByteArray>("format");
    // PNG and BMP are used because neither is JPEG, so what is stored has to be a converted
    // picture and not a copy of the file.
    QTest::newRow("background PNG")
        << QString() << QStringLiteral("BackImgPath") << QByteArray("PNG");
    QTest::newRow("background BMP")
        << QString() << QStringLiteral("BackImgPath") << QByteArray("BMP");
    QTest::newRow("picture PNG") << QStringLiteral("TMyPic") << QStringLiteral("ImgPath")
                                 << QByteArray("PNG");
}

// The chooser's first filter shows every picture Qt reads; what is chosen is kept as
// the JPEG the template file holds.
void TestPropertyGrid::pictureChooserTakesEveryReadableFormat()
{
    QFETCH(QString, className);
    QFETCH(QString, property);
    QFETCH(QByteArray, format);
    Designer d;
    // Stays null for the surface, and the null decides below where the stored picture is read
    // from.
    TMyPic *pic = nullptr;
    if (className.isEmpty()) {
        d.surface->showProperties();
    } else {
        pic = static_cast<TMyPic *>(d.place(className, QPoint(10, 10)));
        d.surface->showPropertiesFor(pic);
    }
    // Width and height differ, so swapped sides would show in the size check at the end.
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    const QString path
        = d.dir.filePath(QStringLiteral("form.") + QString::fromLatin1(format).toLower());
    QVERIFY(img.save(path, format.constData()));
    QWidget *ed = d.surface->propertyWindow()->grid()->editor(property);
    QVERIFY(ed);
    auto *button = ed->findChild<QToolButton *>(QStringLiteral("Button"));
    QVERIFY(button);
    d.dialogs.answers.enqueue(path);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(d.dialogs.filters.size(), 1);
    // Filters in Qt's format are separated by two semicolons; the part before the first pair is
    // the one preselected in the chooser.
    const QString all = d.dialogs.filters.first().section(QStringLiteral(";;"), 0, 0);
    for (const char *pattern : { "*.bmp", "*.jpg", "*.jpeg", "*.png", "*.gif" })
        QVERIFY2(all.contains(QLatin1String(pattern)), qPrintable(all));
    const QByteArray stored = pic ? pic->pictureJpeg() : d.surface->model().backgroundJpeg();
    // These three bytes open a JPEG stream, whatever the format of the chosen file was.
    QVERIFY(stored.startsWith("\xFF\xD8\xFF"));
    // Decoded again, which shows that the data is a whole picture and that its size was kept.
    QCOMPARE(QImage::fromData(stored, "JPEG").size(), QSize(30, 20));
}

void TestPropertyGrid::fontAndColourDialogs()
{
    Designer d;
    TMyElement *edit = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    const ElementFont before = edit->font();
    // the window follows the current element, so the element is selected first
    d.select(edit);
    d.surface->showPropertiesFor(edit);
    TPropertyGrid *grid = d.surface->propertyWindow()->grid();
    QToolButton *fontButton = buttonOf(grid, QStringLiteral("Font"));
    QVERIFY(fontButton);
    // Cleared here so that the dialog is the only thing that can mark the surface as modified.
    d.surface->setModified(false);
    const int commands = d.surface->undoStack()->count();

    // OK without a change keeps the font as the file has it
    whenModal([](QWidget *w) {
        QVERIFY(qobject_cast<QFontDialog *>(w));
        pressOk(w);
    });
    // The click returns only after the dialog has closed, so the answer has to be arranged before
    // it and the checks can follow directly.
    QTest::mouseClick(fontButton, Qt::LeftButton);
    QCOMPARE(edit->font(), before);
    QCOMPARE(d.surface->undoStack()->count(), commands);
    QVERIFY(!d.surface->isModified());

    // a chosen font: name, size and style in one step back
    // a family other than the stand-in the dialog shows for 宋体, in an upright face of
    // normal weight, underlined (taken from the dialog itself: which installed faces it
    // offers varies). The face is named: a family whose plain face is called neither
    // Normal nor Regular (DejaVu's "Book") would open on its first face, which may be
    // bold or oblique.
    QString family;
    // Captures by reference to hand the chosen name back in family; that works because the click
    // below does not return before the dialog is done.
    whenModal([&](QWidget *w) {
        auto *dlg = qobject_cast<QFontDialog *>(w);
        QVERIFY(dlg);
        const QString shown = dlg->currentFont().family();
        for (const QString &name : QFontDatabase::families()) {
            // Choosing the family already shown might look like no change, so it is passed over.
            if (name == shown)
                continue;
            for (const QString &face : QFontDatabase::styles(name)) {
                QFont f = QFontDatabase::font(name, face, 14);
                if (f.bold() || f.italic())
                    continue;
                f.setUnderline(true);
                dlg->setCurrentFont(f);
                // Read back, because the dialog may settle on another face or size than the one
                // set. A family counts only if name, size and style all came through.
                const QFont now = dlg->currentFont();
                if (now.family() == name && now.pointSize() == 14 && !now.bold() && !now.italic()
                    && now.underline() && !now.strikeOut()) {
                    family = name;
                    // Leaves the loop over the faces only; the test after it ends the search
                    // through the families.
                    break;
                }
            }
            if (!family.isEmpty())
                break;
        }
        QVERIFY(!family.isEmpty());
        pressOk(w);
    });
    QTest::mouseClick(fontButton, Qt::LeftButton);
    QCOMPARE(edit->font().name, family);
    QCOMPARE(edit->font().pointSize(), 14);
    // The underline is the only style in the list, which is why bold, italic and struck-out
    // results were turned down above.
    QCOMPARE(edit->value(QStringLiteral("Font.Style")).toStringList(),
        QStringList { QStringLiteral("fsUnderline") });
    QVERIFY(d.surface->isModified());
    // The size row has to follow a change that came through the button of the Font row.
    QCOMPARE(grid->model().value(QStringLiteral("Font.Size")), QVariant(14));
    // One undo takes back name, size and style together.
    d.surface->undoStack()->undo();
    QCOMPARE(edit->font(), before);

    // colours are kept as the files keep them: red in the low byte
    TMyElement *line = d.place(QStringLiteral("TMyLine"), QPoint(10, 60));
    d.select(line);
    d.surface->showPropertiesFor(line);
    QToolButton *colourButton = buttonOf(grid, QStringLiteral("Color"));
    QVERIFY(colourButton);
    whenModal([](QWidget *w) {
        auto *dlg = qobject_cast<QColorDialog *>(w);
        QVERIFY(dlg);
        // Three different parts make the byte order visible: red 0x12 ends up lowest and blue 0x56
        // highest, which gives 0x563412.
        dlg->setCurrentColor(QColor(0x12, 0x34, 0x56));
        pressOk(w);
    });
    QTest::mouseClick(colourButton, Qt::LeftButton);
    QCOMPARE(line->value(QStringLiteral("Color")).toInt(), 0x563412);
    // The editor shows the stored number, a dollar sign and eight hexadecimal digits, so the order
    // is the same as in the element.
    QCOMPARE(grid->editor(QStringLiteral("Color"))->findChild<QLineEdit *>()->text(),
        QStringLiteral("$00563412"));
    d.surface->undoStack()->undo();
    QCOMPARE(line->value(QStringLiteral("Color")).toInt(), int(colors::clBlack));
}

void TestPropertyGrid::windowFollowsCurrentElement()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyLabel"), QPoint(10, 60));
    d.surface->showPropertiesFor(a);
    // Selecting is enough; the open window changes over to b without another call to show it. It
    // does so through the event loop, hence the polling.
    d.select(b);
    QTRY_COMPARE(d.surface->propertyWindow()->grid()->model().element(), b);
    d.surface->deleteElement(b);
    QTRY_VERIFY(d.surface->propertyWindow()->grid()->model().isEmpty());
    // With its element gone the grid is empty and does not fall back to the properties of the
    // surface.
    QCOMPARE(d.surface->propertyWindow()->grid()->rowCount(), 0);
}

void TestPropertyGrid::doubleClickOnFrameShowsWindow()
{
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyCheckBox"), QPoint(100, 100));
    d.select(e);
    // Selecting alone does not open the window, so what is seen below is the effect of the double
    // click.
    QVERIFY(!d.surface->propertyWindow()->isVisible());
    // Sent to the frame, which lies over the selected element and receives the mouse there.
    QTest::mouseDClick(d.sizer(), Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(d.surface->propertyWindow()->isVisible());
    QCOMPARE(d.surface->propertyWindow()->windowTitle(), QStringLiteral("属性"));
    QCOMPARE(d.surface->propertyWindow()->grid()->model().element(), e);
    QVERIFY(d.surface->propertyWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
}

void TestPropertyGrid::surfaceProperties()
{
    Designer d;
    // The click has to hit empty surface, since the menu entry then stands for the surface and not
    // for an element.
    d.rightClick(d.area(), QPoint(300, 300));
    d.trigger(QStringLiteral("属性"));
    TPropertyGrid *grid = d.surface->propertyWindow()->grid();
    QVERIFY(d.surface->propertyWindow()->isVisible());
    QVERIFY(grid->model().showsSurface());
    QVERIFY(grid->commitText(QStringLiteral("ModelName"), QStringLiteral("支票")).ok());
    QCOMPARE(d.surface->modelName(), QStringLiteral("支票"));
    QVERIFY(grid->commitText(QStringLiteral("PrintBackImg"), QStringLiteral("True")).ok());
    QVERIFY(d.surface->printBackImg());
    // Two commits are two steps. The first undo resets the later one, PrintBackImg, and the second
    // resets ModelName.
    d.surface->undoStack()->undo();
    d.surface->undoStack()->undo();
    QVERIFY(!d.surface->printBackImg());
    QVERIFY(d.surface->modelName().isEmpty());
}

void TestPropertyGrid::dbCatalogLists()
{
    // Declared before the connection, so it is destroyed after it and the database is closed
    // before its directory is removed.
    QTemporaryDir dir;
    db::Connection c;
    db::ConnectionSettings s;
    s.file = dir.filePath(QStringLiteral("t.db"));
    QVERIFY(!c.open(s, true).isError());
    QVERIFY(
        !c.exec(QStringLiteral("create table T_Link (id integer primary key, LinkTableName text)"))
             .isError());
    QVERIFY(!c.exec(QStringLiteral("insert into T_Link (LinkTableName) values (?), (?)"),
                  { QStringLiteral("客户资料"), QStringLiteral("用途") })
                 .isError());
    QVERIFY(
        !c.exec(QStringLiteral(
                    "create table 客户资料 (ID integer, 帐套编号 text, 客户名称 text, 账号 text)"))
             .isError());
    // Works on the real connection here, in place of the filled-in lists that the other tests use.
    DbMasterDataCatalog catalog(c);
    QCOMPARE(catalog.linkTables(), (kvx::test::strs({ u"客户资料", u"用途" })));
    // ID and the account set number are left out. The account number column is kept, although its
    // name begins much like the other one's.
    QCOMPARE(fieldNameChoices(catalog.columns(QStringLiteral("客户资料"))),
        (kvx::test::strs({ u"客户名称", u"账号" })));
    // A name that matches no table gives no columns, and the statement inside it is not run: the
    // link table still has its two rows afterwards.
    QVERIFY(catalog.columns(QStringLiteral("x; drop table T_Link")).isEmpty());
    QCOMPARE(catalog.linkTables().size(), 2);
}

void TestPropertyGrid::undoShowsTheRestoredValue_data()
{
    QTest::addColumn<QString>("className"); // empty: the surface
    QTest::addColumn<QString>("property");
    // The text has to be exactly what the editor shows after the commit, because it is compared
    // with the display and not with the stored value.
    QTest::addColumn<QString>("typed");
    QTest::newRow("text") << "TMyEdit"
                          << "Text"
                          << "你好";
    QTest::newRow("integer") << "TMyEdit"
                             << "Width"
                             << "200";
    QTest::newRow("boolean") << "TMyEdit"
                             << "OnlyNum"
                             << "True";
    QTest::newRow("enumeration") << "TMyLabel"
                                 << "Alignment"
                                 << "taCenter";
    QTest::newRow("value list") << "TMyMoneyCell"
                                << "HiMoney"
                                << "万";
    // A caption is checked here as well, since renaming goes through more than a plain change of
    // value.
    QTest::newRow("caption") << "TMyEdit"
                             << "CompCaption"
                             << "金额";
    QTest::newRow("surface") << ""
                             << "ModelName"
                             << "支票";
}

// The window shows the subject's values at once after an undo or a redo, without
// being reopened.
void TestPropertyGrid::undoShowsTheRestoredValue()
{
    QFETCH(QString, className);
    QFETCH(QString, property);
    QFETCH(QString, typed);
    Designer d;
    if (className.isEmpty())
        d.surface->showProperties();
    else
        d.surface->showPropertiesFor(d.place(className, QPoint(10, 10)));
    TPropertyGrid *grid = d.surface->propertyWindow()->grid();
    // Taken from the editor, not from the element, because this test is about what can be seen.
    const QString before = shownText(grid, property);
    // If the row showed the new text from the start, the checks below would pass without proving
    // anything.
    QVERIFY(before != typed);
    QVERIFY(grid->commitText(property, typed).ok());
    QCOMPARE(shownText(grid, property), typed);
    d.surface->undoStack()->undo();
    // No refresh is called in between; the grid has to update itself when the stack moves.
    QCOMPARE(shownText(grid, property), before);
    d.surface->undoStack()->redo();
    QCOMPARE(shownText(grid, property), typed);
}

// A move by the keys, undone by Ctrl+Z on the frame.
void TestPropertyGrid::undoneMoveShowsTheOldPosition()
{
    Designer d;
    TMyElement *e = d.place(QStringLiteral("TMyEdit"), QPoint(50, 60));
    d.select(e);
    d.surface->showPropertiesFor(e);
    TPropertyGrid *grid = d.surface->propertyWindow()->grid();
    // The focus is put on the frame after the window was shown, because both keys below are meant
    // for the frame.
    d.sizer()->setFocus();
    QTRY_VERIFY(d.sizer()->hasFocus());
    QTest::keyClick(d.sizer(), Qt::Key_Right);
    // One press of the arrow key moves by one pixel, 50 to 51, and the row shows it without a
    // refresh.
    QCOMPARE(shownText(grid, QStringLiteral("Left")), QStringLiteral("51"));
    // Uses the undo shortcut of the platform rather than a fixed key pair.
    QTest::keySequence(d.sizer(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(e->left(), 50);
    QCOMPARE(shownText(grid, QStringLiteral("Left")), QStringLiteral("50"));
    // Element, row and frame all have to return; the frame lies 2 pixels outside the element on
    // each side.
    QCOMPARE(d.sizer()->geometry(), e->bounds().adjusted(-2, -2, 2, 2));
}

void TestPropertyGrid::captionsShowInFullAndDistinct_data()
{
    QTest::addColumn<QString>("className"); // empty: the surface
    // Each kind has its own set of rows, so a new kind of element belongs in this list as well.
    for (const char *kind : { "TMyLabel", "TMyEdit", "TMyComboBox", "TMyCheckBox", "TMyLine",
             "TMyRect", "TMyPic", "TMyMoneyCell", "TMyCodeBar", "TMyNumCode", "TMyDatePicker" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
    QTest::newRow("surface") << QString();
}

// No caption is cut off in the window as it opens, and no two rows of one level
// (the properties, or the members of a group such as Font) share a caption.
void TestPropertyGrid::captionsShowInFullAndDistinct()
{
    QFETCH(QString, className);
    Designer d;
    if (className.isEmpty())
        d.surface->showProperties();
    else
        d.surface->showPropertiesFor(d.place(className, QPoint(10, 10)));
    TPropertyWindow *window = d.surface->propertyWindow();
    // The column widths are measured only once the window is up and pending events are done,
    // because earlier they need not be the ones the user sees.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    TPropertyGrid *grid = window->grid();
    // Without a row the loop below would pass with nothing checked.
    QVERIFY(grid->rowCount() > 0);
    const QFontMetrics fm(grid->font());
    // Qt's styles leave this margin on both sides of an item's text, so it is taken off twice from
    // the width of the cell.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    QHash<QString, QString> seen; // level + caption -> property
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem *item = grid->item(r, 0);
        const QString text = item->text();
        // The property name is kept in the item's user data; the visible text is only the caption.
        const QString name = item->data(Qt::UserRole).toString();
        const int room = grid->visualItemRect(item).width() - 2 * margin;
        QVERIFY2(
            fm.horizontalAdvance(text) <= room, qPrintable(name + QStringLiteral(": ") + text));
        // The number of dots is the level: Width gives 0 and Font.Size gives 1, so a member of a
        // group may share its caption with a property outside it. Padding is trimmed so that it
        // cannot hide a duplicate.
        const QString key = QString::number(name.count(QLatin1Char('.'))) + text.trimmed();
        // Names both properties in the message, the present one and the one that used the caption
        // first.
        QVERIFY2(!seen.contains(key), qPrintable(name + QStringLiteral(" and ") + seen.value(key)));
        seen.insert(key, name);
    }
    // the values keep room beside the captions
    QVERIFY(grid->columnWidth(1) >= 100);
}

// Supplies main() with an application object; the moc include must follow the class, whose
// Q_OBJECT stands in this source file.
QTEST_MAIN(TestPropertyGrid)
#include "tst_propertygrid.moc"
