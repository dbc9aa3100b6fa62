/*
 * Tests the editor model for printer schemes, the store it saves to and the conversion of a scheme
 * into render options. The editor tests create a fixture database, give the model a fake set of
 * printers, change the scheme through the model's setters and then look at the model, the stored
 * rows or the recorded messages. Choosing a printer replaces the paper list, so a paper index has
 * a meaning only together with the printer chosen before it. The render test needs no database and
 * works on a scheme filled in by hand.
 */
#include "app/systemparameters.h"
#include "tests/app/appfixture.h"
#include "workspace/printerscheme.h"
#include "workspace/printerschemeeditor.h"
#include "workspace/printersource.h"

#include <QTest>

using namespace kvx;
using report::PaperChoice;

namespace {

// The two paper lists differ on purpose: A4 is at index 0 for the EPSON and at index 1 for the HP,
// and A3 exists only on the HP. A paper kept by index instead of by code would therefore be
// noticed. Any name other than the EPSON's gets the HP list.
class FakePrinters : public PrinterSource
{
public:
    QStringList printers() const override
    {
        return { QStringLiteral("EPSON LQ-1600K"), QStringLiteral("HP-Office") };
    }
    QList<PaperChoice> papers(const QString &printer) const override
    {
        if (printer == QStringLiteral("EPSON LQ-1600K"))
            return { { QStringLiteral("A4"), 9 }, { QStringLiteral("Letter"), 1 },
                { QStringLiteral("自定义"), 0 } };
        return { { QStringLiteral("A3"), 8 }, { QStringLiteral("A4"), 9 },
            { QStringLiteral("自定义"), 0 } };
    }
};

// The list a new scheme shows while no printer is chosen. 自定义 is not last here, unlike in the
// printers' lists, so code that takes the last entry for the custom size fails.
QList<PaperChoice> fixedList()
{
    return { { QStringLiteral("A4"), 9 }, { QStringLiteral("A3"), 8 },
        { QStringLiteral("自定义"), 0 }, { QStringLiteral("B5"), 13 } };
}

// Counts the stored schemes marked 缺省. The flag is bound through the dialect because the tests run
// on more than one engine and the stored form of true may differ.
int defaults(test::AppFixture &app)
{
    return app
        .scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                    .arg(app.id(QStringLiteral("tb_setprinter")), app.id(QStringLiteral("缺省"))),
            { app.conn().dialect().toEngineValue(true) })
        .toInt();
}

} // namespace

class TestPrinterSchemes : public QObject
{
    Q_OBJECT

private slots:
    void newSchemeDefaults();
    void newSchemeStartsOnTheDefaultPrinter();
    void paperListFollowsThePrinter();
    void limitsAndEnabling();
    void saveAndDefaultStaysExclusive_data();
    void saveAndDefaultStaysExclusive();
    void saveWithoutPrinterIsRefused();
    void editExistingScheme();
    void renderOptionsOfScheme_data();
    void renderOptionsOfScheme();
};

// These printers report no default of their own, so the new scheme stays without a printer name
// and shows the fixed list. The alignment is disabled because the scheme starts in portrait,
// direction 1.
void TestPrinterSchemes::newSchemeDefaults()
{
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    FakePrinters printers;
    PrinterSchemeEditorModel m(*app.session, printers);
    QCOMPARE(m.caption(), QStringLiteral("增加打印方案"));
    QCOMPARE(m.scheme().direction, 1); // 纵向
    QCOMPARE(m.scheme().alignment, 2); // 居下
    QVERIFY(m.scheme().isDefault);
    QVERIFY(m.scheme().printerName.isEmpty());
    QCOMPARE(m.papers(), fixedList());
    QCOMPARE(m.printers(), printers.printers());
    QVERIFY(!m.alignmentEnabled());
}

// The editor chooses the system's default printer for a new scheme, with its papers
// and A4, so that saving at once gives a scheme that prints.
void TestPrinterSchemes::newSchemeStartsOnTheDefaultPrinter()
{
    class WithDefault : public FakePrinters
    {
    public:
        QString defaultPrinter() const override { return QStringLiteral("EPSON LQ-1600K"); }
    } printers;
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    PrinterSchemeEditorModel m(*app.session, printers);
    QCOMPARE(m.scheme().printerName, QStringLiteral("EPSON LQ-1600K"));
    QCOMPARE(m.papers(), printers.papers(QStringLiteral("EPSON LQ-1600K")));
    // A4 stands first in the EPSON's list, so index 0 and code 9 belong to the same entry.
    QCOMPARE(m.paperIndex(), 0);
    QCOMPARE(m.scheme().paperCode, 9);
    QCOMPARE(m.save(), PrinterSchemeEditorModel::SaveResult::Saved);
    QCOMPARE(PrinterSchemeStore(*app.session).load(m.scheme().id).value.printerName,
        QStringLiteral("EPSON LQ-1600K"));
}

void TestPrinterSchemes::paperListFollowsThePrinter()
{
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    FakePrinters printers;
    PrinterSchemeEditorModel m(*app.session, printers);

    m.choosePrinter(QStringLiteral("HP-Office"));
    QCOMPARE(m.papers(), printers.papers(QStringLiteral("HP-Office")));
    QCOMPARE(m.paperIndex(), 1); // A4 kept by its code
    // Index 0 is A3 on the HP, so the scheme now holds code 8, which the EPSON does not offer; the
    // last check of this test depends on that.
    m.setPaperIndex(0);
    QCOMPARE(m.scheme().paperCode, 8);

    // typing a name keeps the list; choosing again rebuilds it
    m.setPrinterText(QStringLiteral("EPSON"));
    QCOMPARE(m.papers(), printers.papers(QStringLiteral("HP-Office")));
    m.choosePrinter(QStringLiteral("EPSON LQ-1600K"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    QCOMPARE(m.papers().last(), (PaperChoice { QStringLiteral("自定义"), 0 }));
    QCOMPARE(m.paperIndex(), -1); // A3 is not among this printer's papers
}

void TestPrinterSchemes::limitsAndEnabling()
{
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    FakePrinters printers;
    PrinterSchemeEditorModel m(*app.session, printers);

    // the size group belongs to 自定义 wherever it stands in the list
    m.setPaperIndex(2);
    QVERIFY(m.customSizeEnabled());
    m.setPaperIndex(3);
    QVERIFY(!m.customSizeEnabled());
    m.choosePrinter(QStringLiteral("EPSON LQ-1600K"));
    m.setPaperIndex(2);
    QVERIFY(m.customSizeEnabled());

    // Values beyond a limit are pulled to it and not refused: 6000 becomes 5000, a length of -3
    // becomes 0 and a shift of -700 becomes -500.
    m.setPaperWidth(6000);
    m.setPaperLength(-3);
    QCOMPARE(m.scheme().paperWidth, 5000.0);
    QCOMPARE(m.scheme().paperLength, 0.0);
    m.setLeftRight(-700);
    QCOMPARE(m.scheme().leftRight, -500);
    m.setUpDown(10);
    // True steps down, from 10 to 9. False steps up, and at 500 that changes nothing because 500
    // is the upper limit.
    m.stepUpDown(true);
    QCOMPARE(m.scheme().upDown, 9);
    m.setUpDown(500);
    m.stepUpDown(false);
    QCOMPARE(m.scheme().upDown, 500);

    // Alignment can be set only in landscape, direction 0. The 7 given next is outside the range
    // and leaves 2, which is also what a new scheme starts with.
    m.setDirection(0);
    QVERIFY(m.alignmentEnabled());
    m.setAlignment(7);
    QCOMPARE(m.scheme().alignment, 2);
}

void TestPrinterSchemes::saveAndDefaultStaysExclusive_data()
{
    QTest::addColumn<db::Engine>("engine");
    test::EngineFixture::addEngineRows();
}

// Saves three schemes in turn. A new scheme is a default one unless told otherwise, so saving the
// second must take the mark from the first, while the third, saved without it, must not touch the
// second.
void TestPrinterSchemes::saveAndDefaultStaysExclusive()
{
    test::AppFixture app;
    KVX_APP_FIXTURE(app);
    FakePrinters printers;

    PrinterSchemeEditorModel first(*app.session, printers);
    first.choosePrinter(QStringLiteral("HP-Office"));
    QCOMPARE(first.save(), PrinterSchemeEditorModel::SaveResult::Saved);
    QCOMPARE(app.messages.lastText(), QStringLiteral("打印方案设置成功！"));
    QCOMPARE(app.messages.shown.last().caption, QStringLiteral("提示"));
    // Saving puts the id of the new row into the model's scheme; the store is asked by this id
    // further down.
    const int firstId = first.scheme().id;
    QVERIFY(firstId > 0);

    PrinterSchemeEditorModel second(*app.session, printers);
    // The spaces around the name are deliberate: the stored name must come back without them.
    second.choosePrinter(QStringLiteral("  EPSON LQ-1600K "));
    second.setDirection(0);
    second.setAlignment(1);
    // Index 2 is 自定义, code 0, so the width and length set next are the paper's own size.
    second.setPaperIndex(2);
    second.setPaperWidth(225);
    second.setPaperLength(80);
    second.setLeftRight(-3);
    QCOMPARE(second.save(), PrinterSchemeEditorModel::SaveResult::Saved);
    QCOMPARE(defaults(app), 1);

    const db::DbResult<PrinterScheme> stored
        = PrinterSchemeStore(*app.session).load(second.scheme().id);
    QVERIFY(stored.ok());
    // The whole record is compared, so a field not assigned here, such as upDown, must come back
    // with the value of a freshly built scheme.
    PrinterScheme expected;
    expected.id = second.scheme().id;
    expected.printerName = QStringLiteral("EPSON LQ-1600K");
    expected.leftRight = -3;
    expected.direction = 0;
    expected.paperCode = 0;
    expected.paperWidth = 225;
    expected.paperLength = 80;
    expected.alignment = 1;
    expected.isDefault = true;
    QCOMPARE(stored.value, expected);
    QVERIFY(!PrinterSchemeStore(*app.session).load(firstId).value.isDefault);

    // a scheme saved without 缺省 leaves the default alone
    PrinterSchemeEditorModel third(*app.session, printers);
    third.choosePrinter(QStringLiteral("HP-Office"));
    third.setDefault(false);
    QCOMPARE(third.save(), PrinterSchemeEditorModel::SaveResult::Saved);
    QCOMPARE(defaults(app), 1);
    QVERIFY(PrinterSchemeStore(*app.session).load(second.scheme().id).value.isDefault);
}

// A name made of spaces counts as no printer. save() then shows one message, returns NoPrinter and
// writes no row.
void TestPrinterSchemes::saveWithoutPrinterIsRefused()
{
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    QVERIFY(app.removePrinterSchemes()); // the count is the editor's alone
    FakePrinters printers;
    PrinterSchemeEditorModel m(*app.session, printers);
    m.setPrinterText(QStringLiteral("   "));
    QCOMPARE(m.save(), PrinterSchemeEditorModel::SaveResult::NoPrinter);
    QCOMPARE(app.messages.texts(), QStringList { QStringLiteral("您没有设置打印机") });
    QCOMPARE(app.scalar(QStringLiteral("select count(*) from %1")
                            .arg(app.id(QStringLiteral("tb_setprinter"))))
                 .toInt(),
        0);
}

void TestPrinterSchemes::editExistingScheme()
{
    test::AppFixture app;
    QString why;
    QVERIFY2(app.create(db::Engine::SQLite, &why), qPrintable(why));
    QVERIFY(app.removePrinterSchemes()); // the count is the editor's alone
    FakePrinters printers;
    PrinterSchemeEditorModel add(*app.session, printers);
    add.choosePrinter(QStringLiteral("HP-Office"));
    add.setPaperIndex(0); // A3
    QCOMPARE(add.save(), PrinterSchemeEditorModel::SaveResult::Saved);

    // A second model loads the scheme by its id, so what it shows comes from the database and not
    // from the model that saved it. The paper index is found again from the stored code: 8 is A3,
    // at index 0 of the HP's list.
    PrinterSchemeEditorModel edit(*app.session, printers);
    QVERIFY(edit.startEdit(add.scheme().id));
    QCOMPARE(edit.caption(), QStringLiteral("修改打印方案"));
    QCOMPARE(edit.papers(), printers.papers(QStringLiteral("HP-Office")));
    QCOMPARE(edit.paperIndex(), 0);
    edit.setUpDown(12);
    QCOMPARE(edit.save(), PrinterSchemeEditorModel::SaveResult::Saved);
    QCOMPARE(app.messages.lastText(), QStringLiteral("打印方案修改成功！"));
    // Still one row: saving after startEdit() changes the loaded scheme instead of adding another.
    QCOMPARE(app.scalar(QStringLiteral("select count(*) from %1")
                            .arg(app.id(QStringLiteral("tb_setprinter"))))
                 .toInt(),
        1);
    QCOMPARE(PrinterSchemeStore(*app.session).load(add.scheme().id).value.upDown, 12);

    QVERIFY(!edit.startEdit(4711)); // gone
}

// In landscape the expected offset is a share of the paper's width plus the scheme's shift of 3,
// less the same share of the 300 pixels passed in. Centred A4 takes half of 210, so 105 + 3 less
// 150 pixels; A3 at the bottom takes all of 297 less 300 pixels; at the top neither counts. For B5
// no width is known, so half of nothing is added and the result is negative.
void TestPrinterSchemes::renderOptionsOfScheme_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("expectedY");

    QTest::newRow("landscape A4 centred") << 0 << 9 << 1 << MmToPixels(105 + 3) - 150;
    QTest::newRow("landscape A3 bottom") << 0 << 8 << 2 << MmToPixels(297 + 3) - 300;
    QTest::newRow("landscape top") << 0 << 9 << 0 << MmToPixels(3);
    QTest::newRow("portrait ignores the alignment") << 1 << 9 << 1 << MmToPixels(3);
    QTest::newRow("landscape B5 centred: no paper width") << 0 << 13 << 1 << MmToPixels(3) - 150;
}

void TestPrinterSchemes::renderOptionsOfScheme()
{
    QFETCH(int, direction);
    QFETCH(int, paper);
    QFETCH(int, align);
    QFETCH(int, expectedY);
    PrinterScheme s;
    s.printerName = QStringLiteral("P");
    s.direction = direction;
    s.paperCode = paper;
    s.alignment = align;
    // Both shifts are set to non-zero values so that their effect shows: upDown is part of each
    // expectedY, and a leftRight of 10 gives 38 pixels, which agrees with 10 mm at 96 pixels per
    // inch, 37.8 rounded.
    s.upDown = 3;
    s.leftRight = 10;
    const PrintRenderOptions o = SchemeRenderOptions(s, 300);
    QCOMPARE(o.offsetX, 38);
    QCOMPARE(o.offsetY, expectedY);
    QCOMPARE(o.orientation, direction);
    QCOMPARE(o.paperNumber, paper);
    QCOMPARE(o.printerName, QStringLiteral("P"));
}

QTEST_MAIN(TestPrinterSchemes)
#include "tst_printerschemes.moc"
