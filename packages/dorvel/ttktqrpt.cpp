/*
 * Builds print pages from texts and lines placed in millimetres and passes them to the report
 * engine for preview or PDF. TQuickRep holds the engine's report; its Add calls draw on the last
 * page, so pages are filled in order, and its settings are copied into the report just before
 * output. TTTktQRpt is the bill's print window, owning one TQuickRep and a query on the main
 * connection.
 */
#include "ttktqrpt.h"

#include "common/report/qt/reportpreviewdialog.h"
#include "common/report/report.h"
#include "common/report/reportpage.h"
#include "common/report/reportprinter.h"

#include <Dorvel/foundation/datalinkunit.h>

#include <QPen>

namespace dorvel {

namespace {

// The engine draws in 96-per-inch pixels from the paper's edge.
constexpr double pixelsPerMm = 96.0 / 25.4;

} // namespace

class TQuickRepPrivate
{
public:
    kvx::report::Report report;
};

TQuickRep::TQuickRep()
    : d(std::make_unique<TQuickRepPrivate>())
{
}

// Defaulted here because TQuickRepPrivate must be complete where it is deleted.
TQuickRep::~TQuickRep() = default;

void TQuickRep::NewPage()
{
    d->report.addPage();
}

int TQuickRep::PageCount() const
{
    return d->report.pageCount();
}

void TQuickRep::Clear()
{
    d->report.clearPages();
}

namespace {

// Adds the first page on demand, so drawing works without a prior NewPage.
kvx::report::ReportPage &lastPage(kvx::report::Report &report)
{
    if (report.pageCount() == 0)
        report.addPage();
    return report.page(report.pageCount() - 1);
}

} // namespace

void TQuickRep::AddText(
    const QRectF &mm, const QString &text, double pointSize, Qt::Alignment alignment, bool bold)
{
    auto &t = lastPage(d->report).add<kvx::report::ReportText>();
    // Positions count from the margins, the engine's from the paper edge. With a left margin of
    // 10, x = 15 becomes 25 * 96 / 25.4, about 94.5 pixels.
    t.geometry = QRectF((mm.x() + leftMargin) * pixelsPerMm, (mm.y() + topMargin) * pixelsPerMm,
        mm.width() * pixelsPerMm, mm.height() * pixelsPerMm);
    t.text = text;
    t.font.setPointSizeF(pointSize);
    t.font.setBold(bold);
    if (alignment & Qt::AlignRight)
        t.hAlign = kvx::report::HAlign::Right;
    else if (alignment & Qt::AlignHCenter)
        t.hAlign = kvx::report::HAlign::Center;
    if (alignment & Qt::AlignBottom)
        t.vAlign = kvx::report::VAlign::Bottom;
    else if (alignment & Qt::AlignVCenter)
        t.vAlign = kvx::report::VAlign::Center;
}

void TQuickRep::AddLine(double x1, double y1, double x2, double y2, double widthMm)
{
    // A line is a thin filled box on the engine's pages.
    auto &t = lastPage(d->report).add<kvx::report::ReportText>();
    const double w = qMax(widthMm, 0.1);
    // Normalizing lets the end points come in either order. They should share an x or a y, since
    // the whole rectangle between them is filled.
    const QRectF r
        = QRectF(QPointF(x1 + leftMargin, y1 + topMargin), QPointF(x2 + leftMargin, y2 + topMargin))
              .normalized();
    // The flat side is widened to w: a horizontal line of 50 mm at 0.2 mm becomes a box of about
    // 189 by 0.76 pixels.
    t.geometry = QRectF(r.x() * pixelsPerMm, r.y() * pixelsPerMm, qMax(r.width(), w) * pixelsPerMm,
        qMax(r.height(), w) * pixelsPerMm);
    t.fill = Qt::black;
    t.gapX = 0;
    t.gapY = 0;
}

// Lines thicken to the right and downward, so the right and bottom strokes lie just outside mm.
void TQuickRep::AddFrame(const QRectF &mm, double widthMm)
{
    AddLine(mm.left(), mm.top(), mm.right(), mm.top(), widthMm);
    AddLine(mm.left(), mm.bottom(), mm.right(), mm.bottom(), widthMm);
    AddLine(mm.left(), mm.top(), mm.left(), mm.bottom(), widthMm);
    AddLine(mm.right(), mm.top(), mm.right(), mm.bottom(), widthMm);
}

QStringList TQuickRep::Texts() const
{
    QStringList out;
    for (const kvx::report::ReportPage &page : d->report.pages())
        for (const auto &object : page.objects())
            if (const auto *t = kvx::report::objectAs<kvx::report::ReportText>(object.get());
                t && !t->text.isEmpty())
                out << t->text;
    return out;
}

namespace {

void prepare(kvx::report::Report &report, const TQuickRep &settings)
{
    report.setPaperCode(kvx::report::paper::A4);
    report.setOrientation(settings.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    report.setTitle(settings.title);
    report.setPrinterName(settings.printerName);
    report.setOutputFile(settings.outputFile);
    // The blank page stays in the report, so PageCount is 1 afterwards.
    if (report.pageCount() == 0 && settings.printIfEmpty)
        report.addPage();
}

} // namespace

bool TQuickRep::Preview(QWidget *parent, QString *why)
{
    prepare(d->report, *this);
    const kvx::Status s = kvx::report::ReportPreviewDialog::preview(d->report, parent);
    if (!s.ok() && why)
        *why = s.error();
    return s.ok();
}

// Const for the caller, yet prepare still changes the report behind the pointer. The reason is
// written only on failure, and why may be null.
bool TQuickRep::ExportPdf(const QString &path, QString *why) const
{
    prepare(d->report, *this);
    const kvx::Status s = kvx::report::ReportPrinter::exportPdf(d->report, path);
    if (!s.ok() && why)
        *why = s.error();
    return s.ok();
}

TTTktQRpt::TTTktQRpt(QWidget *parent)
    : TTBas(parent)
    , m_quickRep(std::make_unique<TQuickRep>())
    , m_print(DMMain().adoConnMain())
{
    setObjectName(QStringLiteral("TTktQRpt"));
}

TTTktQRpt::~TTTktQRpt() = default;

TQuickRep *TTTktQRpt::QuickRep() const
{
    return m_quickRep.get();
}

// Handed out by reference, so callers prepare and run the form's own query.
QSqlQuery &TTTktQRpt::AQeyPrint()
{
    return m_print;
}

void TTTktQRpt::UpdatePrint(const QString &) { }

} // namespace dorvel
