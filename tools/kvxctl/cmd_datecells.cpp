/*
 * Prints the year, month and day captions that a date element shows for one format and one date,
 * separated by tabs. The element lives on a temporary surface, so no program folder or database is
 * needed.
 */
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmydatepicker.h"
#include "tools/kvxctl/command.h"

#include <QDate>

namespace {

// The three digit cells of a new date element: ShowCaption first, then the date, then
// the format, as the property window would set them.
int dateCells(const QStringList &input)
{
    QStringList args = input;
    const bool noCaption = kvxctl::flag(args, QStringLiteral("--no-caption"));
    if (args.size() != 2) {
        kvxctl::err(QStringLiteral("usage: kvxctl date-cells [--no-caption] FORMAT YYYY-MM-DD"));
        return 2;
    }
    // Rejects impossible days as well as bad spelling: 2023-02-30 has the right shape but gives an
    // invalid date and exit code 2.
    const QDate date = QDate::fromString(args.at(1), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        kvxctl::err(QStringLiteral("date-cells: not a date (YYYY-MM-DD): %1").arg(args.at(1)));
        return 2;
    }
    kvx::SurfaceModel surface;
    // Casting a null pointer keeps it null, so the test below still catches an element that could
    // not be created.
    auto *picker
        = static_cast<kvx::TMyDatePicker *>(surface.createElement(kvx::ElementKind::DatePicker));
    if (!picker) {
        kvxctl::err(QStringLiteral("date-cells: the date element is not available"));
        return 1;
    }
    picker->setShowCaption(!noCaption);
    picker->setDate(date);
    picker->setFormat(args.at(0));
    kvxctl::out(picker->labelYearCaption() + u'\t' + picker->labelMonthCaption() + u'\t'
        + picker->labelDayCaption());
    return 0;
}

} // namespace

KVXCTL_COMMAND("date-cells",
    "date-cells [--no-caption] FORMAT YYYY-MM-DD   year, month and day cells of a date", dateCells);
