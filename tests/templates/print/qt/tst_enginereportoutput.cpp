/*
 * Drives the preview route of the Qt print output with a two-page report and checks what the
 * caller learns from it: the status, the printed callback's count and the file name. The PDF
 * printer's name and a file in a temporary directory keep the run off real paper. A timer plays
 * the user, since preview() does not return until its window is closed.
 */
#include "common/report/printerpapers.h"
#include "common/report/qt/reportpreviewdialog.h"
#include "templates/print/qt/enginereportoutput.h"
#include "tests/common/report/printfixture.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kvx;
using namespace kvx::report::test;

class TestEngineReportOutput : public QObject
{
    Q_OBJECT

private slots:
    // A print from the preview window is a print: the callback runs once and the
    // output names the file; a preview closed unprinted names none.
    void previewRoute_data()
    {
        QTest::addColumn<bool>("printFromPreview");
        QTest::newRow("printed from the preview") << true;
        QTest::newRow("closed without printing") << false;
    }
    void previewRoute()
    {
        QFETCH(bool, printFromPreview);
        int printed = 0;
        report::Report r = twoPageReport(&printed);
        r.setPrinterName(report::PrinterPapers::pdfPrinter());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("预览.pdf"));
        r.setOutputFile(path);

        EngineReportOutput output;
        bool shown = false;
        // Queued before preview() because that call blocks; the zero timer then fires inside the
        // dialog's own event loop, while the dialog is the active modal widget.
        QTimer::singleShot(0, [&shown, printFromPreview] {
            auto *d
                = qobject_cast<report::ReportPreviewDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            shown = true;
            if (printFromPreview)
                d->printAction()->trigger();
            else
                d->reject();
        });
        const Status st = output.preview(r, {}, nullptr);
        QVERIFY2(st.ok(), qPrintable(st.error()));
        // Without this, a preview that opened no window would still satisfy the zero counts of the
        // closed row.
        QVERIFY(shown);
        QCOMPARE(printed, printFromPreview ? 1 : 0);
        QCOMPARE(output.printedFile(), printFromPreview ? path : QString());
        QCOMPARE(readPdf(path).pages, printFromPreview ? 2 : 0);
    }

    void previewThatCannotOpenFails()
    {
        int printed = 0;
        report::Report r = twoPageReport(&printed);
        // No timer is queued here, so preview() has to return an error by itself; a window that
        // opened would block the test.
        r.setPrinterName(QStringLiteral("没有这台打印机"));
        EngineReportOutput output;
        QVERIFY(!output.preview(r, {}, nullptr).ok());
        QVERIFY(output.printedFile().isEmpty());
        QCOMPARE(printed, 0);
    }
};

QTEST_MAIN(TestEngineReportOutput)
#include "tst_enginereportoutput.moc"
