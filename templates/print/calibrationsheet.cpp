/*
 * Draws a calibration page of edge rulers and two labelled crosses, and works out a new
 * calibration from where the crosses landed. Everything is laid out in millimetres and turned into
 * page units as each object is added; build then passes the finished geometry through the current
 * calibration. The paper size, and so the marks, come from the same page setup that build uses, so
 * recalibrate must get the options the sheet was built with.
 */
#include "templates/print/calibrationsheet.h"

#include "common/report/reportobject.h"
#include "templates/print/printrenderer.h"

#include <QFont>

namespace kvx {

using namespace report;

namespace {

// Page units are 96 per inch, so 10 mm is about 37.8 units.
constexpr double kUnitsPerMm = 96 / 25.4;

// A filled bar, mm.
void bar(ReportPage &page, double x, double y, double w, double h)
{
    ReportShape &s = page.add<ReportShape>();
    s.geometry = QRectF(x * kUnitsPerMm, y * kUnitsPerMm, w * kUnitsPerMm, h * kUnitsPerMm);
    s.outlineWidth = 0;
    s.outlineColor = Qt::transparent;
    s.fill = Qt::black;
}

// The box height follows the type size: 6 points give 3 mm, more than the 2.1 mm of the size
// itself.
void label(ReportPage &page, const QString &text, double x, double y, double w, int points)
{
    ReportText &t = page.add<ReportText>();
    t.text = text;
    t.font = QFont(QStringLiteral("SimSun"));
    t.font.setPointSize(points);
    t.gapX = 0;
    t.gapY = 0;
    t.geometry
        = QRectF(x * kUnitsPerMm, y * kUnitsPerMm, w * kUnitsPerMm, points * 0.5 * kUnitsPerMm);
}

// A cross 10 mm wide whose lines, 0.2 mm thick, meet at the mark.
void cross(ReportPage &page, QPointF at)
{
    constexpr double arm = 5, thick = 0.2;
    bar(page, at.x() - arm, at.y() - thick / 2, 2 * arm, thick);
    bar(page, at.x() - thick / 2, at.y() - arm, thick, 2 * arm);
}

} // namespace

QSizeF CalibrationSheet::paperMm(const PrintRenderOptions &options)
{
    Report r;
    PrintRenderer::setupReport(r, options);
    // From the paper's own unit: inches are rounded for papers measured in millimetres.
    return r.pageLayout().fullRect(QPageLayout::Millimeter).size();
}

CalibrationMarks CalibrationSheet::marks(const PrintRenderOptions &options)
{
    return PrinterCalibration::intendedMarks(paperMm(options));
}

Report CalibrationSheet::build(
    const PrintRenderOptions &options, const QString &schemeName, const QDate &date)
{
    Report r;
    PrintRenderer::setupReport(r, options);
    const QSizeF paper = paperMm(options);
    ReportPage &page = r.addPage();

    // Rulers from the paper's edge: a tick a millimetre, longer every 5 and 10.
    for (int mm = 0; mm <= int(paper.width()); ++mm) {
        // Tens are tested first because they also divide by 5: 20 gets 5 mm, 15 gets 3.5 mm, 13
        // gets 2 mm.
        const double len = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        // Half the 0.1 mm thickness is taken off so that the tick's centre, not its edge, lies on
        // the millimetre.
        bar(page, mm - 0.05, 0, 0.1, len);
        if (mm % 10 == 0 && mm > 0)
            label(page, QString::number(mm / 10), mm + 0.3, 5, 6, 6);
    }
    for (int mm = 0; mm <= int(paper.height()); ++mm) {
        const double len = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        bar(page, 0, mm - 0.05, len, 0.1);
        if (mm % 10 == 0 && mm > 0)
            label(page, QString::number(mm / 10), 5.5, mm + 0.3, 6, 6);
    }
    const CalibrationMarks m = PrinterCalibration::intendedMarks(paper);
    cross(page, m.first);
    cross(page, m.second);
    // Both arguments go in with one arg call, so a "%2" inside the scheme name is not replaced by
    // the date.
    label(page, QStringLiteral("打印校准  %1  %2").arg(schemeName, date.toString(Qt::ISODate)),
        m.first.x() + 8, m.first.y() + 4, 150, 10);
    label(page, QStringLiteral("(%1, %2)").arg(m.first.x(), 0, 'f', 1).arg(m.first.y(), 0, 'f', 1),
        m.first.x() + 8, m.first.y() + 10, 60, 8);
    // This box ends 8 mm left of the second mark (60 - 52), clear of the cross's 5 mm arm.
    label(page,
        QStringLiteral("(%1, %2)").arg(m.second.x(), 0, 'f', 1).arg(m.second.y(), 0, 'f', 1),
        m.second.x() - 60, m.second.y() - 10, 52, 8);

    // Runs after the last object is added, so rulers, crosses and labels are all moved alike.
    if (!options.calibration.isIdentity())
        for (const std::unique_ptr<ReportObject> &o : page.objects())
            o->geometry = options.calibration.correctPage(o->geometry);
    return r;
}

CalibrationResult CalibrationSheet::recalibrate(const PrintRenderOptions &options,
    const PrinterCalibration &current, const CalibrationMarks &measured)
{
    // The marks were drawn where the current calibration put them; the printer
    // itself moved them from there.
    const CalibrationMarks intended = marks(options);
    // Fitting from the intended marks would lose the correction already in use. If a mark meant
    // for 20 mm was drawn at 18 and landed at 20, the printer still shifts by 2 mm, and only the
    // pair 18 and 20 shows it.
    const CalibrationMarks drawn { current.correct(intended.first),
        current.correct(intended.second) };
    return PrinterCalibration::fromMeasured(drawn, measured);
}

} // namespace kvx
