/*
 * Runs the bill workspace end to end under Qt Test: first the rules that need no window, then the
 * saving of templates, then the design window and the fill window. A window test sets up a Desk (a
 * program folder with its own database), registers a template in it, opens TFrm_ModelSpace with a
 * WorkspaceRequest and presses the buttons by caption. Results are read back from the database,
 * the settings file, the recorded messages and the widgets. Questions are answered from a queue
 * and dialogs by a runner, so nothing waits for a person; an answer has to be queued before the
 * click or close that asks. The Desk must be created through one of the fixture macros before its
 * helpers are used.
 */
#include "app/systemparameters.h"
#include "common/db/dataset.h"
#include "common/ini/inifile.h"
#include "common/report/printerpapers.h"
#include "common/report/reportobject.h"
#include "common/ui/filedialogs.h"
#include "templates/designer/elementview.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/file/templatefile.h"
#include "templates/file/templateregistry.h"
#include "templates/print/reportoutput.h"
#include "tests/app/appfixture.h"
#include "tests/workspace/billfixture.h"
#include "workspace/billtable.h"
#include "workspace/templaterevisions.h"
#include "workspace/windows/designstatusbar.h"
#include "workspace/windows/elementlistpanel.h"
#include "workspace/windows/ruler.h"
#include "workspace/windows/tfrm_modelspace.h"
#include "workspace/windows/tfrm_setprintitem.h"
#include "workspace/workspacemodel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>

#include <cmath>
#include <functional>

using namespace kvx;

namespace {

// Stands in for the printer and the preview window.
class FakeOutput : public ReportOutput
{
public:
    // Counts the job and tells the report that it was printed. That notification, not the returned
    // status, is what separates a printed preview from one that was merely looked at, so a fake
    // print has to send it as well.
    Status print(const report::Report &report, const report::RenderOptions &) override
    {
        ++prints;
        report.notifyPrinted();
        return Status::success();
    }
    // Returns at once instead of showing a window. With printFromPreview set it behaves as if the
    // operator had pressed print inside the preview: the notification goes out, while the prints
    // counter stays at 0 because print() is not involved.
    Status preview(const report::Report &report, const report::RenderOptions &, QWidget *) override
    {
        ++previews;
        if (printFromPreview)
            report.notifyPrinted();
        return Status::success();
    }
    // Set it before the preview button is pressed; preview() reads it during that call.
    bool printFromPreview = false;
    int prints = 0;
    int previews = 0;
};

// A program folder with a database, templates registered in it and helpers to read
// what the workspace left behind.
struct Desk
{
    // Empty until a fixture macro has created it; the connection, the session and the recorded
    // messages used by the helpers below all come from here.
    test::AppFixture app;
    // Handed to windows by address through setReportOutput(). The tests declare the Desk before
    // the window, so the window is destroyed first and never holds a pointer to a dead output.
    FakeOutput output;

    // Table and column names pass through here before they are put into SQL text; values go in as
    // bound parameters instead.
    QString id(const QString &n) { return app.id(n); }

    // Registers a template built by `build` (its table created), returns its FileName.
    QString registerTemplate(const std::function<void(SurfaceModel &)> &build,
        const QString &name = QStringLiteral("支票"))
    {
        // The surface is filled completely before anything reaches the database, since both the
        // stored file and the bill table are derived from its elements. The size of 400 by 200 is
        // what the window tests later calculate with.
        SurfaceModel s;
        s.setSize(400, 200);
        s.setModelName(name);
        s.setModelIdx(1);
        build(s);
        db::Connection &c = app.conn();
        // The table name is made from the row's own ID, which exists only after the insert. The
        // row therefore starts with the placeholder "temp" and is corrected below: ID 5 gives the
        // FileName "t5".
        const auto row = c.dialect().insertReturningId(c, QStringLiteral("T_Models"),
            { QStringLiteral("FileName"), QStringLiteral("ModelName"), QStringLiteral("ModelSpace"),
                QStringLiteral("ModelIdx") },
            { QStringLiteral("temp"), name, 1, 1 }, QStringLiteral("ID"));
        // An empty string stands for failure at each of the three steps: the insert, the update
        // and the creation of the table.
        if (row.error.isError())
            return QString();
        const QString table = QStringLiteral("t%1").arg(row.value);
        // Must come before toSections() below, so that the serialized template carries the same
        // name as its registry row.
        s.setMFileName(table);
        if (!app.exec(QStringLiteral("update %1 set %2 = ?, %3 = ? where %4 = ?")
                          .arg(id(QStringLiteral("T_Models")), id(QStringLiteral("FileName")),
                              id(QStringLiteral("Obj")), id(QStringLiteral("ID"))),
                { table, TemplateFile::toSections(s).serialize(), row.value }))
            return QString();
        // Created last, when the name is final. Without this table the template would be
        // registered but no bill could be stored for it.
        if (CreateBillTable(c, table, s).isError())
            return QString();
        return table;
    }

    // The usual bill: payee, date and amount cell, all stored.
    QString chequeTemplate()
    {
        // Four elements with the saved positions 0 to 3 in the order payee, memo, date, amount.
        // Other tests depend on this set: the round trip through the design window expects five
        // elements after adding one, and the element list test expects this order of the tab
        // stops.
        return registerTemplate([](SurfaceModel &s) {
            auto *payee
                = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit, QPoint(10, 10)));
            payee->setCompCaption(QStringLiteral("收款人"));
            payee->setSaveToTable(true);
            payee->setSaveTabOrder(0);
            auto *memo = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit, QPoint(10, 40)));
            memo->setCompCaption(QStringLiteral("摘要"));
            memo->setSaveToTable(true);
            memo->setSaveTabOrder(1);
            // The date gets the saved position 2 like an input, yet the element list shows it
            // among the others and not among the tab stops; see
            // tabOrderMovedInTheElementListIsSaved().
            auto *date = s.createElement(ElementKind::DatePicker, QPoint(200, 10));
            date->setCompCaption(QStringLiteral("日期"));
            date->setSaveToTable(true);
            date->setSaveTabOrder(2);
            auto *cell = s.createElement(ElementKind::MoneyCell, QPoint(10, 100));
            cell->setCompCaption(QStringLiteral("金额"));
            cell->setSaveToTable(true);
            cell->setSaveTabOrder(3);
        });
    }

    // Adds a printer scheme named "Office" and marks it as the default. The flag goes through
    // toEngineValue() because the engines differ in how they store a boolean. Returns the new id
    // or -1, so callers test for a value above 0. Tests that check the printer's name first remove
    // the scheme a new folder already has.
    int addDefaultScheme()
    {
        const db::Dialect &d = app.conn().dialect();
        const auto r = d.insertReturningId(app.conn(), QStringLiteral("tb_setprinter"),
            { QStringLiteral("打印机名称"), QStringLiteral("缺省") },
            { QStringLiteral("Office"), d.toEngineValue(true) }, QStringLiteral("id"));
        return r.ok() ? int(r.value) : -1;
    }

    // Stores a bill directly, without a window. StateIdx 0 marks it as not printed yet;
    // reprintAsksFirst() changes it to 1 to get a printed one. The memo and date columns are not
    // given a value. Returns the row's ID, or -1 when the insert fails.
    qint64 insertBill(const QString &table, const QString &payee, const QString &amountCell)
    {
        const auto r = app.conn().dialect().insertReturningId(app.conn(), table,
            { QStringLiteral("StateIdx"), QStringLiteral("收款人"), QStringLiteral("金额") },
            { 0, payee, amountCell }, QStringLiteral("ID"));
        return r.ok() ? r.value : -1;
    }

    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return app.scalar(sql, params);
    }
    // Counts the bills or registry rows in a table. Tests compare counts before and after a step,
    // which also catches a second row written where the first should have been updated.
    int rows(const QString &table)
    {
        return scalar(QStringLiteral("select count(*) from %1").arg(id(table))).toInt();
    }
    int modelRows() { return rows(QStringLiteral("T_Models")); }
    // Reads StateIdx of one bill: 0 before printing, 1 after. The tests turn the result into a
    // number with toInt().
    QVariant state(const QString &table, qint64 rowId)
    {
        return scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                          .arg(id(QStringLiteral("StateIdx")), id(table), id(QStringLiteral("ID"))),
            { rowId });
    }

    // Opens the settings file that belongs to the template's table, Ini/<table>.ini. A test that
    // writes here before building the window controls how it opens; a test that wants to see what
    // the window wrote calls reload() first.
    IniFile settings(const QString &table)
    {
        return IniFile(
            app.session->paths().file(QStringLiteral("Ini/") + table + QStringLiteral(".ini")));
    }

    // A request for the fill window. Record 0 means a new bill; an ID from insertBill() opens that
    // row instead. The fixed display name is what fillOpening() later expects as the window title.
    WorkspaceRequest fill(const QString &table, qint64 record = 0)
    {
        WorkspaceRequest r;
        r.mode = WorkspaceRequest::Fill;
        r.displayName = QStringLiteral("支票");
        r.tableName = table;
        r.recordId = int(record);
        return r;
    }
};

// Accepts ("设置" with its defaults) or rejects every modal dialog of the window.
TFrm_ModelSpace::DialogRunner answering(bool accept)
{
    // accept() and reject() only set the result of a dialog that was never executed, so the call
    // returns straight away without an event loop. The flag is captured by value, because the
    // runner is kept by the window after this function has returned.
    return [accept](QDialog &d) {
        accept ? d.accept() : d.reject();
        return d.result();
    };
}

// Expands to two separate statements, so it belongs at the top level of a test body and not behind
// an unbraced if. The login can be filled in only after the fixture has been created, hence the
// order.
#define KVX_DESK(desk)                                                                             \
    KVX_APP_FIXTURE((desk).app);                                                                   \
    (desk).app.session->login().accountSetNumber = QStringLiteral("1")

// Window tests run on SQLite: the engines are covered by the template save above.
#define KVX_SQLITE_DESK(desk)                                                                      \
    {                                                                                              \
        QString why_;                                                                              \
        if (!(desk).app.create(db::Engine::SQLite, &why_))                                         \
            QFAIL(qPrintable(why_));                                                               \
        (desk).app.session->login().accountSetNumber = QStringLiteral("1");                        \
    }

// Finds an element by its caption and its type together, so an element of another type with the
// same caption does not count. The element belongs to the window's surface and must not be used
// after the window is gone.
template <typename T> T *elementNamed(TFrm_ModelSpace &w, const QString &caption)
{
    return w.surface()->model().findExact<T>(caption);
}

// Visibility, focus and position on screen belong to the view, while text and bounds belong to the
// element; the tests go from one to the other through this call.
QWidget *viewOf(TFrm_ModelSpace &w, TMyElement *e)
{
    return w.surface()->viewOf(e);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. Where a slot has a partner
// ending in _data, the partner builds a table first and the slot then runs once per row, reading
// its columns with QFETCH. Tests that touch the database build their own Desk inside the slot, so
// each row starts with a new folder and no test depends on what an earlier one stored.
class TestModelSpace : public QObject
{
    Q_OBJECT

private slots:
    void designKeys_data();
    void designKeys();
    void tabOrderFromSavedPositions();
    void settingsFile_data();
    void settingsFile();

    void templateSave_data();
    void templateSave();
    void savingUnderAnotherFileNameMovesTheTable();
    void failedSaveUnderAnotherFileNameKeepsTheBills();

    void closing_data();
    void closing();
    void paletteAndRulers();
    void gridSwitchesAreKeptForTheNextWindow();
    void keysMoveTheCurrentElementUntilClosed();
    void exportWritesTheTemplateFile();
    void importOfADamagedFileAsksFirst_data();
    void importOfADamagedFileAsksFirst();

    void fillOpening_data();
    void fillOpening();
    void billNumbersFollowTheRegisteredName();
    void missingTemplateClosesItself();
    void bottomBarWritesAtOnce();
    void enterActsAsTab();
    void resultCodes_data();
    void resultCodes();
    void saveThenPrintMarksPrinted();
    void unprintedPreviewDeletesItsRow_data();
    void unprintedPreviewDeletesItsRow();
    void printAtOnceClosesWithZero();
    void printItemsAppliedAgain();
    void zoomScrollsTheCanvasAndScalesTheRulers_data();
    void zoomScrollsTheCanvasAndScalesTheRulers();
    void undoAndRedoButtons();
    void statusBarAndRulersInMillimetres_data();
    void statusBarAndRulersInMillimetres();
    void tabOrderMovedInTheElementListIsSaved();

    void designButtonOffered_data();
    void designButtonOffered();
    void designButtonRoundTrip();
    void newFolderPreviewsAtOnce();
    void pdfPrinterSaysWhereTheFileWent();
    void unsavedBillQuestion_data();
    void unsavedBillQuestion();
    void reprintAsksFirst_data();
    void reprintAsksFirst();
    void statusLineAfterPrint_data();
    void statusLineAfterPrint();
    void typedAmountIsLeftBeforeSaving_data();
    void typedAmountIsLeftBeforeSaving();
};

// --- pure rules
// ---------------------------------------------------------------------------------------

void TestModelSpace::designKeys_data()
{
    // The expected rectangles all start from the 10, 20, 30, 40 used in designKeys(). A plain
    // arrow changes the position by one pixel, Shift with an arrow changes the size by one: Left
    // gives x 9, Shift+Left gives width 29 with x still 10.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QRect>("expected");
    // The columns are declared as int, so the modifiers are turned into numbers here and back into
    // flags in the test.
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("left") << int(Qt::Key_Left) << none << true << QRect(9, 20, 30, 40);
    QTest::newRow("right") << int(Qt::Key_Right) << none << true << QRect(11, 20, 30, 40);
    QTest::newRow("up") << int(Qt::Key_Up) << none << true << QRect(10, 19, 30, 40);
    QTest::newRow("down") << int(Qt::Key_Down) << none << true << QRect(10, 21, 30, 40);
    QTest::newRow("shift left: narrower")
        << int(Qt::Key_Left) << shift << true << QRect(10, 20, 29, 40);
    QTest::newRow("shift right: wider")
        << int(Qt::Key_Right) << shift << true << QRect(10, 20, 31, 40);
    QTest::newRow("shift up: shorter") << int(Qt::Key_Up) << shift << true << QRect(10, 20, 30, 39);
    QTest::newRow("shift down: taller")
        << int(Qt::Key_Down) << shift << true << QRect(10, 20, 30, 41);
    // Handled and moved are two different things: Ctrl+Right and Tab are taken by the designer,
    // yet the rectangle comes back unchanged.
    QTest::newRow("ctrl right repaints")
        << int(Qt::Key_Right) << ctrl << true << QRect(10, 20, 30, 40);
    QTest::newRow("tab repaints") << int(Qt::Key_Tab) << none << true << QRect(10, 20, 30, 40);
    // Only some combinations with Ctrl are design keys. For keys that are not handled the expected
    // rectangle is an empty filler that is never compared.
    QTest::newRow("ctrl left is no design key") << int(Qt::Key_Left) << ctrl << false << QRect();
    QTest::newRow("a letter is no design key") << int(Qt::Key_A) << none << false << QRect();
}

void TestModelSpace::designKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, handled);
    QFETCH(QRect, expected);
    // The result is optional: no value means that the key is not for the designer. The comparison
    // of has_value() ends the test on a mismatch, so the dereference below is reached only when
    // there is a value.
    const auto r = DesignKeyBounds(QRect(10, 20, 30, 40), key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(r.has_value(), handled);
    if (handled)
        QCOMPARE(*r, expected);
}

// Checks how saved positions become tab order. Counting up from 0, the first input saved with each
// number receives it, and the counting stops at the first number nobody has. Here 0, 1 and 2 are
// found and 3 is missing, so the element saved with 4 is not reached.
void TestModelSpace::tabOrderFromSavedPositions()
{
    SurfaceModel s;
    QList<TMyElement *> inputs;
    // Built to hit the edge cases together: a label that carries the number 1 but is no input, two
    // inputs that both carry 1, and a gap at 3.
    const QList<std::pair<ElementKind, int>> spec { { ElementKind::Edit, 2 },
        { ElementKind::ComboBox, 0 }, { ElementKind::Label, 1 }, { ElementKind::MoneyCell, 4 },
        { ElementKind::CheckBox, 1 }, { ElementKind::Edit, 1 } };
    for (const auto &[kind, saved] : spec) {
        TMyElement *e = s.createElement(kind);
        e->setSaveTabOrder(saved);
        // Starting values from 40 upwards cannot be confused with assigned ones. The list is still
        // without the element at this point, so the first gets 40 and the last 45; an element that
        // still has its value afterwards was left alone.
        e->setTabOrder(40 + int(inputs.size()));
        inputs << e;
    }
    ApplySavedTabOrder(s);
    QCOMPARE(inputs[1]->tabOrder(), 0); // the combo box with 0
    QCOMPARE(inputs[4]->tabOrder(), 1); // the first input with 1; the label does not count
    QCOMPARE(inputs[0]->tabOrder(), 2);
    QCOMPARE(inputs[5]->tabOrder(), 45); // a second 1 keeps its place
    QCOMPARE(inputs[3]->tabOrder(), 43); // 4 comes after the missing 3: untouched
}

void TestModelSpace::settingsFile_data()
{
    QTest::addColumn<QStringList>("entries"); // "section/key=value", written as the product writes
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("saveCustomer");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("name");
    // Without a file the shifts are 0, the window is not maximised, customers are saved and the
    // currency sign is "￥" with an empty name.
    QTest::newRow("no file: defaults")
        << QStringList() << 0 << 0 << false << true << QStringLiteral("￥") << QString();
    QTest::newRow("values") << QStringList { QStringLiteral("lt/l=12"), QStringLiteral("lt/t=-7"),
        QStringLiteral("zdh/iszdh=1"), QStringLiteral("zdh/issavezl=0"),
        QStringLiteral("bz/smallbizhong=$"), QStringLiteral("bz/bigbizhong=美元") }
                            << 12 << -7 << true << false << QStringLiteral("$")
                            << QStringLiteral("美元");
    // A number outside the range is pulled to the limit, 9000 to 500, while text that is no number
    // counts as 0. Neither makes the reading fail.
    QTest::newRow("shifts out of range or not numbers")
        << QStringList { QStringLiteral("lt/l=9000"), QStringLiteral("lt/t=abc") } << 500 << 0
        << false << true << QStringLiteral("￥") << QString();
    // Decimals go to the nearest whole number on both sides of zero: 2.6 becomes 3 and -2.6
    // becomes -3, where cutting off would give 2 and -2.
    QTest::newRow("typed decimals round")
        << QStringList { QStringLiteral("lt/l=2.6"), QStringLiteral("lt/t=-2.6") } << 3 << -3
        << false << true << QStringLiteral("￥") << QString();
}

void TestModelSpace::settingsFile()
{
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t1.ini"));
    // With no entries nothing is written through it, so the first row reads a path where no file
    // exists.
    IniFile ini(path);
    for (const QString &e : entries) {
        // Splits an entry at its slash and its equals sign. For "lt/l=12" these are at 2 and 4:
        // left(2) is the section "lt", one character from position 3 is the key "l", and the rest
        // from position 5 is the value "12".
        const int slash = int(e.indexOf(u'/')), eq = int(e.indexOf(u'='));
        QVERIFY(ini.writeString(e.left(slash), e.mid(slash + 1, eq - slash - 1), e.mid(eq + 1)));
    }
    const WorkspaceSettings s = WorkspaceSettings::read(path);
    QTEST(s.shiftLeftMm, "left");
    QTEST(s.shiftTopMm, "top");
    QTEST(s.maximised, "maximised");
    QTEST(s.saveCustomer, "saveCustomer");
    QTEST(s.currencySign, "sign");
    QTEST(s.currencyName, "name");
    // No row writes these two, so they must have their defaults in every one of them.
    QVERIFY(s.savePurpose);
    QCOMPARE(s.company.rowId, QStringLiteral("-1"));
}

// --- template save
// -----------------------------------------------------------------------------------------

void TestModelSpace::templateSave_data()
{
    QTest::addColumn<db::Engine>("engine");
    QTest::addColumn<QString>("caption"); // of the one edit
    QTest::addColumn<bool>("nameTaken"); // another template has the name already
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("registered"); // the new template has its row afterwards
    QTest::addColumn<QString>("name");
    const QString name = QStringLiteral("新支票");
    // The same five cases run on both engines. The suffix keeps the row names apart, so a failure
    // shows which engine it came from.
    for (const db::Engine e : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
        const char *pg = e == db::Engine::PostgreSQL ? ", postgresql" : "";
        QTest::addRow("saved%s", pg)
            << e << QStringLiteral("收款人") << false << QStringLiteral("保存完毕") << true << name;
        // Refused before anything is registered: the number of rows stays as it was and the design
        // remains a new template.
        QTest::addRow("name taken%s", pg)
            << e << QStringLiteral("收款人") << true
            << QStringLiteral("模板名称已存在，请更换一个名称再尝试保存") << false << name;
        // This one fails later than the others. The registry row already exists when the caption
        // turns out to be unusable as a column name, so the save reports failure while the
        // template does count as registered.
        QTest::addRow("caption no column can have%s", pg)
            << e << QStringLiteral("金额) x") << false
            << QStringLiteral("不合法的组件名，请保证组件名没有非法字符，保存失败") << true << name;
        // One character more than the limit of 100 named in the message.
        QTest::addRow("name longer than the registry holds%s", pg)
            << e << QStringLiteral("收款人") << false << QStringLiteral("模板名称不能超过100个字符")
            << false << QString(101, u'票');
        // The name contains a control character between ordinary ones. It is refused with its own
        // message, before a row is written.
        QTest::addRow("name with a control character%s", pg)
            << e << QStringLiteral("收款人") << false << QStringLiteral("模板名称不能包含控制字符")
            << false << QStringLiteral("新\x1b[2J支票");
    }
}

void TestModelSpace::templateSave()
{
    QFETCH(QString, caption);
    QFETCH(bool, nameTaken);
    QFETCH(QString, message);
    QFETCH(bool, registered);
    QFETCH(QString, name);
    Desk d;
    KVX_DESK(d);
    // Registers an empty template under the wanted name first. It is done before the rows are
    // counted, so the count below changes only through the save under test.
    if (nameTaken)
        QVERIFY(!d.registerTemplate([](SurfaceModel &) {}, QStringLiteral("新支票")).isEmpty());
    const int before = d.modelRows();

    SurfaceModel s;
    s.setModelName(name);
    s.setModelIdx(3);
    s.setMTop(4);
    s.setMLeft(-2);
    // One stored edit is enough: its caption becomes the column of the bill table, which is how
    // the caption rows of the data table reach the database.
    TMyElement *edit = s.createElement(ElementKind::Edit);
    edit->setCompCaption(caption);
    edit->setSaveToTable(true);
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::NewTemplate;
    // Expected back in the ModelSpace column of the new row.
    r.accountSet = QStringLiteral("7");
    WorkspaceModel m(*d.app.session, s, r);
    // Puts the model into the state of a fresh design: not saved yet, and not available for a copy
    // under another name, because there is no registered template to copy.
    m.beginDesign();
    QVERIFY(!m.templateSaved());
    QVERIFY(!m.saveAsAllowed());

    const bool ok = m.saveTemplate();
    QCOMPARE(d.app.messages.lastText(), message);
    // The message and the return value have to agree: only the success text goes with true, and
    // templateSaved() follows the return value.
    QCOMPARE(ok, message == QStringLiteral("保存完毕"));
    QCOMPARE(m.templateSaved(), ok);
    QCOMPARE(d.modelRows(), before + (registered ? 1 : 0));
    // A refused save leaves the mode at NewTemplate, so the next attempt registers the template
    // instead of looking for a row to update.
    if (!registered) {
        QCOMPARE(m.mode(), int(WorkspaceRequest::NewTemplate));
        return;
    }
    // the row's own id names the template, its table and the surface
    const QVariant id
        = d.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                       .arg(d.id(QStringLiteral("ID")), d.id(QStringLiteral("T_Models")),
                           d.id(QStringLiteral("ModelName"))),
            { QStringLiteral("新支票") });
    // The row is looked up by its name, and the name of the table is then derived from the ID.
    // With ID 7 the model, the surface and the FileName column must all say "t7".
    const QString table = QStringLiteral("t%1").arg(id.toLongLong());
    QCOMPARE(m.tableName(), table);
    QCOMPARE(s.mFileName(), table);
    // From here on the model designs an existing template. That also holds for the row with the
    // unusable caption: it is registered, so a later save has to update that row and not insert a
    // second one.
    QCOMPARE(m.mode(), int(WorkspaceRequest::Design));
    QVERIFY(m.saveAsAllowed());
    QCOMPARE(m.caption(), QStringLiteral("新支票"));
    // The common tail of the single column queries below; the ID is bound at each call.
    const QString where = QStringLiteral(" from %1 where %2 = ?")
                              .arg(d.id(QStringLiteral("T_Models")), d.id(QStringLiteral("ID")));
    QCOMPARE(
        d.scalar(QStringLiteral("select %1").arg(d.id(QStringLiteral("FileName"))) + where, { id })
            .toString(),
        table);
    QCOMPARE(d.scalar(QStringLiteral("select %1").arg(d.id(QStringLiteral("ModelSpace"))) + where,
                  { id })
                 .toInt(),
        7);
    // For the unusable caption the registry row is there but its table is not; after a successful
    // save both exist.
    QCOMPARE(d.app.conn().hasTable(table), ok);
    if (!ok)
        return;
    QCOMPARE(
        d.scalar(QStringLiteral("select %1").arg(d.id(QStringLiteral("ModelIdx"))) + where, { id })
            .toInt(),
        3);
    QCOMPARE(d.scalar(QStringLiteral("select %1").arg(d.id(QStringLiteral("MTop"))) + where, { id })
                 .toInt(),
        4);
    QCOMPARE(
        d.scalar(QStringLiteral("select %1").arg(d.id(QStringLiteral("MLeft"))) + where, { id })
            .toInt(),
        -2);
    QVERIFY(!d.app.conn().resolveColumn(table, caption).isEmpty());
    // nothing staged in the program folder
    QVERIFY(QDir(d.app.session->paths().home())
                .entryList({ QStringLiteral("*.mf") }, QDir::Files)
                .isEmpty());

    // the stored file loads back as the same template
    const QByteArray obj
        = d.scalar(QStringLiteral("select %1").arg(d.id(QStringLiteral("Obj"))) + where, { id })
              .toByteArray();
    // Reading the stored bytes into an empty surface shows that the file is complete in itself and
    // carries the final table name, not a temporary one.
    SurfaceModel back;
    QVERIFY(TemplateFile::read(back, TemplateSections::parse(obj)).ok());
    QCOMPARE(back.modelName(), QStringLiteral("新支票"));
    QCOMPARE(back.mFileName(), table);
    QVERIFY(back.findExact<TMyEdit>(caption));

    // a second save updates the same row
    edit->setCompCaption(QStringLiteral("付款人"));
    // Renaming the element's caption must rename the column: the new name resolves, the old one no
    // longer does, and the registry still has a single row for the template.
    QVERIFY(m.saveTemplate());
    QCOMPARE(d.modelRows(), before + 1);
    QVERIFY(!d.app.conn().resolveColumn(table, QStringLiteral("付款人")).isEmpty());
    QVERIFY(d.app.conn().resolveColumn(table, caption).isEmpty());
}

// A template may be registered under a name that does not have the form "t" plus ID. Saving it
// from the designer gives it that form, and the table with its bills has to move along.
void TestModelSpace::savingUnderAnotherFileNameMovesTheTable()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    const QString table = d.chequeTemplate();
    // This bill is the proof: if the save created a new table instead of renaming the old one, its
    // ID would find nothing at the end.
    const qint64 bill = d.insertBill(table, QStringLiteral("旧名"), QString());
    // a template registered elsewhere under a name of another form
    QVERIFY(d.app.exec(QStringLiteral("update %1 set %2 = ?")
                           .arg(d.id(QStringLiteral("T_Models")), d.id(QStringLiteral("FileName"))),
        { QStringLiteral("cheque") }));
    // The registry and the table are renamed together, so that the state before the save is
    // consistent. The update above has no where clause and thus suits a registry holding just this
    // template.
    QVERIFY(!d.app.conn()
                 .dialect()
                 .renameTable(d.app.conn(), table, QStringLiteral("cheque"))
                 .isError());

    SurfaceModel s;
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.tableName = QStringLiteral("cheque");
    WorkspaceModel m(*d.app.session, s, r);
    QVERIFY(m.loadTemplate());
    m.beginDesign();
    // Loading alone does not count as a change, even though the name is going to be replaced by
    // the next save.
    QVERIFY(m.templateSaved());
    QVERIFY(m.saveTemplate());
    // The name comes from the row's ID again, which is the one registerTemplate() had given it,
    // and the table "cheque" is gone.
    QCOMPARE(m.tableName(), table);
    QVERIFY(!d.app.conn().hasTable(QStringLiteral("cheque")));
    QCOMPARE(
        d.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                     .arg(d.id(QStringLiteral("收款人")), d.id(table), d.id(QStringLiteral("ID"))),
             { bill })
            .toString(),
        QStringLiteral("旧名"));
    QCOMPARE(d.scalar(QStringLiteral("select %1 from %2")
                          .arg(d.id(QStringLiteral("FileName")), d.id(QStringLiteral("T_Models"))))
                 .toString(),
        table);
}

// A save that fails while the table is to be moved must not leave the registry
// naming a table that does not exist: the next save would start an empty one and
// the stored bills would be lost to the template.
void TestModelSpace::failedSaveUnderAnotherFileNameKeepsTheBills()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    const QString table = d.chequeTemplate();
    const qint64 bill = d.insertBill(table, QStringLiteral("旧名"), QString());
    QVERIFY(d.app.exec(QStringLiteral("update %1 set %2 = ?")
                           .arg(d.id(QStringLiteral("T_Models")), d.id(QStringLiteral("FileName"))),
        { QStringLiteral("cheque") }));
    QVERIFY(!d.app.conn()
                 .dialect()
                 .renameTable(d.app.conn(), table, QStringLiteral("cheque"))
                 .isError());

    SurfaceModel s;
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.tableName = QStringLiteral("cheque");
    WorkspaceModel m(*d.app.session, s, r);
    QVERIFY(m.loadTemplate());
    m.beginDesign();
    // A fifth stored element whose caption contains a space. That is refused as a column name, so
    // the save fails while the template still has its old file name.
    TMyElement *bad = s.createElement(ElementKind::Edit, QPoint(10, 150));
    bad->setCompCaption(QStringLiteral("备 注"));
    bad->setSaveToTable(true);
    QVERIFY(!m.saveTemplate());
    QCOMPARE(d.app.messages.lastText(),
        QStringLiteral("不合法的组件名，请保证组件名没有非法字符，保存失败"));
    // The model, the registry and the database must all still say "cheque". If just one of them
    // had moved on, the next save would look for the table under the wrong name.
    QCOMPARE(m.tableName(), QStringLiteral("cheque"));
    QCOMPARE(d.scalar(QStringLiteral("select %1 from %2")
                          .arg(d.id(QStringLiteral("FileName")), d.id(QStringLiteral("T_Models"))))
                 .toString(),
        QStringLiteral("cheque"));
    QVERIFY(d.app.conn().hasTable(QStringLiteral("cheque")));

    // Mended, the save moves the table with its bills.
    bad->setCompCaption(QStringLiteral("备注"));
    // The same model is used again without reloading, so this also shows that the failed attempt
    // left nothing behind in memory that would block the move.
    QVERIFY(m.saveTemplate());
    QCOMPARE(m.tableName(), table);
    QCOMPARE(s.mFileName(), table);
    QVERIFY(!d.app.conn().hasTable(QStringLiteral("cheque")));
    QCOMPARE(
        d.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                     .arg(d.id(QStringLiteral("收款人")), d.id(table), d.id(QStringLiteral("ID"))),
             { bill })
            .toString(),
        QStringLiteral("旧名"));
}

// --- design window
// ------------------------------------------------------------------------------------------------

void TestModelSpace::closing_data()
{
    // Mode 0 designs a new template, mode 1 an existing one. The action is searched for the words
    // "tool", "badcaption" and "save", so "tool+save" performs both steps in that order.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("dialogAccepted"); // "设置" of a new template
    QTest::addColumn<QString>("action"); // "" / "change" / "change+save"
    QTest::addColumn<int>("answer"); // to the save question
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("newRows"); // T_Models rows afterwards

    // Cancelling the properties of a new template ends the window by itself with result 0. The
    // queued answer is not used.
    QTest::newRow("new, properties cancelled")
        << 0 << false << QString() << int(Answer::Yes) << false << true << 0 << 0;
    // A new template counts as unsaved even if nothing was drawn, so closing asks. No leaves the
    // registry without a row, but the result is 1 all the same, as in the other rows where a new
    // template got past its properties.
    QTest::newRow("new, confirmed, closed unchanged")
        << 0 << true << QString() << int(Answer::No) << true << true << 1 << 0;
    QTest::newRow("new, saved, closed")
        << 0 << true << QStringLiteral("save") << int(Answer::Yes) << false << true << 1 << 1;
    QTest::newRow("new, question answered yes saves")
        << 0 << true << QString() << int(Answer::Yes) << true << true << 1 << 1;
    QTest::newRow("existing, untouched")
        << 1 << true << QString() << int(Answer::Yes) << false << true << 0 << 0;
    // Choosing a tool is enough to make the template unsaved; no element needs to be placed.
    QTest::newRow("existing, tool chosen, no")
        << 1 << true << QStringLiteral("tool") << int(Answer::No) << true << true << 0 << 0;
    QTest::newRow("existing, tool chosen, cancel stays open")
        << 1 << true << QStringLiteral("tool") << int(Answer::Cancel) << true << false << 0 << 0;
    QTest::newRow("existing, changed then saved")
        << 1 << true << QStringLiteral("tool+save") << int(Answer::No) << false << true << 0 << 0;
    // Yes closes the window only if the save succeeds. With a caption that cannot be a column the
    // save fails, and the window stays open with the design in it.
    QTest::newRow("existing, yes but the save fails: stays open")
        << 1 << true << QStringLiteral("tool+badcaption") << int(Answer::Yes) << true << false << 0
        << 0;
}

void TestModelSpace::closing()
{
    QFETCH(int, mode);
    QFETCH(bool, dialogAccepted);
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(int, result);
    QFETCH(int, newRows);
    Desk d;
    KVX_SQLITE_DESK(d);
    WorkspaceRequest r;
    r.mode = mode;
    if (mode == 1) {
        r.tableName = d.chequeTemplate();
        r.displayName = QStringLiteral("支票");
    }
    // Taken after the existing template was registered, so the difference at the end counts only
    // what the window added.
    const int before = d.modelRows();

    TFrm_ModelSpace w(*d.app.session, r);
    // Set before show(), because a new template asks for its properties while opening and the
    // runner has to be in place by then.
    w.setDialogRunner(answering(dialogAccepted));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (mode == 0 && !dialogAccepted) {
        // closes itself 100 ms later, without asking
        QVERIFY(w.closeTimer()->isActive());
        QCOMPARE(w.closeTimer()->interval(), 100);
        QTRY_VERIFY(!w.isVisible());
    } else {
        QVERIFY(w.designBar()->isVisible());
        QVERIFY(!w.fillBar()->isVisible());
        QVERIFY(!w.bottomBar()->isVisible());
        // Only a registered template can be copied under another name, so the button is off for a
        // new one until the first save, which the check after the save confirms.
        QCOMPARE(w.button(QStringLiteral("另存"))->isEnabled(), mode == 1);
        QCOMPARE(w.width(), 1024);
        if (action.contains(QStringLiteral("tool")))
            w.button(QStringLiteral("编辑"))->click();
        // A quote in the caption makes the save fail. It is set on the element directly, while the
        // tool chosen above is what makes the window ask.
        if (action.contains(QStringLiteral("badcaption")))
            w.surface()->model().elements().first()->setCompCaption(QStringLiteral("a'b"));
        if (action.contains(QStringLiteral("save"))) {
            w.button(QStringLiteral("保存"))->click();
            QCOMPARE(d.app.messages.lastText(), QStringLiteral("保存完毕"));
            QVERIFY(w.button(QStringLiteral("另存"))->isEnabled());
        }
        // The success message of the save has to go, so that only messages from the closing
        // remain. The answer is queued in every case; rows that expect no question simply leave it
        // unused.
        d.app.messages.clear();
        d.app.messages.enqueue(Answer(answer));
        w.close();
    }
    QCOMPARE(d.app.messages.texts().contains(QStringLiteral("是否需要保存修改?")), asked);
    QCOMPARE(!w.isVisible(), closed);
    // Also checked for a window that stayed open, where the result must still be 0.
    QCOMPARE(w.resultCode(), result);
    QCOMPARE(d.modelRows() - before, newRows);
}

void TestModelSpace::paletteAndRulers()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.tableName = d.chequeTemplate();
    TFrm_ModelSpace w(*d.app.session, r);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.horizontalRuler()->isVisible());
    QCOMPARE(w.horizontalRuler()->height(), 25);
    QCOMPARE(w.verticalRuler()->width(), 26);
    // The surface lies 50 pixels in from the panel's corner, which leaves room for the rulers. For
    // the 400 by 200 template the panel is therefore 450 by 250.
    QCOMPARE(w.surface()->pos(), QPoint(50, 50));
    QCOMPARE(w.drawingPanel()->size(), w.surface()->size() + QSize(50, 50));
    QCOMPARE(w.rulerTimer()->interval(), 50);
    QCOMPARE(w.paletteTimer()->interval(), 200);

    // a tool stays chosen until its element is placed, then the palette shows "无"
    w.button(QStringLiteral("金额"))->click();
    // Choosing a tool sets the kind that the next click on the surface will create, and it already
    // marks the template as unsaved.
    QCOMPARE(w.currentTool(), 8);
    QCOMPARE(w.surface()->pendingKind(), QStringLiteral("TMyMoneyCell"));
    QVERIFY(!w.model().templateSaved());
    // Longer than the 200 ms of the palette timer, so at least one tick passes without a click on
    // the surface. The tool must survive it.
    QTest::qWait(300);
    QCOMPARE(w.currentTool(), 8);
    const int count = int(w.surface()->model().elements().size());
    QTest::mouseClick(w.surface()->drawArea(), Qt::LeftButton, {}, QPoint(120, 90));
    QCOMPARE(int(w.surface()->model().elements().size()), count + 1);
    // The palette is reset by its timer and not by the click itself, so the test waits for up to a
    // second.
    QTRY_COMPARE_WITH_TIMEOUT(w.currentTool(), 0, 1000);

    // the red bars follow the current element
    TMyElement *payee = w.surface()->model().findByCaption(QStringLiteral("收款人"));
    w.surface()->model().select(payee);
    QTRY_VERIFY(w.horizontalRuler()->barVisible());
    // The bar is given in ruler pixels: the element's position plus the surface's offset of 50,
    // and one more on the horizontal ruler. A payee at 10, 10 starts at 61 across and at 60 down.
    QCOMPARE(w.horizontalRuler()->barStart(), payee->left() + 51);
    QCOMPARE(w.horizontalRuler()->barLength(), payee->width());
    QCOMPARE(w.verticalRuler()->barStart(), payee->top() + 50);
    QCOMPARE(w.verticalRuler()->barLength(), payee->height());
    // The placed element left the template unsaved, so closing asks; No closes without saving.
    d.app.messages.enqueue(Answer::No);
    w.close();
}

// "网格" and "对齐网格" are the operator's choice: the next design window starts with them.
void TestModelSpace::gridSwitchesAreKeptForTheNextWindow()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.tableName = d.chequeTemplate();
    {
        // The inner block destroys the first window before the second is built, so the switch can
        // reach the next window only through what was stored.
        TFrm_ModelSpace w(*d.app.session, r);
        QVERIFY(!w.surface()->gridVisible() && !w.surface()->snapToGrid());
        w.button(QStringLiteral("对齐网格"))->click();
        QVERIFY(w.surface()->snapToGrid());
        // The two switches are independent: snapping may be on while the grid is not drawn.
        QVERIFY(!w.surface()->gridVisible());
    }
    TFrm_ModelSpace next(*d.app.session, r);
    QVERIFY(next.button(QStringLiteral("对齐网格"))->isChecked());
    QVERIFY(!next.button(QStringLiteral("网格"))->isChecked());
    QVERIFY(next.surface()->snapToGrid());
    QVERIFY(!next.surface()->gridVisible());
    next.button(QStringLiteral("对齐网格"))->click();
    // Opened while the second window still exists and has not been closed, so switching off must
    // have been stored by the click itself.
    TFrm_ModelSpace third(*d.app.session, r);
    QVERIFY(!third.surface()->snapToGrid());
}

void TestModelSpace::keysMoveTheCurrentElementUntilClosed()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.tableName = d.chequeTemplate();
    TFrm_ModelSpace w(*d.app.session, r);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TMyElement *payee = w.surface()->model().findByCaption(QStringLiteral("收款人"));
    payee->setLock(true); // the lock holds against the mouse, not against the keys
    w.surface()->model().select(payee);
    // The keys act on the current element, so the test first makes sure that selecting it has made
    // it current.
    QVERIFY(w.surface()->model().currentSizer());
    const QRect start = payee->bounds();
    // Right and Down each move by one pixel, Shift+Down adds one to the height and Shift+Left
    // takes one from the width. All four steps together give the rectangle compared below. The
    // keys are sent to the window and not to the element's view.
    QTest::keyClick(&w, Qt::Key_Right);
    QTest::keyClick(&w, Qt::Key_Down);
    QTest::keyClick(&w, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&w, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(payee->bounds(),
        QRect(start.x() + 1, start.y() + 1, start.width() - 1, start.height() + 1));
    QVERIFY(!w.model().templateSaved());
    d.app.messages.enqueue(Answer::No);
    // close() only hides the window, which lives on the stack; the element can therefore still be
    // read below to show that keys pressed in another window no longer move it.
    w.close();
    QVERIFY(!w.isVisible());
    // released with the window
    QWidget other;
    other.show();
    QTest::keyClick(&other, Qt::Key_Right);
    QCOMPARE(payee->bounds().x(), start.x() + 1);
}

void TestModelSpace::exportWritesTheTemplateFile()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    RecordingFileDialogs dialogs;
    // The session keeps a pointer to the recording dialogs, which answer with queued paths instead
    // of opening a window.
    d.app.session->setFileDialogs(&dialogs);
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.tableName = d.chequeTemplate();
    TFrm_ModelSpace w(*d.app.session, r);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTemporaryDir out;
    dialogs.answers.enqueue(out.filePath(QStringLiteral("导出的支票"))); // typed without extension
    w.button(QStringLiteral("导出"))->click();
    QCOMPARE(dialogs.asked, QStringList { QStringLiteral("保存模板") });
    // The dialog starts in the model folder with the template's name as the suggested file.
    QCOMPARE(
        dialogs.folders.first(), d.app.session->paths().modelDir() + QStringLiteral("/支票.mf"));
    SurfaceModel back;
    // The path was typed without an extension, so finding the file here shows that ".mf" was
    // added.
    QVERIFY(TemplateFile::read(back, out.filePath(QStringLiteral("导出的支票.mf"))).ok());
    QCOMPARE(back.elements().size(), w.surface()->model().elements().size());
    QVERIFY(back.findExact<TMyMoneyCell>(QStringLiteral("金额")));
    QVERIFY(w.model().templateSaved()); // exporting is no change
    // No answer is queued, because an export leaves nothing unsaved to ask about.
    w.close();
    QVERIFY(!w.isVisible());
}

void TestModelSpace::importOfADamagedFileAsksFirst_data()
{
    // With -1 nothing is put into the queue, so the question gets its preselected answer, which
    // must have the same effect as No.
    QTest::addColumn<int>("answer"); // to the question; -1: none given, the default counts
    QTest::addColumn<bool>("registered");
    QTest::newRow("yes: designed, registered by its save") << int(Answer::Yes) << true;
    QTest::newRow("no") << int(Answer::No) << false;
    QTest::newRow("no answer: No is preselected") << -1 << false;
}

// A file cut short inside its second element reads as a template with one element
// and a blank one: the operator sees what is missing and decides; No leaves nothing.
void TestModelSpace::importOfADamagedFileAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, registered);
    Desk d;
    KVX_SQLITE_DESK(d);
    // Gives the new folder a category, to go with the one named in the request below.
    QVERIFY(d.app.exec(QStringLiteral("insert into %1 (%2) values (?)")
                           .arg(d.id(QStringLiteral("tb_pjzl")), d.id(QStringLiteral("种类名称"))),
        { QStringLiteral("支票") }));
    QFile fixture(test::fixture(QStringLiteral("templates/cheque.mf")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray cheque = fixture.readAll();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("转账支票.mf"));
    {
        // The inner block closes the file, and with it writes out the buffered bytes, before the
        // import opens it.
        QFile cut(file);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Keeps everything before the first "CompObj=" that follows "[Comp1]". The first element
        // stays complete, while the second keeps its heading but loses its content, which is
        // exactly what the message has to name.
        cut.write(cheque.left(cheque.indexOf("CompObj=", cheque.indexOf("[Comp1]"))));
    }
    RecordingFileDialogs dialogs;
    dialogs.answers.enqueue(file);
    d.app.session->setFileDialogs(&dialogs);
    const int models = d.modelRows();
    // The list of tables is remembered besides the number of templates: after a No neither a
    // registry row nor a bill table may have appeared.
    const QStringList tables = d.app.conn().tables().value;
    if (answer >= 0)
        d.app.messages.enqueue(Answer(answer));

    WorkspaceRequest r;
    r.mode = WorkspaceRequest::NewTemplate;
    r.import = true;
    r.category = QStringLiteral("1");
    TFrm_ModelSpace w(*d.app.session, r);
    // Plays the operator in the properties dialog. The browse button asks the recording file
    // dialogs, which hand out the queued file, and only then is the dialog accepted.
    w.setDialogRunner([](QDialog &dialog) {
        // "..." chooses the file, then "确定"
        dialog.findChild<QAbstractButton *>(QStringLiteral("SBBrowse"))->click();
        dialog.accept();
        return dialog.result();
    });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // value(0) gives an empty entry if nothing was shown, so a missing question fails as a
    // comparison and not as an access beyond the end. The extra parentheses keep the commas inside
    // one macro argument.
    QCOMPARE(d.app.messages.shown.value(0),
        (RecordingMessages::Shown { QStringLiteral("提示"),
            QStringLiteral("模板文件中以下内容已损坏，未能完整读取：\nComp1 CompObj: missing\n\n"
                           "仍要导入这个不完整的模板吗？"),
            MessageIcon::Question }));
    if (!registered) {
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(d.modelRows(), models);
        QCOMPARE(d.app.conn().tables().value, tables);
        return;
    }
    QVERIFY(w.designBar()->isVisible());
    // The damaged element is kept as a blank one, so the operator sees two. Nothing is registered
    // until the save below.
    QCOMPARE(w.surface()->model().elements().size(), 2);
    w.button(QStringLiteral("保存"))->click();
    QCOMPARE(d.app.messages.lastText(), QStringLiteral("保存完毕"));
    QCOMPARE(d.modelRows(), models + 1);
    const QString table = w.model().tableName();
    // Besides the fixed columns there is just one from the template. The blank element contributes
    // no column and does not stop the save.
    QCOMPARE(d.app.conn().columns(table).value,
        BillFixedColumns() << BillRevisionColumn() << QStringLiteral("出票日期"));
    w.close();
}

// --- fill window
// ------------------------------------------------------------------------------------------------

void TestModelSpace::fillOpening_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("new bill") << false << false;
    QTest::newRow("existing bill, maximised") << true << true;
}

void TestModelSpace::fillOpening()
{
    QFETCH(bool, existing);
    QFETCH(bool, maximised);
    Desk d;
    KVX_SQLITE_DESK(d);
    const QString table = d.chequeTemplate();
    // Written before the window is built, because the settings decide how it opens: the currency
    // sign, the maximised state and the elements left out of the print.
    IniFile ini = d.settings(table);
    ini.writeString(QStringLiteral("bz"), QStringLiteral("smallbizhong"), QStringLiteral("$"));
    ini.writeBool(QStringLiteral("zdh"), QStringLiteral("iszdh"), maximised);
    // Marks the memo as not printed, which is why its view is expected to be hidden further down.
    ini.writeString(QStringLiteral("fastrpt"), QStringLiteral("摘要"), QStringLiteral("n"));
    const qint64 id
        = existing ? d.insertBill(table, QStringLiteral("李四"), QStringLiteral("€12.5")) : 0;

    TFrm_ModelSpace w(*d.app.session, d.fill(table, id));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("支票"));
    QVERIFY(w.fillBar()->isVisible());
    QVERIFY(!w.designBar()->isVisible());
    QVERIFY(!w.horizontalRuler()->isVisible());
    QVERIFY(!w.elementList()->isVisible());
    QVERIFY(!w.designStatus()->isVisible());
    QVERIFY(w.bottomBar()->isVisible());
    QCOMPARE(w.isMaximized(), maximised);
    if (!maximised) {
        // The fill window adds 100 pixels to the height where the design window adds 50. With the
        // 400 by 200 template the panel is 450 by 300, and since 450 + 70 is only 520, the window
        // gets its minimum width of 820.
        QCOMPARE(w.drawingPanel()->size(), w.surface()->size() + QSize(50, 100));
        QCOMPARE(w.width(), std::max(820, w.drawingPanel()->width() + 70));
    }
    QVERIFY(!w.surface()->designMode());

    auto *payee = elementNamed<TMyEdit>(w, QStringLiteral("收款人"));
    auto *date = elementNamed<TMyDatePicker>(w, QStringLiteral("日期"));
    auto *cell = elementNamed<TMyMoneyCell>(w, QStringLiteral("金额"));
    QVERIFY(payee && date && cell);
    QCOMPARE(payee->text(), existing ? QStringLiteral("李四") : QString());
    if (existing) {
        // A stored bill keeps the currency sign it was written with; the sign from the settings is
        // only for new bills, which also start with today's date.
        QCOMPARE(cell->moneyStyle(), QStringLiteral("€")); // kept from the row
    } else {
        QCOMPARE(date->date(), QDate::currentDate());
        QCOMPARE(cell->moneyStyle(), QStringLiteral("$"));
    }
    // print items: only what prints is shown
    QVERIFY(!viewOf(w, elementNamed<TMyEdit>(w, QStringLiteral("摘要")))->isVisible());
    QVERIFY(viewOf(w, payee)->isVisible());
    // An opened bill counts as saved until it is changed; a new one does not, and its record ID is
    // 0.
    QCOMPARE(w.model().billSaved(), existing);
    QCOMPARE(w.surface()->dataTableName(), table);
    QCOMPARE(w.surface()->recordId().toLongLong(), id);

    // ticking "窗口最大化" is for the next opening
    w.button(QStringLiteral("窗口最大化"))->click();
    // The button changes the stored setting but leaves the open window as it is.
    QCOMPARE(w.isMaximized(), maximised);
    ini.reload();
    // The old value is passed as the default, so a key that was not written at all would fail the
    // comparison as well.
    QCOMPARE(ini.readBool(QStringLiteral("zdh"), QStringLiteral("iszdh"), maximised), !maximised);
}

// A copy saved under another name still carries the original's name in its file;
// the bill-number list must be the copy's own numbers, the ones its saves mark used.
void TestModelSpace::billNumbersFollowTheRegisteredName()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    const QString original = d.registerTemplate([](SurfaceModel &s) {
        // The caption is not set here. The window later finds this element as "票据号码", so the test
        // relies on that being the caption it has on its own.
        auto *number = static_cast<TMyComboBox *>(s.createElement(ElementKind::ComboBox));
        number->setIsTicketNo(true);
        number->setSaveToTable(true);
    });
    QVERIFY(!original.isEmpty());
    TemplateRegistry registry(d.app.conn());
    // Creates a second registered template from the first, with a FileName of its own.
    const auto copy = registry.saveAs(original, QStringLiteral("支票副本"));
    QVERIFY2(copy.ok(), qPrintable(copy.error.text()));
    const QString table = copy.value.fileName;
    QVERIFY(table != original);
    const QStringList cols { QStringLiteral("票据序号"), QStringLiteral("票据标志"),
        QStringLiteral("票据模板名") };
    // One unused number for each of the two templates. If the list followed the name in the copied
    // file, it would offer A001 instead of B001.
    QVERIFY(test::insertRow(
        d.app, QStringLiteral("tb_ticketno"), cols, { QStringLiteral("A001"), 0, original }));
    QVERIFY(test::insertRow(
        d.app, QStringLiteral("tb_ticketno"), cols, { QStringLiteral("B001"), 0, table }));

    TFrm_ModelSpace w(*d.app.session, d.fill(table));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *number = elementNamed<TMyComboBox>(w, QStringLiteral("票据号码"));
    QVERIFY(number);
    // The surface has to carry the registered name after loading, since the list of numbers is
    // chosen by it.
    QCOMPARE(w.surface()->model().mFileName(), table);
    QCOMPARE(number->items(), QStringList { QStringLiteral("B001") });
}

void TestModelSpace::missingTemplateClosesItself()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    // The design window and the fill window must treat a missing template alike: one message, then
    // closing by themselves with result 0.
    for (int mode : { 1, 2 }) {
        d.app.messages.clear();
        WorkspaceRequest r = d.fill(QStringLiteral("t999"));
        r.mode = mode;
        TFrm_ModelSpace w(*d.app.session, r);
        w.show();
        QCOMPARE(d.app.messages.texts(), QStringList { QStringLiteral("模板不存在") });
        QCOMPARE(d.app.messages.shown.first().caption, QStringLiteral("提示"));
        QTRY_VERIFY(!w.isVisible());
        // Compared again after the window has gone, because a question about saving would only
        // appear during the close.
        QCOMPARE(d.app.messages.texts(),
            QStringList { QStringLiteral("模板不存在") }); // no save question
        QCOMPARE(w.resultCode(), 0);
    }
}

void TestModelSpace::bottomBarWritesAtOnce()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    const QString table = d.chequeTemplate();
    TFrm_ModelSpace w(*d.app.session, d.fill(table));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.leftShift()->isReadOnly() == false);
    // Two steps on the left shift are stored as 2. The top shift has the opposite sign: its up
    // arrow lowers the value, so one step is stored as -1.
    w.leftShift()->stepUp();
    w.leftShift()->stepUp();
    w.topShift()->stepUp(); // the up arrow of 上下调整 moves the print up
    IniFile ini = d.settings(table);
    // The window has already written the values; no save button was pressed and the window is
    // still open.
    ini.reload();
    QCOMPARE(ini.readString(QStringLiteral("lt"), QStringLiteral("l")), QStringLiteral("2"));
    QCOMPARE(ini.readString(QStringLiteral("lt"), QStringLiteral("t")), QStringLiteral("-1"));
    // 600 more steps on top of the 2 would give 602, but the field stops at 500, the same limit
    // that is applied when the file is read.
    for (int i = 0; i < 600; ++i)
        w.leftShift()->stepUp();
    QCOMPARE(w.leftShift()->value(), 500);

    // Both switches are on by default, so one click each turns them off and writes "0". The
    // model's settings follow at once and not only at the next opening.
    w.button(QStringLiteral("保存客户资料"))->click();
    w.button(QStringLiteral("保存用途"))->click();
    ini.reload();
    QCOMPARE(
        ini.readString(QStringLiteral("zdh"), QStringLiteral("issavezl")), QStringLiteral("0"));
    QCOMPARE(
        ini.readString(QStringLiteral("zdh"), QStringLiteral("issaveyt")), QStringLiteral("0"));
    QVERIFY(!w.model().settings().saveCustomer);
}

void TestModelSpace::enterActsAsTab()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    TFrm_ModelSpace w(*d.app.session, d.fill(d.chequeTemplate()));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Keyboard focus needs an active window; without this the focus checks below could wait in
    // vain.
    QApplication::setActiveWindow(&w);
    QWidget *payee = viewOf(w, elementNamed<TMyEdit>(w, QStringLiteral("收款人")));
    QWidget *memo = viewOf(w, elementNamed<TMyEdit>(w, QStringLiteral("摘要")));
    QWidget *last = viewOf(w, elementNamed<TMyMoneyCell>(w, QStringLiteral("金额")));
    payee->setFocus();
    QTRY_VERIFY(payee->hasFocus());
    // Return must move from the payee to the memo, the next position in the tab order, and must
    // leave no character in the field.
    QTest::keyClick(payee, Qt::Key_Return);
    QTRY_VERIFY(memo->hasFocus());
    QCOMPARE(elementNamed<TMyEdit>(w, QStringLiteral("收款人"))->text(),
        QString()); // no line break typed

    // from the last element Enter goes where Tab goes
    last->setFocus();
    QTRY_VERIFY(last->hasFocus());
    // The test does not assume where Tab leads from the last element. It presses Tab, remembers
    // the widget that received the focus, goes back and expects Enter to arrive at the same one.
    QTest::keyClick(last, Qt::Key_Tab);
    QWidget *afterTab = QApplication::focusWidget();
    last->setFocus();
    QTRY_VERIFY(last->hasFocus());
    QTest::keyClick(last, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), afterTab);
}

void TestModelSpace::resultCodes_data()
{
    // The codes tell the caller what to open after this window. The buttons are found by their
    // full caption, including the marked letter for the keyboard.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("result");
    QTest::newRow("新开票") << QStringLiteral("新开票(&N)") << 4;
    QTest::newRow("预开票据列表") << QStringLiteral("预开票据列表(&L)") << 2;
    QTest::newRow("已打印查询列表") << QStringLiteral("已打印查询列表(&M)") << 3;
    QTest::newRow("关闭") << QStringLiteral("关闭(&C)") << 0;
}

void TestModelSpace::resultCodes()
{
    QFETCH(QString, caption);
    QFETCH(int, result);
    Desk d;
    KVX_SQLITE_DESK(d);
    TFrm_ModelSpace w(*d.app.session, d.fill(d.chequeTemplate()));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.button(caption)->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.resultCode(), result);
    // Nothing has been typed, so none of the four buttons may ask about saving;
    // unsavedBillQuestion() covers the case with a typed bill.
    QVERIFY(d.app.messages.shown.isEmpty());
}

void TestModelSpace::saveThenPrintMarksPrinted()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    const QString table = d.chequeTemplate();
    // Printing needs a default scheme. The check catches a failed insert here, before it could
    // show up as a print that did not happen.
    QVERIFY(d.addDefaultScheme() > 0);
    TFrm_ModelSpace w(*d.app.session, d.fill(table));
    w.setReportOutput(&d.output);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Passes the text to the element as if it had been typed, without needing the focus.
    elementNamed<TMyEdit>(w, QStringLiteral("收款人"))->textEdited(QStringLiteral("王五"));

    w.button(QStringLiteral("保存(&S)"))->click();
    QCOMPARE(d.app.messages.texts(), QStringList { QStringLiteral("保存完毕") });
    QCOMPARE(d.rows(table), 1);
    const qint64 id = w.model().recordId();
    // The ID is given out by the first save; printing later has to use this same row.
    QVERIFY(id > 0);
    QCOMPARE(d.state(table, id).toInt(), 0);

    // printing saves the same row again without the report and marks it printed
    d.app.messages.clear();
    w.button(QStringLiteral("打印(&P)"))->click();
    // The print saved the bill silently, kept its row and its ID, and turned StateIdx from 0 to 1.
    QCOMPARE(d.output.prints, 1);
    QVERIFY(d.app.messages.shown.isEmpty());
    QCOMPARE(d.rows(table), 1);
    QCOMPARE(d.state(table, id).toInt(), 1);
    QCOMPARE(w.surface()->recordId().toLongLong(), id);
    QVERIFY(w.isVisible()); // only a batch print closes the window

    // "保存完毕" is back on after the print
    w.button(QStringLiteral("保存(&S)"))->click();
    QCOMPARE(d.app.messages.texts(), QStringList { QStringLiteral("保存完毕") });
    // A plain save writes StateIdx 0, also for a bill that has just been printed.
    QCOMPARE(d.state(table, id).toInt(), 0);
}

void TestModelSpace::unprintedPreviewDeletesItsRow_data()
{
    // The bill is stored before it is previewed. The rows cover what becomes of that stored copy:
    // dropped when nothing was printed, kept when the preview printed it, and dropped as well when
    // there is no scheme to preview with.
    QTest::addColumn<bool>("printFromPreview");
    QTest::addColumn<bool>("withScheme");
    QTest::newRow("closed without printing") << false << true;
    QTest::newRow("printed from the preview") << true << true;
    QTest::newRow("no printer scheme") << false << false;
}

void TestModelSpace::unprintedPreviewDeletesItsRow()
{
    QFETCH(bool, printFromPreview);
    QFETCH(bool, withScheme);
    Desk d;
    KVX_SQLITE_DESK(d);
    const QString table = d.chequeTemplate();
    // A new folder already has a default scheme, so it is removed first; otherwise the row without
    // a scheme would find one.
    QVERIFY(d.app.removePrinterSchemes());
    if (withScheme)
        QVERIFY(d.addDefaultScheme() > 0);
    d.output.printFromPreview = printFromPreview;
    TFrm_ModelSpace w(*d.app.session, d.fill(table));
    w.setReportOutput(&d.output);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    elementNamed<TMyEdit>(w, QStringLiteral("收款人"))->textEdited(QStringLiteral("赵六"));

    w.button(QStringLiteral("预览(&W)"))->click();
    // Without a scheme the output is not called at all, and the operator gets a message in its
    // place.
    QCOMPARE(d.output.previews, withScheme ? 1 : 0);
    if (!withScheme)
        QCOMPARE(d.app.messages.texts(),
            QStringList { QStringLiteral("请您先到系统管理中设置一台打印机!") });
    else
        QVERIFY(d.app.messages.shown.isEmpty());
    // Only the notification from the preview decides: with it the row stays and is marked printed,
    // without it the table is empty again.
    QCOMPARE(d.rows(table), printFromPreview ? 1 : 0);
    QCOMPARE(w.model().billSaved(), printFromPreview);
    if (printFromPreview) {
        QCOMPARE(d.state(table, w.model().recordId()).toInt(), 1);
        return;
    }
    // After the row has been deleted the model must forget its ID. If it kept the ID, the next
    // save would try to update a row that no longer exists.
    QCOMPARE(w.model().recordId(), 0);
    // the bill is new again: saving makes one row
    d.app.messages.clear();
    w.button(QStringLiteral("保存(&S)"))->click();
    QCOMPARE(d.rows(table), 1);
    QCOMPARE(d.app.messages.texts(), QStringList { QStringLiteral("保存完毕") });
}

void TestModelSpace::printAtOnceClosesWithZero()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    const QString table = d.chequeTemplate();
    QVERIFY(d.addDefaultScheme() > 0);
    const qint64 id = d.insertBill(table, QStringLiteral("批量"), QString());
    WorkspaceRequest r = d.fill(table, id);
    // The mode for batches: the window prints the stored bill as soon as it is shown and then
    // closes itself.
    r.printAtOnce = true;
    TFrm_ModelSpace w(*d.app.session, r);
    w.setReportOutput(&d.output);
    w.show();
    // Checked directly after show() without waiting, so the print has to happen during the
    // opening; only the close is left to the timer.
    QCOMPARE(d.output.prints, 1);
    QCOMPARE(d.state(table, id).toInt(), 1);
    // The existing bill is updated when it is printed, not copied into a second row.
    QCOMPARE(d.rows(table), 1);
    QVERIFY(w.closeTimer()->isActive());
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(w.resultCode(), 0);
    QVERIFY(d.app.messages.shown.isEmpty());
}

void TestModelSpace::printItemsAppliedAgain()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    // A template with one element of each kind that matters here: an edit, a combo box and a
    // rectangle. They are created in this order, so the rectangle is the last element.
    const QString table = d.registerTemplate([](SurfaceModel &s) {
        s.createElement(ElementKind::Edit)->setCompCaption(QStringLiteral("收款人"));
        s.createElement(ElementKind::ComboBox)->setCompCaption(QStringLiteral("票据号码"));
        s.createElement(ElementKind::Rect);
    });
    TFrm_ModelSpace w(*d.app.session, d.fill(table));
    // Only the print items dialog is opened in this test, which makes the cast valid. The items
    // take effect through apply(); the dialog is neither accepted nor rejected here.
    w.setDialogRunner([](QDialog &dialog) {
        auto &items = static_cast<Tfrm_setprintitem &>(dialog);
        items.model().allNotPrinted(); // ">>"
        items.apply(); // "应用"
        return dialog.result();
    });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TMyElement *payee = w.surface()->model().findByCaption(QStringLiteral("收款人"));
    TMyElement *number = w.surface()->model().findByCaption(QStringLiteral("票据号码"));
    QVERIFY(viewOf(w, payee)->isVisible());
    w.button(QStringLiteral("设置打印项(&T)"))->click();
    // An edit that does not print disappears from the window, while the combo box and the
    // rectangle stay visible. Whether an element prints and whether it is shown are thus two
    // separate questions.
    QVERIFY(!viewOf(w, payee)->isVisible());
    QVERIFY(!payee->printEnabled());
    QVERIFY(viewOf(w, number)->isVisible()); // shown, though it does not print
    QVERIFY(!number->printEnabled());
    TMyElement *box = w.surface()->model().elements().last();
    QCOMPARE(box->kind(), ElementKind::Rect);
    QVERIFY(viewOf(w, box)->isVisible());
}

void TestModelSpace::zoomScrollsTheCanvasAndScalesTheRulers_data()
{
    // The percent sign is optional when typing. 900 is pulled to the limit of 400, and two steps
    // with the keys lead from 100 to 150.
    QTest::addColumn<QString>("typed"); // into the zoom box; empty: Ctrl++ twice
    QTest::addColumn<int>("percent");
    QTest::newRow("typed 200") << "200" << 200;
    QTest::newRow("typed with the sign") << "300%" << 300;
    QTest::newRow("beyond the range") << "900" << 400;
    QTest::newRow("Ctrl++ twice") << "" << 150;
}

// Zoomed, the whole page can be scrolled into view, the box shows the zoom, and the
// rulers' marks lie over the surface pixels they name.
void TestModelSpace::zoomScrollsTheCanvasAndScalesTheRulers()
{
    QFETCH(QString, typed);
    QFETCH(int, percent);
    Desk d;
    KVX_SQLITE_DESK(d);
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.tableName = d.chequeTemplate();
    TFrm_ModelSpace w(*d.app.session, r);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Made small on purpose, so that even the smallest zoom in the table gives a panel larger than
    // the view and the scroll bars have a range.
    w.resize(600, 400);
    QComboBox *box = w.zoomBox();
    QVERIFY(box);
    QCOMPARE(box->objectName(), QStringLiteral("ZoomBox"));
    QCOMPARE(box->currentText(), QStringLiteral("100%"));
    QCOMPARE(box->itemText(0), QStringLiteral("50%"));
    QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("400%"));

    if (typed.isEmpty()) {
        // The zoom keys are sent to the drawing area, which must have the focus first.
        w.surface()->drawArea()->setFocus();
        QTRY_VERIFY(w.surface()->drawArea()->hasFocus());
        QTest::keySequence(w.surface()->drawArea(), QKeySequence(QKeySequence::ZoomIn));
        QTest::keySequence(w.surface()->drawArea(), QKeySequence(QKeySequence::ZoomIn));
    } else {
        box->lineEdit()->setFocus();
        // Selecting the old text lets the typed number replace "100%" instead of being added to
        // it; Return then applies it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    const double zoom = percent / 100.0;
    QCOMPARE(w.surface()->zoom(), zoom);
    QCOMPARE(box->currentText(), QString::number(percent) + QLatin1Char('%'));
    // At 200 percent the 400 by 200 surface becomes 800 by 400.
    QCOMPARE(w.surface()->size(), QSize(400, 200) * zoom);
    // Gives the layout and the scroll bars a chance to take over the new size before they are
    // measured.
    QCoreApplication::processEvents();

    // scrolled to the end, the page's far corner is in view
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
    QVERIFY(scroll);
    QWidget *surface = w.surface();
    const QRect page(surface->mapTo(w.drawingPanel(), QPoint(0, 0)), surface->size());
    QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
    // The largest scroll value plus the visible part must give exactly the panel's width. A
    // smaller sum would leave a strip out of reach, a larger one would scroll past the end. The
    // height is checked the same way.
    QCOMPARE(scroll->horizontalScrollBar()->maximum() + scroll->viewport()->width(),
        w.drawingPanel()->width());
    QCOMPARE(scroll->verticalScrollBar()->maximum() + scroll->viewport()->height(),
        w.drawingPanel()->height());
    QVERIFY(w.drawingPanel()->rect().contains(page));
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // The last pixel of the surface is at width - 1 and height - 1; it is mapped to the view to
    // see whether it is really visible after scrolling.
    const QPoint corner
        = surface->mapTo(scroll->viewport(), QPoint(surface->width() - 1, surface->height() - 1));
    QVERIFY2(scroll->viewport()->rect().contains(corner),
        qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));

    // the rulers span the panel and their marks follow the zoom
    QCOMPARE(w.horizontalRuler()->width(), w.drawingPanel()->width());
    QCOMPARE(w.verticalRuler()->height(), w.drawingPanel()->height());
    QCOMPARE(w.horizontalRuler()->scale(), zoom);
    QCOMPARE(w.verticalRuler()->scale(), zoom);
    TMyElement *payee = w.surface()->model().findByCaption(QStringLiteral("收款人"));
    TMyElement *cell = w.surface()->model().findByCaption(QStringLiteral("金额"));
    // Two elements at different places are compared, so that a wrong scale cannot hide behind a
    // right offset. The ruler takes the element's unzoomed position and must return the pixel
    // where its view lies on the panel.
    for (TMyElement *e : { payee, cell }) {
        const QPoint at = viewOf(w, e)->mapTo(w.drawingPanel(), QPoint(0, 0));
        QCOMPARE(w.horizontalRuler()->pixelOf(e->left()), at.x());
        QCOMPARE(w.verticalRuler()->pixelOf(e->top()), at.y());
    }
    w.surface()->model().select(payee);
    QTRY_VERIFY(w.horizontalRuler()->barVisible());
    // The length of the bar follows the zoomed view and not the element's own width, which does
    // not change with the zoom.
    QCOMPARE(w.horizontalRuler()->barLength(), viewOf(w, payee)->width());
    QCOMPARE(w.verticalRuler()->barLength(), viewOf(w, payee)->height());
    d.app.messages.enqueue(Answer::No);
    w.close();
}

void TestModelSpace::undoAndRedoButtons()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.tableName = d.chequeTemplate();
    TFrm_ModelSpace w(*d.app.session, r);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAbstractButton *undo = w.button(QStringLiteral("撤销"));
    QAbstractButton *redo = w.button(QStringLiteral("重做"));
    QVERIFY(undo && redo);
    QCOMPARE(undo->parentWidget(), w.designBar());
    // Loading the template must not leave anything to undo.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    const qsizetype count = w.surface()->model().elements().size();
    w.button(QStringLiteral("金额"))->click();
    QTest::mouseClick(w.surface()->drawArea(), Qt::LeftButton, {}, QPoint(250, 120));
    QCOMPARE(w.surface()->model().elements().size(), count + 1);
    QVERIFY(undo->isEnabled());
    // Placing an element is one step: a single undo removes it and leaves nothing further to undo,
    // and redo becomes available.
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(w.surface()->model().elements().size(), count);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    QCOMPARE(w.surface()->model().elements().size(), count + 1);
    // The element comes back where it was placed, with its top left corner at the point of the
    // click.
    QCOMPARE(w.surface()->model().elements().last()->bounds().topLeft(), QPoint(250, 120));
    QVERIFY(!redo->isEnabled());
    d.app.messages.enqueue(Answer::No);
    w.close();
}

void TestModelSpace::statusBarAndRulersInMillimetres_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
}

// The current element's place and size and the pointer's position in mm whatever the
// zoom; scrolled, the rulers stay in view and their marks over the surface.
void TestModelSpace::statusBarAndRulersInMillimetres()
{
    QFETCH(double, zoom);
    Desk d;
    KVX_SQLITE_DESK(d);
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.tableName = d.chequeTemplate();
    TFrm_ModelSpace w(*d.app.session, r);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(1024, 700);
    QVERIFY(w.elementList()->isVisible());
    QVERIFY(w.designStatus()->isVisible());
    // Set directly on the surface; the status bar and the rulers have to follow without the zoom
    // box being used.
    w.surface()->setZoom(zoom);
    QCoreApplication::processEvents();

    TMyElement *payee = w.surface()->model().findByCaption(QStringLiteral("收款人"));
    TMyElement *memo = w.surface()->model().findByCaption(QStringLiteral("摘要"));
    // Fixed bounds in surface pixels. The text expected below is the same for both zoom rows,
    // because the element's own bounds are not zoomed.
    payee->setBounds(QRect(38, 170, 378, 30));
    w.surface()->select(payee, false);
    QCOMPARE(w.designStatus()->elementLabel()->text(),
        QStringLiteral("X: 10.0 mm  Y: 44.9 mm  宽: 99.9 mm  高: 7.9 mm"));
    // The second argument adds to the selection instead of replacing it. Two elements are then
    // selected, and the place and size shown are those of the memo, the one added last.
    w.surface()->select(memo, true);
    QCOMPARE(w.designStatus()->selectionLabel()->text(), QStringLiteral("已选 2 个组件"));
    QCOMPARE(
        w.designStatus()->elementLabel()->text(), DesignStatusBar::elementText(memo->bounds(), 96));

    // the pointer over the empty surface, then over an element, then away
    QWidget *area = w.surface()->drawArea();
    // The point is multiplied by the zoom to get the pixel of the widget, and the label must
    // divide it out again: 189 and 38 on the surface read as 50.0 and 10.0 mm in both rows.
    QTest::mouseMove(area, QPoint(189, 38) * zoom);
    QTRY_COMPARE(
        w.designStatus()->pointerLabel()->text(), QStringLiteral("指针 X: 50.0 mm  Y: 10.0 mm"));
    // A point inside the payee. On the surface it is 38 + 189 = 227 across and 170 + 10 = 180
    // down.
    const QPoint overPayee = QPoint(payee->left() + 189, payee->top() + 10) * zoom;
    QWidget *under = area->childAt(overPayee);
    // Makes sure that a child widget really lies under the pointer. The move then reaches the
    // element's view and not the empty surface, and the label must still count from the surface's
    // edge.
    QVERIFY(under && (under == viewOf(w, payee) || viewOf(w, payee)->isAncestorOf(under)));
    QTest::mouseMove(area, overPayee);
    QTRY_COMPARE(
        w.designStatus()->pointerLabel()->text(), QStringLiteral("指针 X: 60.0 mm  Y: 47.6 mm"));
    // Moving to another panel leaves the surface, and the label has to become empty instead of
    // keeping the last position.
    QTest::mouseMove(w.elementList()->tree()->viewport(), QPoint(20, 20));
    QTRY_VERIFY(w.designStatus()->pointerLabel()->text().isEmpty());

    // the rulers' 10 mm mark lies over the surface pixel 10 mm from its edge
    const int tenMm = MmToPixels(10);
    QCOMPARE(w.horizontalRuler()->pixelOfMm(10),
        w.surface()->mapTo(w.drawingPanel(), QPoint(int(std::lround(tenMm * zoom)), 0)).x());

    // scrolled down and right, the rulers stay at the view's edges
    w.resize(600, 300);
    QCoreApplication::processEvents();
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
    QVERIFY(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QVERIFY(scroll->verticalScrollBar()->value() > 0);
    QVERIFY(scroll->horizontalScrollBar()->value() > 0);
    // Each ruler is fixed across its own direction: the horizontal one stays at the top of the
    // view, the vertical one at its left edge. Along its length it moves with the surface, which
    // the next check compares.
    QCOMPARE(w.horizontalRuler()->mapTo(scroll->viewport(), QPoint(0, 0)).y(), 0);
    QCOMPARE(w.verticalRuler()->mapTo(scroll->viewport(), QPoint(0, 0)).x(), 0);
    // along its length a ruler still names the surface's pixels
    QCOMPARE(w.horizontalRuler()->pixelOf(payee->left()),
        viewOf(w, payee)->mapTo(w.drawingPanel(), QPoint(0, 0)).x());
    d.app.messages.enqueue(Answer::No);
    w.close();
}

// A row dragged in the element list reorders the tab stops: one undo step, the
// template unsaved, and the saved template holds the new numbers.
void TestModelSpace::tabOrderMovedInTheElementListIsSaved()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.tableName = d.chequeTemplate();
    TFrm_ModelSpace w(*d.app.session, r);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ElementListPanel *list = w.elementList();
    // Reads the list anew at each call, so the same lambda serves before and after the move, the
    // undo and the redo.
    const auto captions = [list] {
        QStringList out;
        for (TMyElement *e : list->tabStops())
            out << e->compCaption();
        return out;
    };
    QCOMPARE(captions(),
        QStringList({ QStringLiteral("收款人"), QStringLiteral("摘要"), QStringLiteral("金额") }));
    // The date picker is listed apart from the tab stops although its saved position of 2 lies
    // between those of the memo and the amount.
    QCOMPARE(list->others(),
        QList<TMyElement *>({ w.surface()->model().findByCaption(QStringLiteral("日期")) }));
    QVERIFY(w.model().templateSaved());

    TMyElement *cell = w.surface()->model().findByCaption(QStringLiteral("金额"));
    // Moves the amount from the end to position 0, which pushes the payee to 1 and the memo to 2.
    QVERIFY(list->moveTabStop(cell, 0));
    const QStringList moved
        = { QStringLiteral("金额"), QStringLiteral("收款人"), QStringLiteral("摘要") };
    QCOMPARE(captions(), moved);
    QVERIFY(!w.model().templateSaved());
    // One undo must restore the whole order, although the numbers of three elements have changed.
    QTest::mouseClick(w.button(QStringLiteral("撤销")), Qt::LeftButton);
    QTRY_COMPARE(captions(),
        QStringList({ QStringLiteral("收款人"), QStringLiteral("摘要"), QStringLiteral("金额") }));
    QTest::mouseClick(w.button(QStringLiteral("重做")), Qt::LeftButton);
    QTRY_COMPARE(captions(), moved);

    w.button(QStringLiteral("保存"))->click();
    QVERIFY(w.model().templateSaved());
    // The stored file is fetched by the name from the request: the template already had the form
    // "t" plus ID, so saving has not renamed it.
    const QByteArray obj
        = d.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                       .arg(d.id(QStringLiteral("Obj")), d.id(QStringLiteral("T_Models")),
                           d.id(QStringLiteral("FileName"))),
               { r.tableName })
              .toByteArray();
    SurfaceModel back;
    QVERIFY(TemplateFile::read(back, TemplateSections::parse(obj)).ok());
    for (int i = 0; i < moved.size(); ++i) {
        const TMyElement *e = back.findByCaption(moved.at(i));
        QVERIFY2(e, qPrintable(moved.at(i)));
        // Both numbers must match the place in the list. The saved one is what the next opening
        // builds the tab order from, as tabOrderFromSavedPositions() shows.
        QCOMPARE(e->tabOrder(), i);
        QCOMPARE(e->saveTabOrder(), i);
    }
    w.close();
}

// --- template design from the fill window, printing and unsaved bills
// -------------------------------------------------------------------------------

namespace {

// Sets the two conditions for the design button, the system parameter and the modules of the
// login. The tests call it before the window is built.
void offerDesign(Desk &d, bool parameter, const QStringList &modules)
{
    d.app.session->flags().PShowPjsj = parameter;
    d.app.session->login().modules = modules;
}

// Reads one column of one bill as text, straight from the table and past the window's own model.
QString storedColumn(Desk &d, const QString &table, const QString &column, qint64 rowId)
{
    return d
        .scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                    .arg(d.id(column), d.id(table), d.id(QStringLiteral("ID"))),
            { rowId })
        .toString();
}

} // namespace

void TestModelSpace::designButtonOffered_data()
{
    // Both conditions are needed. In these rows PJ31 gives the right to design, while PJ21 and
    // PJ25 do not.
    QTest::addColumn<bool>("parameter"); // 在开票界面显示票据设计按钮
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<bool>("offered");
    QTest::newRow("parameter and a design right")
        << true << QStringList { QStringLiteral("PJ21"), QStringLiteral("PJ31") } << true;
    QTest::newRow("parameter without a design right")
        << true << QStringList { QStringLiteral("PJ21"), QStringLiteral("PJ25") } << false;
    QTest::newRow("design right, parameter off")
        << false << QStringList { QStringLiteral("PJ31") } << false;
}

void TestModelSpace::designButtonOffered()
{
    QFETCH(bool, parameter);
    QFETCH(QStringList, modules);
    QFETCH(bool, offered);
    Desk d;
    KVX_SQLITE_DESK(d);
    offerDesign(d, parameter, modules);
    TFrm_ModelSpace w(*d.app.session, d.fill(d.chequeTemplate()));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *design = w.findChild<QToolButton *>(QStringLiteral("SBDesign"));
    // The button exists in the window in all cases and is only hidden when it is not offered, so
    // it is looked for by its object name and then checked for visibility.
    QVERIFY(design);
    QCOMPARE(design->text(), QStringLiteral("票据设计"));
    QCOMPARE(design->isVisible(), offered);
}

// "票据设计" closes the fill window (asking for the typed bill), designs the template
// in a window of its own and comes back to the same bill on the template as saved.
void TestModelSpace::designButtonRoundTrip()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    offerDesign(d, true, { QStringLiteral("PJ31") });
    const QString table = d.chequeTemplate();
    QStringList seen;
    qint64 billId = 0;
    // RunWorkspace() calls the lambda once for each window it opens, and the lambda has to close
    // that window again. The number of entries in seen tells which window it is: first the fill
    // window, second the designer, then the fill window again. A failed check returns only from
    // the lambda and not from the test.
    const int result = RunWorkspace(*d.app.session, d.fill(table), [&](TFrm_ModelSpace &w) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        seen << QStringLiteral("%1 %2 %3")
                    .arg(w.model().mode())
                    .arg(w.model().tableName())
                    .arg(w.model().recordId());
        if (seen.size() == 1) {
            elementNamed<TMyEdit>(w, QStringLiteral("收款人"))->textEdited(QStringLiteral("王五"));
            // Queued before the click, because the button asks about the typed bill before the
            // window closes.
            d.app.messages.enqueue(Answer::Yes); // save the bill first
            w.findChild<QToolButton *>(QStringLiteral("SBDesign"))->click();
            QVERIFY(!w.isVisible());
            // Read while the first window still exists. The third window must be opened with this
            // ID, which the list compared at the end proves.
            billId = w.model().recordId();
        } else if (seen.size() == 2) {
            QVERIFY(w.designBar()->isVisible());
            QVERIFY(!w.fillBar()->isVisible());
            // a new element, saved with the template
            w.button(QStringLiteral("编辑"))->click();
            QTest::mouseClick(w.surface()->drawArea(), Qt::LeftButton, {}, QPoint(250, 150));
            w.button(QStringLiteral("保存"))->click();
            // Closes without a question, since the template has just been saved.
            w.close();
        } else {
            QVERIFY(w.fillBar()->isVisible());
            QCOMPARE(
                elementNamed<TMyEdit>(w, QStringLiteral("收款人"))->text(), QStringLiteral("王五"));
            // The four elements of the template plus the one added in the designer: the bill came
            // back on the changed template.
            QCOMPARE(w.surface()->model().elements().size(), 5);
            w.button(QStringLiteral("关闭(&C)"))->click();
        }
    });
    QCOMPARE(result, int(WorkspaceClosed));
    QVERIFY(billId > 0);
    // Each entry is made of mode, table and record: mode 2 is the fill window, mode 1 the
    // designer. The first two have record 0, the last one has the bill saved on the way.
    QCOMPARE(seen,
        (QStringList { QStringLiteral("2 %1 0").arg(table), QStringLiteral("1 %1 0").arg(table),
            QStringLiteral("2 %1 %2").arg(table).arg(billId) }));
    // Saving the bill through the question is silent; the one success message belongs to the
    // template's save in the designer.
    QCOMPARE(d.app.messages.texts(),
        (QStringList { QStringLiteral("是否保存当前票据?"), QStringLiteral("保存完毕") }));
    QCOMPARE(d.rows(table), 1);
}

// A new program folder has a default scheme: preview works before anyone has been to
// the printer settings.
void TestModelSpace::newFolderPreviewsAtOnce()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    db::Dataset q(d.app.conn());
    // No template and no scheme has been added yet, so what is read here comes from creating the
    // folder.
    QVERIFY(!q.open(QStringLiteral("select * from %1").arg(d.id(QStringLiteral("tb_setprinter"))))
                 .isError());
    QCOMPARE(q.recordCount(), 1);
    q.first();
    // The name depends on the machine: its default printer, or the PDF printer where there is
    // none. The comparison uses the same function and so holds on both.
    QCOMPARE(
        q.asString(QStringLiteral("打印机名称")), report::PrinterPapers::defaultOrPdfPrinter());
    QCOMPARE(q.asInteger(QStringLiteral("纸张类型")), 9); // A4
    QCOMPARE(q.asInteger(QStringLiteral("打印方向")), 1); // 纵向
    QVERIFY(q.asBoolean(QStringLiteral("缺省")));

    TFrm_ModelSpace w(*d.app.session, d.fill(d.chequeTemplate()));
    w.setReportOutput(&d.output);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    elementNamed<TMyEdit>(w, QStringLiteral("收款人"))->textEdited(QStringLiteral("赵六"));
    w.button(QStringLiteral("预览(&W)"))->click();
    QCOMPARE(d.output.previews, 1);
    QVERIFY(d.app.messages.shown.isEmpty());
}

// Without a printer the default scheme prints to a PDF file in the program folder,
// and the status line says where it went.
void TestModelSpace::pdfPrinterSaysWhereTheFileWent()
{
    Desk d;
    KVX_SQLITE_DESK(d);
    // Renames the printer in the folder's default scheme to the PDF printer, so the outcome does
    // not depend on which printers the machine has.
    QVERIFY(d.app.exec(
        QStringLiteral("update %1 set %2 = ?")
            .arg(d.id(QStringLiteral("tb_setprinter")), d.id(QStringLiteral("打印机名称"))),
        { report::PrinterPapers::pdfPrinter() }));
    const QString table = d.chequeTemplate();
    TFrm_ModelSpace w(*d.app.session, d.fill(table)); // the engine's own output
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    elementNamed<TMyEdit>(w, QStringLiteral("收款人"))->textEdited(QStringLiteral("王五"));
    w.button(QStringLiteral("打印(&P)"))->click();
    QVERIFY2(d.app.messages.shown.isEmpty(), qPrintable(d.app.messages.texts().join(u'\n')));
    // The bill is marked printed although its pages went to a file and not to a device.
    QCOMPARE(d.state(table, w.model().recordId()).toInt(), 1);
    const QStringList files
        = QDir(d.app.session->paths().pdfDir()).entryList({ QStringLiteral("*.pdf") });
    // Exactly one file shows that the bill was printed once; its first bytes are then checked for
    // the signature that PDF files begin with.
    QCOMPARE(files.size(), 1);
    const QString file = d.app.session->paths().pdfDir() + u'/' + files.first();
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    // The path is shown with the separators of the platform, while the program builds it with
    // forward slashes.
    QCOMPARE(w.statusLine()->text(),
        QStringLiteral("已送往打印机 PDF 文件，文件：") + QDir::toNativeSeparators(file));
}

void TestModelSpace::unsavedBillQuestion_data()
{
    QTest::addColumn<QString>("closer"); // a fill bar button; empty: the title bar's cross
    QTest::addColumn<int>("code"); // its result code
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("rows"); // bills stored afterwards

    // Five ways out of the window with their result codes. The cross and the close button share
    // the code 0.
    const QList<std::pair<QString, int>> closers {
        { QStringLiteral("关闭(&C)"), 0 },
        { QStringLiteral("预开票据列表(&L)"), 2 },
        { QStringLiteral("已打印查询列表(&M)"), 3 },
        { QStringLiteral("新开票(&N)"), 4 },
        { QString(), 0 },
    };
    // Combines each way out with the three answers. Yes stores one bill, No stores none, and both
    // close with the button's code; Cancel stores nothing and keeps the window open.
    for (const auto &[closer, code] : closers) {
        const QString name = closer.isEmpty() ? QStringLiteral("cross") : closer;
        QTest::addRow("%s, yes saves", qPrintable(name))
            << closer << code << true << int(Answer::Yes) << true << true << 1;
        QTest::addRow("%s, no discards", qPrintable(name))
            << closer << code << true << int(Answer::No) << true << true << 0;
        QTest::addRow("%s, cancel stays", qPrintable(name))
            << closer << code << true << int(Answer::Cancel) << true << false << 0;
    }
    // Cancel is queued on purpose: if the window did ask, it would stay open and the row would
    // fail.
    QTest::newRow("nothing typed")
        << QStringLiteral("关闭(&C)") << 0 << false << int(Answer::Cancel) << false << true << 0;
}

void TestModelSpace::unsavedBillQuestion()
{
    QFETCH(QString, closer);
    QFETCH(int, code);
    QFETCH(bool, typed);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(int, rows);
    Desk d;
    KVX_SQLITE_DESK(d);
    const QString table = d.chequeTemplate();
    TFrm_ModelSpace w(*d.app.session, d.fill(table));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (typed)
        elementNamed<TMyEdit>(w, QStringLiteral("收款人"))->textEdited(QStringLiteral("钱七"));
    // Typing alone marks the bill as changed. This is what decides whether closing asks.
    QCOMPARE(w.model().billChanged(), typed);

    d.app.messages.enqueue(Answer(answer));
    if (closer.isEmpty())
        w.close();
    else
        w.button(closer)->click();
    const QList<RecordingMessages::Shown> question { { QStringLiteral("提示"),
        QStringLiteral("是否保存当前票据?"), MessageIcon::Question } };
    // The whole list of messages is compared, so a success message after answering Yes would fail
    // here too: the bill is saved silently.
    QCOMPARE(d.app.messages.shown, asked ? question : QList<RecordingMessages::Shown>());
    QCOMPARE(!w.isVisible(), closed);
    QCOMPARE(d.rows(table), rows);
    if (rows == 1)
        QCOMPARE(storedColumn(d, table, QStringLiteral("收款人"), w.model().recordId()),
            QStringLiteral("钱七"));
    if (closed) {
        QCOMPARE(w.resultCode(), code);
        return;
    }
    // Kept open: the typed bill is still there, and a later close does not carry the
    // code of the button that was cancelled.
    QCOMPARE(elementNamed<TMyEdit>(w, QStringLiteral("收款人"))->text(), QStringLiteral("钱七"));
    // The code of the cancelled button has to be taken back. Otherwise the later close by the
    // cross would make the caller open a list or a new bill that nobody asked for.
    QCOMPARE(w.resultCode(), 0);
    d.app.messages.enqueue(Answer::No);
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.resultCode(), 0);
}

void TestModelSpace::reprintAsksFirst_data()
{
    QTest::addColumn<int>("state"); // StateIdx of the opened bill
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("prints");
    QTest::addColumn<QString>("status");
    // A declined reprint leaves StateIdx at 1 and says so in the status line. In the last row No
    // is queued but not needed, because a bill that was never printed goes out without a question.
    QTest::newRow("printed, no") << 1 << int(Answer::No) << true << 0 << QStringLiteral("已取消");
    QTest::newRow("printed, yes") << 1 << int(Answer::Yes) << true << 1
                                  << QStringLiteral("已送往打印机 Office");
    QTest::newRow("pre-issued prints at once")
        << 0 << int(Answer::No) << false << 1 << QStringLiteral("已送往打印机 Office");
}

void TestModelSpace::reprintAsksFirst()
{
    QFETCH(int, state);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, prints);
    QFETCH(QString, status);
    Desk d;
    KVX_SQLITE_DESK(d);
    // Clears the scheme that comes with a new folder, so that "Office" is the only default and the
    // status line can be compared by name.
    QVERIFY(d.app.removePrinterSchemes());
    QVERIFY(d.addDefaultScheme() > 0);
    const QString table = d.chequeTemplate();
    const qint64 id = d.insertBill(table, QStringLiteral("孙八"), QString());
    // insertBill() stores 0, so the wanted state is written afterwards. The table has just this
    // one bill, hence no where clause.
    QVERIFY(d.app.exec(
        QStringLiteral("update %1 set %2 = ?").arg(d.id(table), d.id(QStringLiteral("StateIdx"))),
        { state }));
    TFrm_ModelSpace w(*d.app.session, d.fill(table, id));
    w.setReportOutput(&d.output);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    d.app.messages.enqueue(Answer(answer));
    w.button(QStringLiteral("打印(&P)"))->click();
    QCOMPARE(d.app.messages.texts(),
        asked ? QStringList { QStringLiteral("该票据已经打印过，是否再次打印?") } : QStringList());
    QCOMPARE(d.output.prints, prints);
    // After a print the state is 1 whatever it was before; without one it stays as it was opened.
    QCOMPARE(d.state(table, id).toInt(), prints ? 1 : state);
    QCOMPARE(w.statusLine()->text(), status);
}

void TestModelSpace::statusLineAfterPrint_data()
{
    QTest::addColumn<bool>("withScheme");
    QTest::addColumn<bool>("printerWorks");
    QTest::addColumn<QString>("status");
    // The three outcomes of a print. A failure reads "未打印：" followed by its reason, which is
    // either the text of the printer's error or the message about the missing scheme.
    QTest::newRow("printed") << true << true << QStringLiteral("已送往打印机 Office");
    QTest::newRow("printer refuses") << true << false << QStringLiteral("未打印：卡纸");
    QTest::newRow("no scheme") << false << true
                               << QStringLiteral("未打印：请您先到系统管理中设置一台打印机!");
}

void TestModelSpace::statusLineAfterPrint()
{
    QFETCH(bool, withScheme);
    QFETCH(bool, printerWorks);
    QFETCH(QString, status);
    // A printer that jams when told to.
    class JammingOutput : public FakeOutput
    {
    public:
        bool works = true;
        Status print(const report::Report &report, const report::RenderOptions &o) override
        {
            // The failing branch returns before the base class is reached, so neither the counter
            // nor the notification about a finished print is touched.
            return works ? FakeOutput::print(report, o) : Status::failure(QStringLiteral("卡纸"));
        }
    } output;
    output.works = printerWorks;
    Desk d;
    KVX_SQLITE_DESK(d);
    QVERIFY(d.app.removePrinterSchemes());
    if (withScheme)
        QVERIFY(d.addDefaultScheme() > 0);
    TFrm_ModelSpace w(*d.app.session, d.fill(d.chequeTemplate()));
    w.setReportOutput(&output);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.statusLine()->isVisible());
    // Empty before the first print, so the text compared below can only come from the click.
    QVERIFY(w.statusLine()->text().isEmpty());
    w.button(QStringLiteral("打印(&P)"))->click();
    QCOMPARE(w.statusLine()->text(), status);
}

void TestModelSpace::typedAmountIsLeftBeforeSaving_data()
{
    QTest::addColumn<QString>("caption"); // the tool button pressed with the focus in the edit
    QTest::newRow("保存") << QStringLiteral("保存(&S)");
    QTest::newRow("打印") << QStringLiteral("打印(&P)");
}

// The tool buttons take no focus: the amount typed into the focused edit is read into
// its words and cells before the bill is stored or printed.
void TestModelSpace::typedAmountIsLeftBeforeSaving()
{
    QFETCH(QString, caption);
    class PageOutput : public FakeOutput
    {
    public:
        QStringList texts;
        Status print(const report::Report &report, const report::RenderOptions &o) override
        {
            // Collects the texts of the first page before passing the call on. objectAs() gives
            // null for objects of another kind, so lines and frames are skipped.
            for (const auto &obj : report.page(0).objects())
                if (const auto *t = report::objectAs<report::ReportText>(obj.get()))
                    texts << t->text;
            return FakeOutput::print(report, o);
        }
    } output;
    Desk d;
    KVX_SQLITE_DESK(d);
    const QString table = d.registerTemplate([](SurfaceModel &s) {
        auto *words = test::addElement<TMyEdit>(s, QStringLiteral("金额大写"));
        // An edit that turns a typed amount into words and hands it on to a money cell. The two
        // are linked by caption, which is why the cell's name is given to the edit once the cell
        // exists.
        words->setBounds(QRect(20, 60, 300, 20));
        words->setIsBigWrite(true);
        words->setAutoChangeMoneyCell(true);
        words->setSaveTabOrder(0);
        auto *cells = test::addElement<TMyMoneyCell>(s, QStringLiteral("金额栏"));
        cells->setBounds(QRect(20, 100, 200, 40));
        words->setCommitMoneyCell(QStringLiteral("金额栏"));
    });
    TFrm_ModelSpace w(*d.app.session, d.fill(table));
    w.setReportOutput(&output);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *words = elementNamed<TMyEdit>(w, QStringLiteral("金额大写"));
    auto *cells = elementNamed<TMyMoneyCell>(w, QStringLiteral("金额栏"));
    QWidget *view = viewOf(w, words);
    // The focus must really be in the edit, because leaving the edit is what reads the amount.
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClicks(view, QStringLiteral("1,000"));
    // While the edit is being typed in, the cell has no amount. The step under test is the one
    // that fills it.
    QVERIFY(cells->saveMoneyNum().isEmpty()); // not left yet

    w.button(caption)->click();
    const qint64 id = w.model().recordId();
    QVERIFY(id > 0);
    // The grouping comma is gone from the stored value: "1,000" becomes "1000". The money cell
    // stores the same number behind its currency sign, here the default "￥" because the folder has
    // no settings for this template.
    QCOMPARE(storedColumn(d, table, QStringLiteral("金额大写"), id), QStringLiteral("1000"));
    QCOMPARE(storedColumn(d, table, QStringLiteral("金额栏"), id), QStringLiteral("￥1000"));
    QCOMPARE(cells->saveMoneyNum(), QStringLiteral("1000"));
    // Only printing fills the collected texts. The page must show the amount in words, although
    // the column holds the digits.
    if (caption == QStringLiteral("打印(&P)"))
        QVERIFY2(
            output.texts.contains(QStringLiteral("壹仟元整")), qPrintable(output.texts.join(u'|')));
    // The focus stayed in the edit, which is entered again: the bill is as saved.
    QVERIFY(view->hasFocus());
    // Entering the edit again after the save must not count as a change. The close below has no
    // answer queued and has to go through without a question.
    QVERIFY(!w.model().billChanged());
    w.close();
    QVERIFY(!w.isVisible());
}

// Creates the QApplication that the widgets need and runs the test class. The include below it
// brings in the generated meta-object code, which is needed here because the class with Q_OBJECT
// is declared in a source file and not in a header.
QTEST_MAIN(TestModelSpace)
#include "tst_modelspace.moc"
