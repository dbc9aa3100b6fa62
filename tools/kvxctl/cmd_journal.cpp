/*
 * Reads the print journal of a program folder and writes it to standard output as JSON or CSV. The
 * function journal checks the options and turns the two dates into a PrintJournalFilter before it
 * opens the folder, so a typing error costs no database access. PrintJournal::read then returns
 * the rows, and each passes through json as an object or through csv field by field. The output
 * starts after the read has succeeded.
 */
#include "tools/kvxctl/foldersession.h"

#include "app/session.h"
#include "workspace/printjournal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

using kvx::PrintJournal;
using kvx::PrintJournalRow;

const QString kUsage = QStringLiteral(
    "usage: kvxctl journal --home DIR [--from DATE] [--to DATE] [--format json|csv]");

// Writes the UTF-8 bytes as they are and adds no line end; callers supply their own.
void write(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

// RFC 4180: fields with a comma, a quote or a line break are quoted, quotes doubled.
QString csv(const QString &value)
{
    QString text = value;
    // Inner quotes are doubled before the outer pair goes on, or the outer pair would be doubled
    // too: 5" pipe, red becomes "5"" pipe, red".
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n')
        || text.contains(u'\r')) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

QJsonObject json(const PrintJournalRow &row)
{
    const kvx::PrintJournalEntry &e = row.entry;
    // QJsonObject keeps its keys sorted, so the printed order is alphabetical, not the order here.
    return QJsonObject {
        { QStringLiteral("id"), row.id },
        { QStringLiteral("time"), row.time.toString(Qt::ISODate) },
        { QStringLiteral("operatorCode"), row.operatorCode },
        { QStringLiteral("operator"), row.operatorName },
        { QStringLiteral("accountSet"), row.accountSet },
        { QStringLiteral("kind"), PrintJournal::kindName(e.kind) },
        { QStringLiteral("template"), e.modelName },
        { QStringLiteral("revision"), e.revision },
        { QStringLiteral("table"), e.table },
        { QStringLiteral("recordId"), e.recordId },
        { QStringLiteral("billNumber"), e.billNumber },
        { QStringLiteral("amount"), e.amount },
        { QStringLiteral("printer"), e.printer },
        { QStringLiteral("schemeId"), e.schemeId },
        { QStringLiteral("scheme"), e.scheme },
        { QStringLiteral("outcome"), PrintJournal::outcomeName(e.outcome) },
        { QStringLiteral("reason"), e.reason },
    };
}

bool parseDate(const QString &text, QDate *date)
{
    // An omitted option counts as valid and leaves *date untouched, so the filter keeps its
    // default for that end.
    if (text.isEmpty())
        return true;
    *date = QDate::fromString(text, Qt::ISODate);
    return date->isValid();
}

// The print journal of a program folder, newest first: a JSON array of rows, or CSV
// with the window's headings.
int journal(const QStringList &input)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString from = kvxctl::option(args, QStringLiteral("--from"));
    const QString to = kvxctl::option(args, QStringLiteral("--to"));
    const QString format = kvxctl::option(args, QStringLiteral("--format"), QStringLiteral("json"));
    kvx::PrintJournalFilter filter;
    if (home.isEmpty() || !args.isEmpty()
        || (format != QLatin1String("json") && format != QLatin1String("csv"))) {
        kvxctl::err(kUsage);
        return 2;
    }
    if (!parseDate(from, &filter.from) || !parseDate(to, &filter.to)) {
        // from is parsed first, and a failure there skips to. With --from 2024-02-30 the filter
        // date is invalid and the text is not empty, so from is shown; with a good or omitted from
        // the bad date is to.
        kvxctl::err(QStringLiteral("not a date (yyyy-MM-dd): %1")
                        .arg(kvxctl::shown(filter.from.isValid() || from.isEmpty() ? to : from)));
        return 2;
    }
    kvxctl::FolderSession folder;
    if (!folder.open(home))
        return 1;
    const kvx::db::DbResult<QList<PrintJournalRow>> rows
        = PrintJournal::read(*folder.session, filter);
    if (!rows.ok()) {
        kvxctl::err(rows.error.text());
        return 1;
    }
    if (format == QLatin1String("json")) {
        QJsonArray array;
        for (const PrintJournalRow &row : rows.value)
            array.append(json(row));
        write(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
        return 0;
    }
    QStringList line;
    for (const QString &h : PrintJournal::headings())
        line << csv(h);
    // The heading line goes out even for an empty journal. Headings and values are matched by
    // position alone, so both lists must keep the same order.
    write(line.join(u',') + QStringLiteral("\r\n"));
    for (const PrintJournalRow &row : rows.value) {
        line.clear();
        for (const QVariant &v : PrintJournal::values(row))
            line << csv(v.toString());
        write(line.join(u',') + QStringLiteral("\r\n"));
    }
    return 0;
}

} // namespace

KVXCTL_COMMAND("journal",
    "journal --home DIR [--from DATE] [--to DATE] [--format json|csv]   (the print journal)",
    journal);
