/*
 * Finds the fields of a bill that would not print completely and asks whether to print anyway.
 * check computes the printable area from the print options and hands it to PrintCheck with the
 * minimum font size. The entries found go to confirm for one bill, or grouped by bill to
 * confirmBatch, which asks a single question for the whole run. Without entries nothing is asked
 * and printing may go on.
 */
#include "workspace/preprintcheck.h"

#include "app/localsettings.h"
#include "app/session.h"
#include "common/report/report.h"
#include "common/ui/messages.h"
#include "templates/print/printrenderer.h"

#include <QStringList>

namespace kvx {

namespace {

// Compared with the kind of an entry; every other kind is worded as text that is too small or does
// not fit.
const QString Outside = QStringLiteral("outside");

QString leadText()
{
    return QStringLiteral("下列字段打印出来会不完整：");
}

QString questionText()
{
    return QStringLiteral("仍要打印吗?");
}

QString fieldName(const PrintCheck::Entry &e)
{
    return e.caption.trimmed().isEmpty() ? e.name : e.caption;
}

} // namespace

PrePrintCheck::PrePrintCheck(Session &session)
    : PrePrintCheck(session.messages(), LocalSettings(session.paths()).minFontSize())
{
}

PrePrintCheck::PrePrintCheck(Messages &messages, double minPointSize)
    : m_messages(messages)
    , m_minPointSize(minPointSize)
{
}

QRectF PrePrintCheck::printableAreaMm(const PrintRenderOptions &options)
{
    // This report serves only to obtain the page layout. It is set up by PrintRenderer itself, so
    // the area follows the same options as a print.
    report::Report setup;
    PrintRenderer::setupReport(setup, options);
    return PrintCheck::printableAreaMm(PrintCheck::pageLayoutOf(setup));
}

QList<PrintCheck::Entry> PrePrintCheck::check(
    const SurfaceModel &surface, const PrintRenderOptions &options) const
{
    return PrintCheck::run(surface, options, printableAreaMm(options), m_minPointSize);
}

QString PrePrintCheck::kindText(const QString &kind)
{
    return kind == Outside ? QStringLiteral("超出可打印区域") : QStringLiteral("文字过小或放不下");
}

QString PrePrintCheck::warningText(const QList<PrintCheck::Entry> &entries)
{
    QStringList lines { leadText() };
    for (const PrintCheck::Entry &e : entries)
        lines << fieldName(e) + QStringLiteral("：") + kindText(e.kind);
    lines << questionText();
    return lines.join(u'\n');
}

QString PrePrintCheck::batchWarningText(const QList<BillProblems> &bills)
{
    QStringList lines { leadText() };
    QStringList outside;
    QStringList overflowing; // one line per bill
    for (const BillProblems &b : bills) {
        QStringList fields;
        for (const PrintCheck::Entry &e : b.entries) {
            // Fields outside the area are listed once for the whole batch, without a bill number.
            // If bills 1 and 2 both have X outside and bill 2 also has Y overflowing, the text
            // shows X once and then one line for bill 2 with Y.
            if (e.kind == Outside) {
                const QString line = fieldName(e) + QStringLiteral("：") + kindText(e.kind);
                if (!outside.contains(line))
                    outside << line;
            } else if (!fields.contains(fieldName(e))) {
                fields << fieldName(e);
            }
        }
        if (!fields.isEmpty())
            overflowing << QStringLiteral("%1：%2 %3")
                               .arg(b.bill, fields.join(QStringLiteral("、")),
                                   kindText(QStringLiteral("overflow")));
    }
    lines << outside;
    lines << overflowing.mid(0, MaxListedBills);
    // The number is the total of bills with overflowing fields, including those listed above it.
    if (overflowing.size() > MaxListedBills)
        lines << QStringLiteral("…等%1张").arg(overflowing.size());
    lines << questionText();
    return lines.join(u'\n');
}

bool PrePrintCheck::ask(const QString &text)
{
    return m_messages.question(text, QStringLiteral("打印检查"));
}

bool PrePrintCheck::confirm(const QList<PrintCheck::Entry> &entries)
{
    return entries.isEmpty() || ask(warningText(entries));
}

bool PrePrintCheck::confirmBatch(const QList<BillProblems> &bills)
{
    // The first bill with entries triggers the one question, which covers the entire list, and its
    // answer is returned at once.
    for (const BillProblems &b : bills)
        if (!b.entries.isEmpty())
            return ask(batchWarningText(bills));
    return true;
}

} // namespace kvx
