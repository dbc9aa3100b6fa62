/*
 * Checks the life of a ReportPageWriter job: begin with a setup report, write pages one by one,
 * then end. The same job is run as a PDF export and as a print on a QPrinter that writes to a
 * file, with the outcome read from the returned status, the after-print counter and the bytes on
 * disk. A finished job with pages must deliver them, while one that is empty or dropped must leave
 * an existing export file as it was and must not call back. Calls out of order must be refused
 * without harming a running job.
 */
#include "common/report/reportpagewriter.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx::report;

namespace {

int pdfPages(const QByteArray &bytes)
{
    // The lookahead keeps the page tree's /Type /Pages from being counted along with the single
    // /Type /Page objects.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    int n = 0;
    // Latin-1 maps each byte to one character, so binary streams in the PDF cannot upset the
    // conversion.
    auto it = page.globalMatch(QString::fromLatin1(bytes));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

QList<QSizeF> mediaBoxes(const QByteArray &bytes)
{
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"));
    QList<QSizeF> out;
    auto it = box.globalMatch(QString::fromLatin1(bytes));
    while (it.hasNext()) {
        const auto m = it.next();
        // A MediaBox lists two opposite corners, so width is the third number less the first and
        // height the fourth less the second.
        out << QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
            m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ReportPage voucherPage(int number, bool badBarCode = false)
{
    ReportPage page;
    auto &t = page.add<ReportText>();
    t.geometry = QRectF(40, 30, 300, 24);
    t.text = QStringLiteral("第%1张凭证").arg(number);
    auto &code = page.add<ReportBarCode>();
    code.name = QStringLiteral("条形码");
    code.geometry = QRectF(400, 30, 200, 60);
    // The bad variant asks for an EAN-13 of letters, which cannot be encoded. The good one numbers
    // its code, so page 2 carries 20080002.
    code.type = badBarCode ? BarCodeKind::CodeEAN13 : BarCodeKind::Code128B;
    code.text = badBarCode ? QStringLiteral("ABC") : QString::number(20080000 + number);
    return page;
}

// 225 x 80 mm, the size of a bank voucher.
Report voucherSetup(int *printed)
{
    Report r;
    r.setTitle(QStringLiteral("凭证"));
    r.setCustomPaperSize(QSizeF(225, 80));
    // The callback keeps the bare pointer, so the caller's counter has to outlive the report and a
    // job started from it.
    r.setAfterPrint([printed] { ++*printed; });
    return r;
}

} // namespace

class TestReportPageWriter : public QObject
{
    Q_OBJECT

private slots:
    void jobOutcome_data();
    void jobOutcome();
    void drawProblemsAreCollected();
    void misuseIsRefused();
};

void TestReportPageWriter::jobOutcome_data()
{
    QTest::addColumn<bool>("printJob"); // a printer job (a file printer) or a PDF export
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("finish"); // end() or the writer dropped half way
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("callbacks");

    QTest::newRow("pdf, pages streamed") << false << 3 << true << true << 0;
    QTest::newRow("pdf, one page") << false << 1 << true << true << 0;
    QTest::newRow("pdf, no pages") << false << 0 << true << false << 0;
    QTest::newRow("pdf, abandoned") << false << 2 << false << false << 0;
    QTest::newRow("print, pages streamed") << true << 3 << true << true << 1;
    QTest::newRow("print, no pages") << true << 0 << true << false << 0;
    QTest::newRow("print, abandoned") << true << 2 << false << false << 0;
}

void TestReportPageWriter::jobOutcome()
{
    QFETCH(bool, printJob);
    QFETCH(int, pages);
    QFETCH(bool, finish);
    QFETCH(bool, ok);
    QFETCH(int, callbacks);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("凭证.pdf"));
    if (!printJob) {
        // An older file at the export path shows whether the writer touches it too early. The
        // inner scope closes it, so the bytes are on disk before the job begins.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("OLD");
    }
    int printed = 0;
    const Report setup = voucherSetup(&printed);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);

    // Starts as a failure, so a row that skips end() compares as not ok.
    kvx::Status ended = kvx::Status::failure(QStringLiteral("not ended"));
    {
        // The scope destroys the writer before the checks below; for the abandoned rows this is
        // what drops the job half way.
        ReportPageWriter writer;
        const kvx::Status begun
            = printJob ? writer.beginPrint(setup, printer) : writer.beginPdf(setup, path);
        QVERIFY2(begun.ok(), qPrintable(begun.error()));
        for (int i = 0; i < pages; ++i) {
            QVERIFY(writer.write(voucherPage(i)).ok());
            QCOMPARE(printed, 0); // nothing is handed over before the end
            if (!printJob)
                QCOMPARE(readAll(path), QByteArray("OLD")); // written in place at the end only
        }
        QCOMPARE(writer.pagesWritten(), pages);
        if (finish)
            ended = writer.end();
        // After end() the writer must be idle, even where end() failed for lack of pages. A job
        // left open is exempt.
        QVERIFY(!writer.isActive() || !finish);
    }
    QCOMPARE(ended.ok(), ok);
    QCOMPARE(printed, callbacks);

    const QByteArray bytes = readAll(path);
    if (ok) {
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(pdfPages(bytes), pages);
        // 72 points to 25.4 mm turns 225 x 80 mm into about 637.8 x 226.8 points; the tolerance of
        // 1.5 leaves room for rounding.
        const QSizeF points = QSizeF(225, 80) * (72.0 / 25.4);
        for (const QSizeF &box : mediaBoxes(bytes))
            QVERIFY2(qAbs(box.width() - points.width()) < 1.5
                    && qAbs(box.height() - points.height()) < 1.5,
                qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
    } else if (!printJob) {
        QCOMPARE(bytes, QByteArray("OLD"));
    } else if (pages == 0) {
        QVERIFY2(!QFile::exists(path), "a job without pages reaches no printer");
    }
}

void TestReportPageWriter::drawProblemsAreCollected()
{
    int printed = 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("problems.pdf"));
    ReportPageWriter writer;
    // The setup is a temporary that is gone once beginPdf returns, so the writer cannot rely on a
    // reference to it for later pages.
    QVERIFY(writer.beginPdf(voucherSetup(&printed), path).ok());
    QVERIFY(writer.write(voucherPage(1)).ok());
    // A code that cannot be drawn must not fail the page: write() still succeeds, the problem is
    // filed under the object's name, and the PDF keeps its three pages.
    QVERIFY(writer.write(voucherPage(2, true)).ok());
    QVERIFY(writer.write(voucherPage(3)).ok());
    QVERIFY(writer.end().ok());
    QCOMPARE(writer.problems().size(), 1);
    QVERIFY(writer.problems().first().startsWith(QStringLiteral("条形码: ")));
    QCOMPARE(pdfPages(readAll(path)), 3);
}

void TestReportPageWriter::misuseIsRefused()
{
    int printed = 0;
    QTemporaryDir dir;
    ReportPageWriter writer;
    // Without a begin there is no job to write to or to end.
    QVERIFY(!writer.write(voucherPage(1)).ok());
    QVERIFY(!writer.end().ok());

    Report badPaper;
    badPaper.setCustomPaperSize(QSizeF(0, 80));
    QVERIFY(!writer.beginPdf(badPaper, dir.filePath(QStringLiteral("x.pdf"))).ok());
    // A refused begin must leave the writer idle, or the good begin further down would be turned
    // away as a second job.
    QVERIFY(!writer.isActive());
    QVERIFY(!writer.beginPdf(voucherSetup(&printed), dir.filePath(QStringLiteral("no/dir/x.pdf")))
                 .ok());

    QVERIFY(writer.beginPdf(voucherSetup(&printed), dir.filePath(QStringLiteral("a.pdf"))).ok());
    // A second begin during a job is refused, and the first job has to survive it: the page and
    // the end() below still succeed.
    QVERIFY(!writer.beginPdf(voucherSetup(&printed), dir.filePath(QStringLiteral("b.pdf"))).ok());
    QVERIFY(writer.write(voucherPage(1)).ok());
    QVERIFY(writer.end().ok());
    // the writer can run the next job
    QVERIFY(writer.beginPdf(voucherSetup(&printed), dir.filePath(QStringLiteral("b.pdf"))).ok());
    QVERIFY(writer.write(voucherPage(2)).ok());
    QVERIFY(writer.end().ok());
    // One page, so nothing of the first job has leaked into the second.
    QCOMPARE(pdfPages(readAll(dir.filePath(QStringLiteral("b.pdf")))), 1);
}

QTEST_MAIN(TestReportPageWriter)
#include "tst_reportpagewriter.moc"
