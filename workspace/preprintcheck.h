#pragma once

#include "templates/print/printcheck.h"
#include "templates/print/printrenderoptions.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace kvx {

class Messages;
class Session;
class SurfaceModel;

// The check before every print (a bill, a batch, the list) and the operator's say on
// it: the fields the printer would cut off or squeeze are listed in one question, No
// preselected; No cancels the print before anything reaches a printer.
//
//   PrePrintCheck check(session);
//   if (!check.confirm(check.check(surface, options)))
//       return Cancelled; // nothing printed, nothing marked
class PrePrintCheck
{
public:
    // One bill of a batch and what would print wrong on it.
    struct BillProblems
    {
        QString bill; // how the operator knows the bill, e.g. "记录号 12"
        QList<PrintCheck::Entry> entries;
    };

    // The program folder's readable size (conf.ini).
    explicit PrePrintCheck(Session &session);
    PrePrintCheck(Messages &messages, double minPointSize);

    double minPointSize() const { return m_minPointSize; }

    // The printer's area for the paper of the options, mm from the paper's edge.
    static QRectF printableAreaMm(const PrintRenderOptions &options);
    // The fields of the surface that a print with the options would get wrong.
    QList<PrintCheck::Entry> check(
        const SurfaceModel &surface, const PrintRenderOptions &options) const;

    // True to print: at once when nothing is listed, else the operator's Yes.
    bool confirm(const QList<PrintCheck::Entry> &entries);
    bool confirmBatch(const QList<BillProblems> &bills);

    // "超出可打印区域" / "文字过小或放不下"
    static QString kindText(const QString &kind);
    static QString warningText(const QList<PrintCheck::Entry> &entries);
    // A field outside the area is outside on every bill: listed once. The bills whose
    // texts overflow follow, at most MaxListedBills of them, then "…等N张".
    static QString batchWarningText(const QList<BillProblems> &bills);
    static constexpr int MaxListedBills = 5;

private:
    bool ask(const QString &text);

    Messages &m_messages;
    double m_minPointSize;
};

} // namespace kvx
