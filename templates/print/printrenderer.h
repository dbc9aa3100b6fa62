#pragma once

#include "common/report/report.h"
#include "common/report/reportrenderer.h"
#include "templates/print/printcheck.h"
#include "templates/print/printrenderoptions.h"

#include <QPointF>
#include <QString>

namespace kvx {

class SurfaceModel;
class TMyElement;

// Turns a filled surface into one report page: only the field contents, each at
// its element's place shifted by the scheme's offsets (Xs, Ys) and the template's
// own (MLeft, MTop). Fitting shrinks the fonts of edits and combo boxes in place,
// so the surface is not const.
class PrintRenderer
{
public:
    // Outcome of the fitting rule for one edit or combo box.
    struct Fit
    {
        int pointSize = 0; // the font size that prints (also set on the element)
        int lines = 1; // printed lines
        int charsPerLine = 0; // single-byte characters that fit on one line
    };

    // Single-byte characters of a font size that fit into a width; a Chinese
    // character counts two.
    static int charsPerLine(int width, int pointSize);
    // The fitting rule: the nominal size (Tag) first, then wrapping or shrinking.
    // The element's font is changed in place and a Tag of 0 learns the nominal size,
    // so a later print starts from it again instead of from the shrunk size.
    static Fit fitFont(TMyElement &element, const QString &text, bool wordWrap);

    // Paper, orientation and printer of the options on an empty report.
    static void setupReport(report::Report &report, const PrintRenderOptions &options);
    // The surface's objects, background picture first, appended to the page.
    static void renderPage(
        SurfaceModel &surface, const PrintRenderOptions &options, report::ReportPage &page);
    // A new report with the one page of the surface.
    static report::Report buildReport(SurfaceModel &surface, const PrintRenderOptions &options);
    // The background prints only when the template asks for it.
    static report::RenderOptions renderOptions(const SurfaceModel &surface);

private:
    // Where the element's top-left lands on the page.
    static QPointF originOf(
        const SurfaceModel &surface, const PrintRenderOptions &options, const TMyElement &element);
    // The preview's red frames around the fields the check listed.
    static void addProblemFrames(
        report::ReportPage &page, const QList<PrintCheck::Entry> &problems);
};

} // namespace kvx
