#include "common/report/printerpapers.h"
#include "templates/print/reportoutput.h"
#include "tests/common/report/printfixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx;
using namespace kvx::report::test;

namespace {

// The printer route alone; its preview is a window's.
class PrintOnly : public PrinterReportOutput
{
public:
    Status preview(const report::Report &, const report::RenderOptions &, QWidget *) override
    {
        return Status::failure(QStringLiteral("no preview here"));
    }
};

} // namespace

class TestReportOutput : public QObject
{
    Q_OBJECT

private slots:
    // The printer route names the file a PDF printer wrote, and forgets it when the
    // next page does not reach a printer.
    void printerRouteKeepsThePrintedFile()
    {
        int printed = 0;
        report::Report r = twoPageReport(&printed);
        r.setPrinterName(report::PrinterPapers::pdfPrinter());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("票据.pdf"));
        r.setOutputFile(path);

        PrintOnly output;
        const Status st = output.print(r, {});
        QVERIFY2(st.ok(), qPrintable(st.error()));
        QCOMPARE(printed, 1);
        QCOMPARE(output.printedFile(), path);
        QCOMPARE(readPdf(path).pages, 2);

        r.setPrinterName(QStringLiteral("没有这台打印机"));
        QVERIFY(!output.print(r, {}).ok());
        QVERIFY(output.printedFile().isEmpty());
        QCOMPARE(printed, 1);
    }
};

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
