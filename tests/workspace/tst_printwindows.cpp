/*
 * Drives the printer scheme editor, the scheme list and the print item dialog through their
 * widgets and checks what reached the database or the ini file. The scheme tests each create a
 * SQLite AppFixture and build a window on its session with a fake printer source; the item dialog
 * works on a temporary ini file instead. Buttons are found by object name and clicked. Messages go
 * to a recording object, so a test queues an answer before the click that asks for it and reads
 * the text afterwards. Fixture and printers are declared before the window and so outlive it.
 */
#include "common/ini/inifile.h"
#include "tests/app/appfixture.h"
#include "workspace/printerscheme.h"
#include "workspace/printersource.h"
#include "workspace/windows/tfrm_addprinter.h"
#include "workspace/windows/tfrm_setprinter.h"
#include "workspace/windows/tfrm_setprintitem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace kvx;

namespace {

// One printer and three papers, the same for whatever name is asked. The order counts: tests pick
// A3 by index 0 and 自定义 by index 2. A count of three tells these papers from the four the editor
// starts with.
class FakePrinters : public PrinterSource
{
public:
    QStringList printers() const override { return { QStringLiteral("HP-Office") }; }
    QList<report::PaperChoice> papers(const QString &) const override
    {
        return { { QStringLiteral("A3"), 8 }, { QStringLiteral("Letter"), 1 },
            { QStringLiteral("自定义"), 0 } };
    }
};

// Looks up by type and object name together, so a control of another class under that name also
// gives null. The warning names what was not found; callers that use the result at once rely on
// the control being there.
template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}

// The text the scheme list shows in the first row under a column caption.
QString shown(QTableView *grid, const QString &caption)
{
    // Finding the column by its caption keeps the tests free of the column order. With no rows the
    // index is invalid and the result is an empty string, as for an unknown caption, which also
    // warns.
    QAbstractItemModel *m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == caption)
            return m->index(0, c).data().toString();
    qWarning("no column %s", qPrintable(caption));
    return QString();
}

// Counts in the database and not in the grid, so a delete that only changed the view would show.
int schemes(test::AppFixture &app)
{
    return app
        .scalar(
            QStringLiteral("select count(*) from %1").arg(app.id(QStringLiteral("tb_setprinter"))))
        .toInt();
}

} // namespace

class TestPrintWindows : public QObject
{
    Q_OBJECT

private slots:
    void editorControls();
    void editorPreselectsTheDefaultPrinter();
    void schemeList();
    void printItemsDialog();
    // QTest does not run a slot ending in _data as a test; it fills the table from which the slot
    // of the same name is run, once per row.
    void schemeListShowsTexts_data();
    void schemeListShowsTexts();
    void schemeListShowsEveryColumn();
};

void TestPrintWindows::editorControls()
{
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    FakePrinters printers;
    // Id 0 asks for a new scheme; the second editor below gets a stored id.
    Tfrm_addprinter w(*app.session, printers, 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("增加打印方案"));
    auto *printer = child<QComboBox>(w, "CbxPrinter");
    auto *paper = child<QComboBox>(w, "CbxPaper");
    auto *size = child<QGroupBox>(w, "GBPaperSize");
    auto *align = child<QGroupBox>(w, "RGAlign");
    auto *top = child<QSpinBox>(w, "SEdtTop");
    QVERIFY(printer && paper && size && align && top);
    // No printer has been chosen yet, so the box holds a starting list of four papers with B5
    // last, not the three of FakePrinters.
    QCOMPARE(paper->count(), 4);
    QCOMPARE(paper->itemText(3), QStringLiteral("B5"));
    QVERIFY(!size->isEnabled());
    QVERIFY(!align->isEnabled()); // 纵向 for a new scheme
    QVERIFY(child<QCheckBox>(w, "ChkDefault")->isChecked());

    // saving without a printer keeps the editor open
    child<QPushButton>(w, "BBtnSave")->click();
    QCOMPARE(app.messages.lastText(), QStringLiteral("您没有设置打印机"));
    // A QDialog's result is 0, which is Rejected, until something finishes it, so this shows that
    // the refused save did not accept the dialog.
    QCOMPARE(w.result(), int(QDialog::Rejected));

    // Qt sends textActivated only when a user picks an entry, not when code changes the selection,
    // so the test emits it by hand. It makes the editor replace the four starting papers with the
    // printer's three.
    emit printer->textActivated(QStringLiteral("HP-Office"));
    QCOMPARE(paper->count(), 3);
    // The size box follows the paper: index 2 is 自定义 and opens it, index 0 is A3 and shuts it
    // again. A3 stays chosen, which is why code 8 is stored below.
    paper->setCurrentIndex(2);
    QVERIFY(size->isEnabled());
    paper->setCurrentIndex(0);
    QVERIFY(!size->isEnabled());

    // The radio buttons are taken by position. 横向 is stored as direction 0 and opens the alignment
    // group, which 纵向 had kept shut.
    w.findChildren<QRadioButton *>().at(0)->setChecked(true); // 横向
    QVERIFY(align->isEnabled());
    top->setValue(5);
    // Stepping up lowers the number: 5 becomes 4, and the model, the saved row and the reopened
    // editor must all agree on 4.
    top->stepUp();
    QCOMPARE(w.model().scheme().upDown, 4);

    child<QPushButton>(w, "BBtnSave")->click();
    QCOMPARE(app.messages.lastText(), QStringLiteral("打印方案设置成功！"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // Loading through a separate store checks the database row, not the editor's own copy. The
    // editor's model holds the new row's id after the save.
    const PrinterScheme s = PrinterSchemeStore(*app.session).load(w.model().scheme().id).value;
    QCOMPARE(s.paperCode, 8);
    QCOMPARE(s.direction, 0);
    QCOMPARE(s.upDown, 4);

    // opened again on the stored row
    Tfrm_addprinter again(*app.session, printers, s.id);
    QCOMPARE(again.windowTitle(), QStringLiteral("修改打印方案"));
    QCOMPARE(child<QComboBox>(again, "CbxPrinter")->currentText(), QStringLiteral("HP-Office"));
    QCOMPARE(child<QComboBox>(again, "CbxPaper")->currentText(), QStringLiteral("A3"));
    QCOMPARE(child<QSpinBox>(again, "SEdtTop")->value(), 4);
}

void TestPrintWindows::editorPreselectsTheDefaultPrinter()
{
    // Only the names and the default differ; papers() is inherited. The default stands second, so
    // index 1 cannot come from a box that merely starts at its first entry.
    class WithDefault : public FakePrinters
    {
    public:
        QStringList printers() const override
        {
            return { QStringLiteral("HP-Office"), QStringLiteral("EPSON") };
        }
        QString defaultPrinter() const override { return QStringLiteral("EPSON"); }
    } printers;
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    Tfrm_addprinter w(*app.session, printers, 0);
    auto *printer = child<QComboBox>(w, "CbxPrinter");
    QCOMPARE(printer->currentIndex(), 1);
    QCOMPARE(printer->currentText(), QStringLiteral("EPSON"));
    // the papers of that printer (this one has no A4)
    QCOMPARE(child<QComboBox>(w, "CbxPaper")->count(), 3);
    // Nothing was touched before this click, so the save succeeds only if the preselected printer
    // reached the model as well as the box.
    child<QPushButton>(w, "BBtnSave")->click();
    QCOMPARE(app.messages.lastText(), QStringLiteral("打印方案设置成功！"));
    QCOMPARE(PrinterSchemeStore(*app.session).load(w.model().scheme().id).value.printerName,
        QStringLiteral("EPSON"));
}

void TestPrintWindows::schemeList()
{
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    QVERIFY(app.removePrinterSchemes()); // the grid shows this case's rows only
    FakePrinters printers;
    Tfrm_setprinter w(*app.session, printers);
    QCOMPARE(w.windowTitle(), QStringLiteral("打印设置"));
    QList<int> opened;
    // The runner takes the place of the editor dialog: it notes the id, saves a scheme under it
    // and returns true if that worked. The name counts the calls, so the two adds store P1 and P2
    // and the edit writes P3.
    w.setEditorRunner([&](int id) {
        opened << id;
        PrinterScheme s;
        s.id = id;
        s.printerName = QStringLiteral("P%1").arg(opened.size());
        return !PrinterSchemeStore(*app.session).save(s).isError();
    });

    child<QPushButton>(w, "BBtnEdit")->click(); // empty grid: nothing
    child<QPushButton>(w, "BBtnDelete")->click();
    QVERIFY(opened.isEmpty());
    QVERIFY(app.messages.shown.isEmpty());

    child<QPushButton>(w, "BBtnAdd")->click();
    child<QPushButton>(w, "BBtnAdd")->click();
    // Add hands over id 0 both times, and the store saves each as a new row, so two equal ids
    // still give two rows.
    QCOMPARE(opened, (QList<int> { 0, 0 }));
    QTableView *grid = w.grid();
    QCOMPARE(grid->model()->rowCount(), 2);
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        // compare() returns 0 for equal texts, so a column captioned "id" in any letter case fails
        // here.
        QVERIFY(grid->model()
                    ->headerData(c, Qt::Horizontal)
                    .toString()
                    .compare(QLatin1String("id"), Qt::CaseInsensitive));
        QCOMPARE(grid->columnWidth(c), 100);
    }
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("打印机名称"));

    grid->setCurrentIndex(grid->model()->index(1, 0));
    child<QPushButton>(w, "BBtnEdit")->click();
    QCOMPARE(opened.size(), 3);
    // Edit hands over the id of the stored row, which is above 0, and the save rewrites that row:
    // the count further down is still 2.
    QVERIFY(opened.last() > 0);

    // The answer must be queued first, because the click asks its question and finishes before it
    // returns. No leaves both rows; Yes removes one and the grid follows.
    app.messages.enqueue(Answer::No);
    child<QPushButton>(w, "BBtnDelete")->click();
    QCOMPARE(app.messages.shown.last(),
        (RecordingMessages::Shown {
            QStringLiteral("提示"), QStringLiteral("删除确认?"), MessageIcon::Question }));
    QCOMPARE(schemes(app), 2);
    app.messages.enqueue(Answer::Yes);
    child<QPushButton>(w, "BBtnDelete")->click();
    QCOMPARE(schemes(app), 1);
    QCOMPARE(grid->model()->rowCount(), 1);
}

void TestPrintWindows::printItemsDialog()
{
    QTemporaryDir dir;
    // Declared after the directory, the ini object is destroyed before the directory is removed.
    IniFile ini(dir.filePath(QStringLiteral("t1.ini")));
    QVERIFY(
        ini.writeString(QStringLiteral("fastrpt"), QStringLiteral("收款人"), QStringLiteral("y")));
    QVERIFY(
        ini.writeString(QStringLiteral("fastrpt"), QStringLiteral("金额"), QStringLiteral("n")));
    RecordingMessages messages;
    // The stored flags sort the items: y puts 收款人 in the printed list, n puts 金额 in the other.
    Tfrm_setprintitem w(ini, { QStringLiteral("收款人"), QStringLiteral("金额") }, messages);
    QCOMPARE(w.windowTitle(), QStringLiteral("打印设置"));
    QCOMPARE(w.printedList()->count(), 1);
    QCOMPARE(w.notPrintedList()->count(), 1);

    child<QPushButton>(w, "BBtnToPrint")->click();
    QCOMPARE(messages.lastText(), QStringLiteral("请选择右边列表的一个打印项目名称后在删除"));
    w.notPrintedList()->setCurrentRow(0);
    child<QPushButton>(w, "BBtnToPrint")->click();
    QCOMPARE(w.printedList()->count(), 2);
    child<QPushButton>(w, "BBtnAllNoPrint")->click();
    QCOMPARE(w.printedList()->count(), 0);
    // 收款人 began as y, so its n proves that Apply wrote the lists back. 金额 alone would prove
    // nothing, as it was n from the start.
    child<QPushButton>(w, "BBtnApply")->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(
        ini.readString(QStringLiteral("fastrpt"), QStringLiteral("收款人")), QStringLiteral("n"));
    QCOMPARE(
        ini.readString(QStringLiteral("fastrpt"), QStringLiteral("金额")), QStringLiteral("n"));
}

void TestPrintWindows::schemeListShowsTexts_data()
{
    // The rows below must stream their values in this column order and with these types, and
    // QFETCH must name the same types.
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<QStringList>("texts"); // 打印方向, 对齐方式, 纸张类型, 缺省
    auto texts = [](std::initializer_list<const char16_t *> l) {
        QStringList out;
        for (const char16_t *t : l)
            out << QString::fromUtf16(t);
        return out;
    };
    // The rows fix the meaning of the codes: direction 1 is 纵向 and 0 is 横向; alignment 0, 1 and 2
    // are 居上, 居中 and 居下; paper 9 is A4.
    QTest::newRow("portrait A4, default")
        << 1 << 2 << 9 << true << texts({ u"纵向", u"居下", u"A4", u"是" });
    QTest::newRow("landscape A3, centred")
        << 0 << 1 << 8 << false << texts({ u"横向", u"居中", u"A3", u"否" });
    QTest::newRow("B5 at the top")
        << 0 << 0 << 13 << false << texts({ u"横向", u"居上", u"B5", u"否" });
    QTest::newRow("custom paper") << 1 << 2 << 0 << true
                                  << texts({ u"纵向", u"居下", u"自定义", u"是" });
    // named by Qt from the Windows number
    QTest::newRow("Letter") << 1 << 2 << 1 << true
                            << texts({ u"纵向", u"居下", u"Letter / ANSI A", u"是" });
    QTest::newRow("A5") << 1 << 2 << 11 << true << texts({ u"纵向", u"居下", u"A5", u"是" });
    // A code with no text is shown as its number, so unusual stored data stays visible instead of
    // turning into a blank cell.
    QTest::newRow("codes without a meaning")
        << 7 << 5 << 999 << true << texts({ u"7", u"5", u"999", u"是" });
}

// The list shows what the codes mean, not the codes.
void TestPrintWindows::schemeListShowsTexts()
{
    QFETCH(int, direction);
    QFETCH(int, alignment);
    QFETCH(int, paper);
    QFETCH(bool, isDefault);
    QFETCH(QStringList, texts);
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    QVERIFY(app.removePrinterSchemes()); // the grid shows this case's rows only
    PrinterScheme s;
    s.printerName = QStringLiteral("HP-Office");
    s.direction = direction;
    s.alignment = alignment;
    s.paperCode = paper;
    s.isDefault = isDefault;
    // A negative offset, to check that plain number columns keep their sign.
    s.leftRight = -3;
    QVERIFY(!PrinterSchemeStore(*app.session).save(s).isError());
    FakePrinters printers;
    Tfrm_setprinter w(*app.session, printers);
    QTableView *grid = w.grid();
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(shown(grid, QStringLiteral("打印方向")), texts.at(0));
    QCOMPARE(shown(grid, QStringLiteral("对齐方式")), texts.at(1));
    QCOMPARE(shown(grid, QStringLiteral("纸张类型")), texts.at(2));
    QCOMPARE(shown(grid, QStringLiteral("缺省")), texts.at(3));
    // the other columns as stored
    QCOMPARE(shown(grid, QStringLiteral("打印机名称")), QStringLiteral("HP-Office"));
    QCOMPARE(shown(grid, QStringLiteral("左右调整")), QStringLiteral("-3"));
}

// The window opens wide enough for every column, without a horizontal scroll bar, or
// as wide as the screen when that is narrower (the test screen is 800 wide).
void TestPrintWindows::schemeListShowsEveryColumn()
{
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    for (int i = 0; i < 3; ++i) {
        PrinterScheme s;
        s.printerName = QStringLiteral("P%1").arg(i);
        QVERIFY(!PrinterSchemeStore(*app.session).save(s).isError());
    }
    FakePrinters printers;
    Tfrm_setprinter w(*app.session, printers);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Handles events still pending after the window appears, so the sizes measured below are
    // settled.
    QCoreApplication::processEvents();
    QTableView *grid = w.grid();
    const int columns = grid->model()->columnCount();
    QVERIFY(columns >= 9);
    const int screen = w.screen()->availableGeometry().width();
    QVERIFY(w.width() <= screen);
    const int last = columns - 1;
    // Right edge of the last column in viewport coordinates, which can be compared with the
    // viewport's width directly.
    const int right = grid->columnViewportPosition(last) + grid->columnWidth(last);
    // A scroll maximum of 0 means that nothing is cut off, so the last column must end inside the
    // viewport. Otherwise the window must already be as wide as the screen: nine columns of 100
    // pixels need 900, more than a screen of 800 offers.
    if (grid->horizontalScrollBar()->maximum() == 0)
        QVERIFY(right <= grid->viewport()->width());
    else
        QCOMPARE(w.width(), screen);
}

// Supplies main() with an application object, which widgets need. The moc include is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPrintWindows)
#include "tst_printwindows.moc"
