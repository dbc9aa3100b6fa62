#pragma once

#include "common/report/report.h"
#include "templates/print/printrenderoptions.h"

#include <QJsonArray>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

namespace kvx {

class SurfaceModel;

// What a print would get wrong before it starts: fields that reach past the area the
// printer can mark, and texts the fitting rule can only squeeze unreadably or not at
// all. Reads the surface; unlike the render it leaves the fonts alone.
class PrintCheck
{
public:
    struct Entry
    {
        QString name;
        QString caption;
        QString kind; // "outside" or "overflow"
        QRectF boxMm; // from the paper's top-left edge
    };

    // Below this the fitting rule is said to shrink a text out of reading.
    static constexpr double kDefaultMinPointSize = 6;

    // The page of the report's printer (the default one when it names none) with its
    // minimum margins, or the report's own full page when the printer cannot be had.
    static QPageLayout pageLayoutOf(const report::Report &report);
    // The area of the layout's paper a printer marks: the paper less the device's
    // minimum margins, millimetres from the paper's top-left edge. A full-page layout
    // without a printer behind it gives the whole paper.
    static QRectF printableAreaMm(const QPageLayout &layout);

    // The printing elements of the surface, each placed as the render places it.
    static QList<Entry> run(const SurfaceModel &surface, const PrintRenderOptions &options,
        const QRectF &printableMm, double minPointSize = kDefaultMinPointSize);

    static QJsonArray toJson(const QList<Entry> &entries);
};

} // namespace kvx
