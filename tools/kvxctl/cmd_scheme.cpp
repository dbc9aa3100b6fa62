/*
 * Prints a calibration sheet for a printer scheme and later turns the measured places of its marks
 * into a stored offset and scale for each axis. sheet() exports the PDF and prints where the marks
 * should be; the user prints and measures it, and calibrate() computes and stores the correction.
 * Both reach the scheme through LoadedScheme and write numbers with mm(). Bad arguments give exit
 * code 2, failures 1.
 */
#include "tools/kvxctl/foldersession.h"

#include "app/session.h"
#include "workspace/schemecalibration.h"

#include <QRegularExpression>

#include <optional>

namespace {

const QString kSheetUsage
    = QStringLiteral("usage: kvxctl scheme sheet --home DIR --scheme ID --pdf OUT.pdf");
const QString kCalibrateUsage = QStringLiteral(
    "usage: kvxctl scheme calibrate --home DIR --scheme ID --measured X1,Y1,X2,Y2");

// Up to four decimals without trailing zeros: 12.5000 becomes 12.5 and 10.0000 becomes 10. The
// fixed decimals are needed, because the pattern would cut a plain "10" down to "1". Scales are
// written with it as well.
QString mm(double v)
{
    return QString::number(v, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Uses the order X1,Y1,X2,Y2 that parseMarks reads, so the line has the form --measured expects.
QString marksLine(const kvx::CalibrationMarks &m)
{
    return QStringList { mm(m.first.x()), mm(m.first.y()), mm(m.second.x()), mm(m.second.y()) }
        .join(u',');
}

// The scheme named by --scheme in the folder of --home; the reason is on stderr when
// there is none.
struct LoadedScheme
{
    // Declared before calibration, which is built on this folder's session, so that it is
    // destroyed after it.
    kvxctl::FolderSession folder;
    std::optional<kvx::SchemeCalibration> calibration;

    bool load(const QString &home, const QString &id)
    {
        bool ok = false;
        const int number = id.toInt(&ok);
        if (!ok)
            return false;
        if (!folder.open(home))
            return false;
        // Built only now because the session exists only once the folder is open. Callers may use
        // calibration only after load() returned true.
        calibration.emplace(*folder.session);
        const kvx::Status st = calibration->load(number);
        if (!st.ok() && !st.error().isEmpty())
            kvxctl::err(st.error());
        return st.ok();
    }
};

// Writes the calibration sheet of a scheme to PDF and prints the marks' intended
// positions.
int sheet(const QStringList &input)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString id = kvxctl::option(args, QStringLiteral("--scheme"));
    const QString pdf = kvxctl::option(args, QStringLiteral("--pdf"));
    if (home.isEmpty() || id.isEmpty() || pdf.isEmpty() || !args.isEmpty()) {
        kvxctl::err(kSheetUsage);
        return 2;
    }
    LoadedScheme s;
    if (!s.load(home, id))
        return 1;
    QStringList problems;
    const kvx::Status st = s.calibration->exportPdf(pdf, &problems);
    for (const QString &p : problems)
        kvxctl::err(p);
    if (!st.ok()) {
        kvxctl::err(st.error());
        return 1;
    }
    kvxctl::out(marksLine(s.calibration->marks()));
    return 0;
}

// Reads exactly four numbers, or gives nothing. Blanks around them are allowed, and the decimal
// sign is a point whatever the locale. "1,2,3" has too few parts; "1,,3,4" has four, but the empty
// one is not a number.
std::optional<kvx::CalibrationMarks> parseMarks(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return kvx::CalibrationMarks { QPointF(v[0], v[1]), QPointF(v[2], v[3]) };
}

// Stores the calibration found from where the marks of a sheet landed and prints it
// as offsetX,scaleX,offsetY,scaleY.
int calibrate(const QStringList &input)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString id = kvxctl::option(args, QStringLiteral("--scheme"));
    // Parsed before the check below, so a malformed --measured ends in the usage text before the
    // folder is opened.
    const std::optional<kvx::CalibrationMarks> measured
        = parseMarks(kvxctl::option(args, QStringLiteral("--measured")));
    if (home.isEmpty() || id.isEmpty() || !measured || !args.isEmpty()) {
        kvxctl::err(kCalibrateUsage);
        return 2;
    }
    LoadedScheme s;
    if (!s.load(home, id))
        return 1;
    // Nothing is stored unless the computation succeeds, and the result is printed only after it
    // was stored, so a line on stdout means the scheme has been changed.
    const kvx::CalibrationResult r = s.calibration->compute(*measured);
    if (!r.ok) {
        kvxctl::err(r.error);
        return 1;
    }
    if (const kvx::db::DbError e = s.calibration->store(r.calibration); e.isError()) {
        kvxctl::err(e.text());
        return 1;
    }
    const kvx::PrinterCalibration &c = r.calibration;
    kvxctl::out(
        QStringList { mm(c.x.offset), mm(c.x.scale), mm(c.y.offset), mm(c.y.scale) }.join(u','));
    return 0;
}

} // namespace

KVXCTL_GUI_COMMAND("scheme sheet",
    "scheme sheet --home DIR --scheme ID --pdf OUT.pdf   a printer scheme's calibration sheet; "
    "prints the marks' intended positions (mm from the paper's top-left edge) as X1,Y1,X2,Y2",
    sheet);
KVXCTL_COMMAND("scheme calibrate",
    "scheme calibrate --home DIR --scheme ID --measured X1,Y1,X2,Y2   stores the offset and "
    "scale found from where a sheet's marks landed (mm); prints offsetX,scaleX,offsetY,scaleY",
    calibrate);
