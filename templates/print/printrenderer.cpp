#include "templates/print/printrenderer.h"

#include "common/codec/gbk.h"
#include "common/report/reportobject.h"
#include "templates/elements/surfacemodel.h"
#include "templates/print/elementprint.h"
#include "templates/print/printcheck.h"

namespace kvx {

using namespace report;

int PrintRenderer::charsPerLine(int width, int pointSize)
{
    // width / (size * 96 / 72) * 2, in integers so that exact quotients stay exact
    if (width <= 0 || pointSize <= 0)
        return 0;
    return int((qint64(width) * 3) / (qint64(pointSize) * 2));
}

PrintRenderer::Fit PrintRenderer::fitFont(TMyElement &element, const QString &text, bool wordWrap)
{
    ElementFont font = element.font();
    int size = font.pointSize();
    if (element.tag() != 0)
        size = element.tag();
    else
        element.setTag(size); // remember the nominal size before shrinking it

    const qsizetype len = gbk::byteLength(text);
    int c = charsPerLine(element.width(), size);
    Fit fit;
    if (wordWrap) {
        if (c < len) {
            // A box narrower than one character cannot wrap; it prints one line.
            fit.lines = c > 0 ? int(len / c) + 1 : 1;
            if (size > 1)
                --size;
        }
    } else {
        while (c < len && size > 2) {
            --size;
            c = charsPerLine(element.width(), size);
        }
    }
    fit.pointSize = size;
    fit.charsPerLine = c;
    if (font.pointSize() != size) {
        font.setPointSize(size);
        element.setFont(font);
    }
    return fit;
}

void PrintRenderer::setupReport(Report &report, const PrintRenderOptions &options)
{
    report.setTitle(options.title);
    if (!options.printerName.trimmed().isEmpty())
        report.setPrinterName(options.printerName);
    if (options.paperNumber != paper::Custom)
        report.setPaperCode(options.paperNumber);
    else
        report.setCustomPaperSize(QSizeF(options.paperWidthMm, options.paperLengthMm));
    report.setOrientation(
        options.orientation == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

RenderOptions PrintRenderer::renderOptions(const SurfaceModel &surface)
{
    RenderOptions o;
    o.drawBackground = surface.printBackImg();
    return o;
}

Report PrintRenderer::buildReport(SurfaceModel &surface, const PrintRenderOptions &options)
{
    Report report;
    setupReport(report, options);
    renderPage(surface, options, report.addPage());
    return report;
}

QPointF PrintRenderer::originOf(
    const SurfaceModel &surface, const PrintRenderOptions &options, const TMyElement &element)
{
    return QPointF(double(options.offsetX + element.left() + surface.mLeft()),
        double(options.offsetY + element.top() + surface.mTop()));
}

void PrintRenderer::addProblemFrames(ReportPage &page, const QList<PrintCheck::Entry> &problems)
{
    constexpr double pxPerMm = 96.0 / 25.4;
    QList<QRectF> framed; // a field both outside and overflowing gets one frame
    for (const PrintCheck::Entry &entry : problems) {
        const QRectF box(entry.boxMm.topLeft() * pxPerMm, entry.boxMm.size() * pxPerMm);
        if (framed.contains(box))
            continue;
        framed << box;
        auto &frame = page.add<ReportShape>();
        frame.name = QStringLiteral("problem:") + entry.name;
        frame.screenOnly = true;
        // Just outside the box, so that the frame does not cover the text.
        frame.geometry = box.adjusted(-3, -3, 3, 3);
        frame.outlineColor = Qt::red;
        frame.outlineWidth = 2;
    }
}

void PrintRenderer::renderPage(
    SurfaceModel &surface, const PrintRenderOptions &options, ReportPage &page)
{
    // The background goes first so that it lies below everything; without it the
    // object stays empty.
    ReportPicture &bg = page.add<ReportPicture>();
    bg.name = QStringLiteral("background");
    bg.background = true;
    bg.stretch = true;
    // A registered scan lies where it matches the paper; the elements move with it.
    bg.geometry = surface.backgroundRect().translated(
        options.offsetX + surface.mLeft(), options.offsetY + surface.mTop());
    if (surface.printBackImg() && !surface.backgroundJpeg().isEmpty())
        bg.setData(surface.backgroundJpeg());

    // Checked before the fitting below shrinks the fonts, as a print would be checked.
    QList<PrintCheck::Entry> problems;
    if (options.markProblems) {
        Report setup;
        setupReport(setup, options);
        problems = PrintCheck::run(surface, options,
            PrintCheck::printableAreaMm(PrintCheck::pageLayoutOf(setup)), options.minPointSize);
    }
    for (TMyElement *e : surface.elements()) {
        if (!e->printEnabled())
            continue;
        ElementPrint::of(e->kind()).addObjects(page, *e, originOf(surface, options, *e));
    }
    addProblemFrames(page, problems);
    if (!options.calibration.isIdentity())
        for (const std::unique_ptr<ReportObject> &o : page.objects())
            o->geometry = options.calibration.correctPage(o->geometry);
}

} // namespace kvx
