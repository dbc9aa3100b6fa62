#pragma once

#include "common/db/dberror.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace kvx {

class Session;
class SurfaceModel;
struct PrintRenderOptions;

// One print as the journal keeps it.
struct PrintJournalEntry
{
    enum class Kind { Bill, Copy, Batch, List, CalibrationSheet };
    enum class Outcome { Printed, Failed, Cancelled };
    Kind kind = Kind::Bill;
    Outcome outcome = Outcome::Printed;
    QString reason; // why it failed or was cancelled
    QString modelName; // template name; the scheme's name for a calibration sheet
    int revision = 0; // template revision printed with (0: none / unknown)
    QString table; // tN; empty for a list print or a calibration sheet
    int recordId = 0; // bill ID; 0 when none
    QString billNumber;
    QString amount; // as printed
    QString printer; // printer name, or the PDF file written
    int schemeId = 0;
    QString scheme; // the scheme with its offsets and calibration, readable
    // Left empty, write() fills these from the session: time now, operator, account set.
};

// One stored row: the entry and what write() filled in.
struct PrintJournalRow
{
    int id = 0;
    QDateTime time;
    QString operatorCode;
    QString operatorName;
    int accountSet = 0;
    PrintJournalEntry entry;
};

// What the journal window and the tool list; an empty field does not filter.
struct PrintJournalFilter
{
    QDate from; // days, both ends included
    QDate to;
    QString operatorName;
    QString modelName;
    std::optional<PrintJournalEntry::Outcome> outcome;
};

class PrintJournal
{
public:
    // One row, on the session's connection, inside the caller's transaction when one
    // is open (the same one that marks the bill printed). Never updates or deletes.
    static db::DbError write(Session &session, const PrintJournalEntry &entry);

    // The rows of the filter, newest first.
    static db::DbResult<QList<PrintJournalRow>> read(
        Session &session, const PrintJournalFilter &filter);
    // The operators and the templates that appear in the journal, by name.
    static db::DbResult<QStringList> operators(Session &session);
    static db::DbResult<QStringList> modelNames(Session &session);

    // The words the journal keeps for a kind and an outcome, and back.
    static QString kindText(PrintJournalEntry::Kind kind);
    static QString outcomeText(PrintJournalEntry::Outcome outcome);
    static std::optional<PrintJournalEntry::Kind> kindFromText(const QString &text);
    static std::optional<PrintJournalEntry::Outcome> outcomeFromText(const QString &text);
    // Short names for a tool's output (bill, copy, ...; printed, failed, cancelled).
    static QString kindName(PrintJournalEntry::Kind kind);
    static QString outcomeName(PrintJournalEntry::Outcome outcome);

    // The columns a listing or an export shows, and one row's values in that order.
    static QStringList headings();
    static QVariantList values(const PrintJournalRow &row);
};

// The scheme as the journal keeps it: printer, paper, direction, offsets, calibration.
QString SchemeJournalText(const PrintRenderOptions &options);

// A bill's entry from its surface and the options it printed with: the template name,
// the bill number and amount elements, the printer and the scheme.
PrintJournalEntry BillJournalEntry(const SurfaceModel &surface, const PrintRenderOptions &options,
    const QString &table, int recordId);

// Whether the bill table has the revision column (a table made before revisions
// existed has it only once the start-up upgrade ran).
db::DbResult<bool> HasRevisionColumn(Session &session, const QString &table);
// A bill marked printed: StateIdx 1, the revision column when the table has it, and its
// journal row, in the caller's open transaction (it opens none).
db::DbError MarkBillPrinted(Session &session, const PrintJournalEntry &entry, bool setRevision);

// The revision a bill of the table prints with: `given` when set, else the template's
// current one.
db::DbResult<int> PrintRevision(Session &session, const QString &table, int given);

} // namespace kvx
