#include "templates/print/printcheck.h"

#include "common/codec/gbk.h"
#include "common/report/printerpapers.h"
#include "common/report/reportprinter.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmyedit.h"
#include "templates/print/printrenderer.h"

#include <QJsonObject>
#include <QPrinter>

namespace kvx {

namespace {

// Page pixels are 96 per inch.
constexpr double kMmPerPixel = 25.4 / 96.0;

struct FitText
{
    QString text;
    bool wordWrap = false;
};

// The texts the fitting rule acts on: edits and combo boxes.
bool fittedText(const TMyElement &e, FitText &out)
{
    if (e.kind() == ElementKind::Edit) {
        const auto &edit = static_cast<const TMyEdit &>(e);
        out.text = edit.text();
        out.wordWrap = edit.wordWrapType();
        return true;
    }
    if (e.kind() == ElementKind::ComboBox) {
        const auto &combo = static_cast<const TMyComboBox &>(e);
        out.text = combo.text();
        out.wordWrap = combo.wordWrapType();
        return true;
    }
    return false;
}

// The fitting rule of the render, walked on copies of its numbers so that the
// element's font stays as it is: true when the text ends up readable and whole.
bool fitsReadably(const TMyElement &e, const FitText &t, double minPointSize)
{
    int size = e.tag() != 0 ? e.tag() : e.font().pointSize();
    const qsizetype len = gbk::byteLength(t.text);
    if (len == 0)
        return true;
    int c = PrintRenderer::charsPerLine(e.width(), size);
    if (t.wordWrap) {
        // Wrapping grows the box by lines; it fails only when not one character fits.
        if (c < len && size > 1)
            --size;
        return c > 0 && size >= minPointSize;
    }
    while (c < len && size > 2) {
        --size;
        c = PrintRenderer::charsPerLine(e.width(), size);
    }
    return c >= len && size >= minPointSize;
}

} // namespace

QPageLayout PrintCheck::pageLayoutOf(const report::Report &report)
{
    // A PDF is marked edge to edge; asking for its printer would leave a file behind.
    if (report::PrinterPapers::isPdfPrinter(report.printerName()))
        return report.pageLayout();
    // No name is the system's default printer, which has margins of its own.
    const auto printer = report::ReportPrinter::createPrinter(report);
    if (!printer.ok())
        return report.pageLayout();
    return printer.value()->pageLayout();
}

QRectF PrintCheck::printableAreaMm(const QPageLayout &layout)
{
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    QPageLayout mm = layout;
    mm.setUnits(QPageLayout::Millimeter);
    const QMarginsF m = mm.minimumMargins();
    return QRectF(QPointF(m.left(), m.top()),
        QSizeF(paper.width() - m.left() - m.right(), paper.height() - m.top() - m.bottom()));
}

QList<PrintCheck::Entry> PrintCheck::run(const SurfaceModel &surface,
    const PrintRenderOptions &options, const QRectF &printableMm, double minPointSize)
{
    QList<Entry> out;
    for (const TMyElement *e : surface.elements()) {
        if (!e->printEnabled())
            continue;
        const QRectF box((options.offsetX + e->left() + surface.mLeft()) * kMmPerPixel,
            (options.offsetY + e->top() + surface.mTop()) * kMmPerPixel, e->width() * kMmPerPixel,
            e->height() * kMmPerPixel);
        // A box on the area's edge is still inside; rounding of the pixel grid must not
        // turn it into a warning.
        const QRectF area = printableMm.adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
        if (!area.contains(box))
            out.append({ e->name(), e->compCaption(), QStringLiteral("outside"), box });
        FitText t;
        if (fittedText(*e, t) && !fitsReadably(*e, t, minPointSize))
            out.append({ e->name(), e->compCaption(), QStringLiteral("overflow"), box });
    }
    return out;
}

QJsonArray PrintCheck::toJson(const QList<Entry> &entries)
{
    QJsonArray list;
    for (const Entry &e : entries) {
        list.append(QJsonObject { { QStringLiteral("name"), e.name },
            { QStringLiteral("caption"), e.caption }, { QStringLiteral("kind"), e.kind },
            { QStringLiteral("x"), e.boxMm.x() }, { QStringLiteral("y"), e.boxMm.y() },
            { QStringLiteral("width"), e.boxMm.width() },
            { QStringLiteral("height"), e.boxMm.height() } });
    }
    return list;
}

} // namespace kvx
