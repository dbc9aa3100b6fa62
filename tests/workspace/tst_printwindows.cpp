#include "common/ini/inifile.h"
#include "tests/app/appfixture.h"
#include "workspace/printerscheme.h"
#include "workspace/printersource.h"
#include "workspace/tfrm_addprinter.h"
#include "workspace/tfrm_setprinter.h"
#include "workspace/tfrm_setprintitem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace kvx;

namespace {

class FakePrinters : public PrinterSource
{
public:
    QStringList printers() const override { return {QStringLiteral("HP-Office")}; }
    QList<report::PaperChoice> papers(const QString &) const override
    {
        return {{QStringLiteral("A3"), 8}, {QStringLiteral("Letter"), 1}, {QStringLiteral("自定义"), 0}};
    }
};

template <typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}

int schemes(test::AppFixture &app)
{
    return app.scalar(QStringLiteral("select count(*) from %1").arg(app.id(QStringLiteral("tb_setprinter")))).toInt();
}

} // namespace

class TestPrintWindows : public QObject
{
    Q_OBJECT

private slots:
    void editorControls();
    void schemeList();
    void printItemsDialog();
};

void TestPrintWindows::editorControls()
{
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    FakePrinters printers;
    Tfrm_addprinter w(*app.session, printers, 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("增加打印方案"));
    auto *printer = child<QComboBox>(w, "CbxPrinter");
    auto *paper = child<QComboBox>(w, "CbxPaper");
    auto *size = child<QGroupBox>(w, "GBPaperSize");
    auto *align = child<QGroupBox>(w, "RGAlign");
    auto *top = child<QSpinBox>(w, "SEdtTop");
    QVERIFY(printer && paper && size && align && top);
    QCOMPARE(paper->count(), 4);
    QCOMPARE(paper->itemText(3), QStringLiteral("B5"));
    QVERIFY(!size->isEnabled());
    QVERIFY(!align->isEnabled()); // 纵向 for a new scheme
    QVERIFY(child<QCheckBox>(w, "ChkDefault")->isChecked());

    // saving without a printer keeps the editor open
    child<QPushButton>(w, "BBtnSave")->click();
    QCOMPARE(app.messages.lastText(), QStringLiteral("您没有设置打印机"));
    QCOMPARE(w.result(), int(QDialog::Rejected));

    emit printer->textActivated(QStringLiteral("HP-Office"));
    QCOMPARE(paper->count(), 3);
    paper->setCurrentIndex(2);
    QVERIFY(size->isEnabled());
    paper->setCurrentIndex(0);
    QVERIFY(!size->isEnabled());

    w.findChildren<QRadioButton *>().at(0)->setChecked(true); // 横向
    QVERIFY(align->isEnabled());
    top->setValue(5);
    top->stepUp();
    QCOMPARE(w.model().scheme().upDown, 4);

    child<QPushButton>(w, "BBtnSave")->click();
    QCOMPARE(app.messages.lastText(), QStringLiteral("打印方案设置成功！"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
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

void TestPrintWindows::schemeList()
{
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    FakePrinters printers;
    Tfrm_setprinter w(*app.session, printers);
    QCOMPARE(w.windowTitle(), QStringLiteral("打印设置"));
    QList<int> opened;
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
    QCOMPARE(opened, (QList<int> {0, 0}));
    QTableView *grid = w.grid();
    QCOMPARE(grid->model()->rowCount(), 2);
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        QVERIFY(grid->model()->headerData(c, Qt::Horizontal).toString().compare(QLatin1String("id"),
                                                                                   Qt::CaseInsensitive));
        QCOMPARE(grid->columnWidth(c), 100);
    }
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("打印机名称"));

    grid->setCurrentIndex(grid->model()->index(1, 0));
    child<QPushButton>(w, "BBtnEdit")->click();
    QCOMPARE(opened.size(), 3);
    QVERIFY(opened.last() > 0);

    app.messages.enqueue(Answer::No);
    child<QPushButton>(w, "BBtnDelete")->click();
    QCOMPARE(app.messages.shown.last(),
             (RecordingMessages::Shown {QStringLiteral("提示"), QStringLiteral("删除确认?"), MessageIcon::Question}));
    QCOMPARE(schemes(app), 2);
    app.messages.enqueue(Answer::Yes);
    child<QPushButton>(w, "BBtnDelete")->click();
    QCOMPARE(schemes(app), 1);
    QCOMPARE(grid->model()->rowCount(), 1);
}

void TestPrintWindows::printItemsDialog()
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("t1.ini")));
    QVERIFY(ini.writeString(QStringLiteral("fastrpt"), QStringLiteral("收款人"), QStringLiteral("y")));
    QVERIFY(ini.writeString(QStringLiteral("fastrpt"), QStringLiteral("金额"), QStringLiteral("n")));
    RecordingMessages messages;
    Tfrm_setprintitem w(ini, {QStringLiteral("收款人"), QStringLiteral("金额")}, messages);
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
    child<QPushButton>(w, "BBtnApply")->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(ini.readString(QStringLiteral("fastrpt"), QStringLiteral("收款人")), QStringLiteral("n"));
    QCOMPARE(ini.readString(QStringLiteral("fastrpt"), QStringLiteral("金额")), QStringLiteral("n"));
}

QTEST_MAIN(TestPrintWindows)
#include "tst_printwindows.moc"
