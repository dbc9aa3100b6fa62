/*
 * Drives the print preview dialog through its actions and checks how it ends: printed, closed
 * without printing, failed while printing, or not opened at all. Each test counts the after-print
 * callback in a local variable, which may rise only on a real print. The dialogs are opened with
 * show(), so control returns to the test and it can trigger the actions itself. The static
 * preview() is called only with reports it must refuse.
 */
#include "common/report/qt/reportpreviewdialog.h"
#include "tests/common/report/printfixture.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace kvx::report;
using namespace kvx::report::test;

class TestReportPreviewDialog : public QObject
{
    Q_OBJECT

private slots:
    void previewOffersOnlyPrintZoomAndTools_data();
    void previewOffersOnlyPrintZoomAndTools();
    void previewPrintCallsBack();
    void previewClosedWithoutPrinting();
    void previewThatCannotOpenDoesNotCallBack();
};

void TestReportPreviewDialog::previewOffersOnlyPrintZoomAndTools_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("navigation");
    QTest::newRow("one bill page: no page buttons") << 1 << false;
    QTest::newRow("several pages: page buttons") << 2 << true;
}

void TestReportPreviewDialog::previewOffersOnlyPrintZoomAndTools()
{
    QFETCH(int, pages);
    QFETCH(bool, navigation);
    int printed = 0;
    Report r = twoPageReport(&printed);
    if (pages == 1) {
        // The callback belongs to the report and not to the page, so a one-page report made from
        // page 0 needs its own.
        Report single;
        single.addPage() = r.page(0);
        single.setAfterPrint([&printed] { ++printed; });
        r = single;
    }
    QTemporaryDir dir;
    ReportPreviewDialog dialog(r, filePrinter(dir.filePath(QStringLiteral("p.pdf"))));
    QVERIFY(dialog.status().ok());
    QStringList names;
    // An action's visibility is its own property, so this works before the dialog is shown. Page
    // buttons that are present but hidden are left out.
    for (QAction *a : dialog.toolBar()->actions()) {
        if (!a->isSeparator() && !a->objectName().isEmpty() && a->isVisible())
            names << a->objectName();
    }
    QStringList expected = {
        QStringLiteral("actPrint"),
        QStringLiteral("actZoomIn"),
        QStringLiteral("actZoomOut"),
        QStringLiteral("actFitWidth"),
        QStringLiteral("actFitPage"),
        QStringLiteral("actHand"),
    };
    // The page buttons belong between the hand tool and the close button; the comparison checks
    // the order as well as the names.
    if (navigation)
        expected << QStringLiteral("actFirstPage") << QStringLiteral("actPriorPage")
                 << QStringLiteral("actNextPage") << QStringLiteral("actLastPage");
    expected << QStringLiteral("actClose");
    QCOMPARE(names, expected);
    QVERIFY(dialog.printAction()->isEnabled());

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Polls, since the preview may build its pages only once events are processed.
    QTRY_COMPARE(dialog.previewWidget()->pageCount(), pages);
    // A widget counts as visible only when its window is shown, so this check has to follow
    // show().
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("PageLabel"))->isVisible(), navigation);
    QCOMPARE(printed, 0); // showing pages is no print
}

void TestReportPreviewDialog::previewPrintCallsBack()
{
    int printed = 0;
    const Report r = twoPageReport(&printed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fromPreview.pdf"));
    ReportPreviewDialog dialog(r, filePrinter(path));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The print runs inside trigger(), so its results can be checked at once.
    dialog.printAction()->trigger();
    QCOMPARE(printed, 1);
    QVERIFY(dialog.printed());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Both pages of the report must be in the file, not just the one on view.
    QCOMPARE(readPdf(path).pages, 2);
}

void TestReportPreviewDialog::previewClosedWithoutPrinting()
{
    int printed = 0;
    const Report r = twoPageReport(&printed);
    QTemporaryDir dir;
    ReportPreviewDialog dialog(r, filePrinter(dir.filePath(QStringLiteral("never.pdf"))));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Found by object name, the same names the toolbar test lists.
    dialog.findChild<QAction *>(QStringLiteral("actClose"))->trigger();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.printed());
    QCOMPARE(printed, 0);

    // A print that fails keeps the window open and reports why.
    ReportPreviewDialog failing(r, filePrinter(dir.filePath(QStringLiteral("no/dir/x.pdf"))));
    // The spy must be connected before the print is triggered, or the signal would be missed. The
    // target folder no/dir does not exist, which makes the print fail.
    QSignalSpy failed(&failing, &ReportPreviewDialog::printFailed);
    failing.show();
    failing.printAction()->trigger();
    QCOMPARE(failed.size(), 1);
    QVERIFY(!failing.printed());
    QVERIFY(failing.isVisible());
    // Both dialogs count into the same variable, so neither closing nor failing may have run the
    // callback.
    QCOMPARE(printed, 0);
}

// A printer that is not installed or a report without pages opens no window at all.
void TestReportPreviewDialog::previewThatCannotOpenDoesNotCallBack()
{
    int printed = 0;
    Report r = twoPageReport(&printed);
    r.setPrinterName(QStringLiteral("没有这台打印机"));
    // Both output values start out as the opposite of what is expected, which proves that
    // preview() resets them even when it fails.
    bool fromPreview = true;
    QString file = QStringLiteral("old");
    // No printer is passed, so the name stored in the report decides, and the error must repeat
    // that name.
    const kvx::Status unknown = ReportPreviewDialog::preview(r, nullptr, {}, &fromPreview, &file);
    QVERIFY(!unknown.ok());
    QVERIFY(unknown.error().contains(QStringLiteral("没有这台打印机")));
    QVERIFY(!fromPreview);
    QVERIFY(file.isEmpty());

    // Has a callback but no pages, so it must be refused without the callback running.
    Report empty;
    empty.setAfterPrint([&printed] { ++printed; });
    QVERIFY(!ReportPreviewDialog::preview(empty).ok());
    QCOMPARE(printed, 0);
}

QTEST_MAIN(TestReportPreviewDialog)
#include "tst_reportpreviewdialog.moc"
