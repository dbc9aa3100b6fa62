/*
 * Checks the way from a Report to paper: the page size that follows from paper code and
 * orientation, the PDF export, and the print route. Print jobs go to a QPrinter that writes a
 * file, so the tests need no device and can read page count and page size back with readPdf. The
 * counter handed to twoPageReport tells the routes apart: it must stand at 1 after a successful
 * print and stay at 0 after an export or a failure. Objects that cannot be drawn are reported as
 * problems, without stopping the job.
 */
#include "common/report/printerpapers.h"
#include "common/report/reportprinter.h"
#include "tests/common/report/printfixture.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx::report;
using namespace kvx::report::test;

namespace {

QSizeF mmToPoints(QSizeF mm)
{
    // PDF sizes are in points, 72 to the inch of 25.4 mm; A4 comes to about 595.3 x 841.9.
    return mm * (72.0 / 25.4);
}

bool near(QSizeF a, QSizeF b, double tolerance = 1.0)
{
    // Width and height are compared separately, so a page with its sides swapped does not pass.
    // The tolerance takes up the rounding of paper sizes to whole units.
    return qAbs(a.width() - b.width()) <= tolerance && qAbs(a.height() - b.height()) <= tolerance;
}

} // namespace

class TestReportPrinter : public QObject
{
    Q_OBJECT

private slots:
    void paper_data();
    void paper();
    void invalidCustomPaperIsRefused();
    void papersBeforeAPrinterIsChosen();
    void pdfExport_data();
    void pdfExport();
    void pdfExportFailureKeepsOldFile();
    void printRouteCallsBackOnce();
    void printFailuresDoNotCallBack();
    void drawProblemsDoNotStopPrinting();
    void printerUsesFullPage();
    void preparingAnewDiscardsPages();
};

void TestReportPrinter::paper_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QSizeF>("customMm");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("expectMm"); // width x height as it lies on the page
    QTest::addColumn<bool>("known");

    // Rows without a custom size pass an empty QSizeF, which is invalid; paper() does not read it
    // for them.
    QTest::newRow("9 A4") << 9 << QSizeF() << false << QSizeF(210, 297) << true;
    QTest::newRow("9 A4 landscape") << 9 << QSizeF() << true << QSizeF(297, 210) << true;
    QTest::newRow("8 A3") << 8 << QSizeF() << false << QSizeF(297, 420) << true;
    QTest::newRow("13 B5 as Windows means it")
        << 13 << QSizeF() << false << QSizeF(182, 257) << true;
    QTest::newRow("1 Letter") << 1 << QSizeF() << false << QSizeF(215.9, 279.4) << true;
    // Portrait leaves a custom size as given, even if it is wider than high. The next row shows
    // that landscape swaps the sides, 100 x 200 becoming 200 x 100.
    QTest::newRow("custom cheque") << 0 << QSizeF(240, 140) << false << QSizeF(240, 140) << true;
    QTest::newRow("custom landscape swaps")
        << 0 << QSizeF(100, 200) << true << QSizeF(200, 100) << true;
    // An unknown code is marked by known = false but still gets a usable page, A4.
    QTest::newRow("unknown code prints on A4")
        << 9999 << QSizeF() << false << QSizeF(210, 297) << false;
}

void TestReportPrinter::paper()
{
    QFETCH(int, code);
    QFETCH(QSizeF, customMm);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, expectMm);
    QFETCH(bool, known);
    Report r;
    // The name before :: is looked up among namespaces and types, so the test method paper() does
    // not hide the namespace paper here.
    if (code == paper::Custom)
        r.setCustomPaperSize(customMm);
    else
        r.setPaperCode(code);
    r.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    QCOMPARE(r.paperKnown(), known);
    // Holds for the unknown code too: falling back to A4 is no error, and paperKnown() is the one
    // place that tells.
    QVERIFY(r.checkPaper().ok());
    const QPageLayout layout = r.pageLayout();
    QVERIFY(near(layout.fullRect(QPageLayout::Millimeter).size(), expectMm, 0.5));
    QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(0, 0, 0, 0));
    // Page pixels count 96 to the inch, so A4 is about 793.7 x 1122.5.
    QVERIFY(near(r.pagePixels(), expectMm * (96 / 25.4), 1.0));
    // The JSON keeps the code that was set, 9999 included, and not the code of the paper used in
    // its place.
    QCOMPARE(r.toJson().value(u"paperCode").toInt(), code);
}

void TestReportPrinter::invalidCustomPaperIsRefused()
{
    int printed = 0;
    Report r = twoPageReport(&printed);
    r.setCustomPaperSize(QSizeF(0, 0));
    QVERIFY(!r.checkPaper().ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.pdf"));
    // The export has to refuse the size before it creates a file, as the next check shows.
    QVERIFY(!ReportPrinter::exportPdf(r, path).ok());
    QVERIFY(!QFile::exists(path));
    auto printer = filePrinter(path);
    QVERIFY(!ReportPrinter::print(r, *printer).ok());
    QCOMPARE(printed, 0);
}

void TestReportPrinter::papersBeforeAPrinterIsChosen()
{
    const QList<PaperChoice> expected = {
        { QStringLiteral("A4"), 9 },
        { QStringLiteral("A3"), 8 },
        { QStringLiteral("自定义"), 0 },
        { QStringLiteral("B5"), 13 },
    };
    // No name and an unknown name give the same fixed list, in this order.
    QCOMPARE(PrinterPapers::papersOf(QString()), expected);
    QCOMPARE(PrinterPapers::papersOf(QStringLiteral("没有这台打印机")), expected);
    // Whatever is installed, a printer's list ends with the custom size.
    for (const QString &name : PrinterPapers::installedPrinters()) {
        // On a machine without printers the loop body does not run. A list must not be empty,
        // because last() requires an element.
        const QList<PaperChoice> papers = PrinterPapers::papersOf(name);
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // comma inside the braces.
        QCOMPARE(papers.last(), (PaperChoice { QStringLiteral("自定义"), 0 }));
    }
}

void TestReportPrinter::pdfExport_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::newRow("portrait") << false;
    QTest::newRow("landscape") << true;
}

void TestReportPrinter::pdfExport()
{
    QFETCH(bool, landscape);
    int printed = 0;
    Report r = twoPageReport(&printed);
    r.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报表.pdf"));
    const kvx::Status st = ReportPrinter::exportPdf(r, path);
    QVERIFY2(st.ok(), qPrintable(st.error()));

    const PdfFacts pdf = readPdf(path);
    QVERIFY(pdf.isPdf);
    QCOMPARE(pdf.pages, 2);
    QVERIFY(!pdf.mediaBoxes.isEmpty());
    // Landscape must show in the page box itself, about 841.9 x 595.3 points, and not just as
    // turned content.
    const QSizeF a4 = mmToPoints(landscape ? QSizeF(297, 210) : QSizeF(210, 297));
    for (const QSizeF &box : pdf.mediaBoxes)
        QVERIFY2(near(box, a4, 1.5),
            qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
    QCOMPARE(printed, 0); // an export is no print
}

void TestReportPrinter::pdfExportFailureKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("OLD");
    }
    Report empty;
    // A report without pages is refused, and the file already at that path must keep its content.
    QVERIFY(!ReportPrinter::exportPdf(empty, path).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("OLD"));

    int printed = 0;
    const Report r = twoPageReport(&printed);
    QVERIFY(!ReportPrinter::exportPdf(r, dir.filePath(QStringLiteral("no/such/dir/x.pdf"))).ok());
}

void TestReportPrinter::printRouteCallsBackOnce()
{
    int printed = 0;
    Report r = twoPageReport(&printed);
    // A3 rather than A4, so the page size checked below has to come from the report and cannot be
    // a printer default that happens to match.
    r.setPaperCode(paper::A3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    auto printer = filePrinter(path);
    QStringList problems;
    const kvx::Status st = ReportPrinter::print(r, *printer, {}, &problems);
    QVERIFY2(st.ok(), qPrintable(st.error()));
    QVERIFY(problems.isEmpty());
    QCOMPARE(printed, 1);
    const PdfFacts pdf = readPdf(path);
    QCOMPARE(pdf.pages, 2);
    QVERIFY(!pdf.mediaBoxes.isEmpty());
    // 297 x 420 mm is about 841.9 x 1190.6 points.
    QVERIFY(near(pdf.mediaBoxes.first(), mmToPoints(QSizeF(297, 420)), 1.5));
}

void TestReportPrinter::printFailuresDoNotCallBack()
{
    int printed = 0;
    Report r = twoPageReport(&printed);

    // With no QPrinter passed, print() goes by the printer name in the report. The error has to
    // repeat that name, so the user sees which printer was not found.
    r.setPrinterName(QStringLiteral("没有这台打印机"));
    const kvx::Status unknown = ReportPrinter::print(r);
    QVERIFY(!unknown.ok());
    QVERIFY(unknown.error().contains(QStringLiteral("没有这台打印机")));

    QTemporaryDir dir;
    // The directory does not exist, so the job fails at the output and not in the report.
    auto unwritable = filePrinter(dir.filePath(QStringLiteral("no/such/dir/x.pdf")));
    QVERIFY(!ReportPrinter::print(r, *unwritable).ok());

    Report empty;
    // Shares the counter with the first report, so the single check at the end covers the three
    // failures together.
    empty.setAfterPrint([&printed] { ++printed; });
    auto printer = filePrinter(dir.filePath(QStringLiteral("empty.pdf")));
    QVERIFY(!ReportPrinter::print(empty, *printer).ok());

    QCOMPARE(printed, 0);
}

void TestReportPrinter::drawProblemsDoNotStopPrinting()
{
    int printed = 0;
    Report r = twoPageReport(&printed);
    auto &code = r.page(1).add<ReportBarCode>();
    code.name = QStringLiteral("条形码1");
    code.geometry = QRectF(10, 100, 200, 60);
    // Letters in an EAN-13 cannot be encoded. The print still succeeds with both pages and calls
    // back, and the problem begins with the object's name.
    code.type = BarCodeKind::CodeEAN13;
    code.text = QStringLiteral("ABC");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("problem.pdf"));
    auto printer = filePrinter(path);
    QStringList problems;
    QVERIFY(ReportPrinter::print(r, *printer, {}, &problems).ok());
    QCOMPARE(printed, 1);
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().startsWith(QStringLiteral("条形码1: ")));
    QCOMPARE(readPdf(path).pages, 2);
}

void TestReportPrinter::printerUsesFullPage()
{
    Report r;
    r.setCustomPaperSize(QSizeF(240, 140));
    r.setOrientation(QPageLayout::Landscape);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Margins are set first so that configure() has something to override; with the printer's
    // defaults the test could pass by luck.
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    QVERIFY(ReportPrinter::configure(printer, r).ok());
    QVERIFY(printer.fullPage());
    // Positions count from the paper's edge, whatever margins were there.
    QCOMPARE(printer.pageRect(QPrinter::DevicePixel), printer.paperRect(QPrinter::DevicePixel));
    QCOMPARE(printer.pageRect(QPrinter::DevicePixel).topLeft(), QPointF(0, 0));
    // Landscape swaps the custom 240 x 140 mm, so the paper stands 140 wide and 240 high.
    QVERIFY(near(printer.paperRect(QPrinter::Millimeter).size(), QSizeF(140, 240), 0.5));
}

void TestReportPrinter::preparingAnewDiscardsPages()
{
    int printed = 0;
    Report r = twoPageReport(&printed);
    // Clearing drops the two prepared pages but not the after-print callback, which still raises
    // the counter to 1 below.
    r.clearPages();
    r.addPage().add<ReportShape>().geometry = QRectF(0, 0, 10, 10);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.pdf"));
    auto printer = filePrinter(path);
    QVERIFY(ReportPrinter::print(r, *printer).ok());
    QCOMPARE(readPdf(path).pages, 1);
    QCOMPARE(printed, 1);
}

QTEST_MAIN(TestReportPrinter)
#include "tst_reportprinter.moc"
