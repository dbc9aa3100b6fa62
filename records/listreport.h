#pragma once

// The printed list as a report ("列表打印"): the columns of section `list` of the
// template's settings file, the printed bills of the list's filter (in ID order), on A4
// portrait pages with 10 mm margins: a page header with the title, the account set and
// the date, a header of bold column titles, one line per bill between rules, and the
// page number and page count at the foot. The report engine has pages, not bands: the
// pages are laid out here.
//
//   ListReportRequest request;
//   request.table = table;
//   request.templateName = comboText;
//   request.accountSetName = session.login().accountSetName;
//   request.filter = listFilter;
//   const Result<ListReportData> data = ReadListReport(session, request);
//   if (!data.ok()) { data.error() == NoListColumnsText() ? information : error; return; }
//   const report::Report report = BuildListReport(data.value());
//   ... preview it, or ReportPrinter::exportPdf(report, path) ...

#include "common/core/result.h"
#include "common/db/dberror.h"
#include "common/report/report.h"
#include "records/billquery.h"
#include "templates/print/printcheck.h"
#include "workspace/printjournal.h"

#include <QDate>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kvx {

class Session;
namespace db {
class Connection;
}

// "您没有设置打印列，请先点击打印设置设置打印列" (caption "提示")
QString NoListColumnsText();

// How a column's values print: floating-point "#.###", currency and fixed-point
// "0.00", everything else as stored.
enum class ListValueFormat { AsStored, Float, Fixed };
QString FormatListValue(const QVariant &value, ListValueFormat format);

struct ListReportColumn
{
    QString title;
    ListValueFormat format = ListValueFormat::AsStored;
};

struct ListReportData
{
    QString templateName; // the title is this + "已打印票据报表"
    QString accountSetName; // "制表单位："
    QDate date; // "制表日期："
    QList<ListReportColumn> columns;
    QList<QStringList> rows; // formatted, one text per column
};

struct ListReportRequest
{
    QString table;
    QString templateName;
    QString accountSetName;
    BillFilter filter; // the list's; its state part is the printed list's in any case
    QDate date = QDate::currentDate();
};

// Reads the columns of section `list` that are columns of the table (in key order; at
// most ListReportLayout::MaxColumns) and the printed bills of the filter. Fails with
// NoListColumnsText() when the section names no column of the table.
Result<ListReportData> ReadListReport(Session &session, const ListReportRequest &request);

// 帐套名称 of an account set; empty when there is no such account set.
db::DbResult<QString> AccountSetName(db::Connection &c, const QString &accountSetNumber);

// Where everything sits, in 96-per-inch pixels from the paper's edge.
class ListReportLayout
{
public:
    static constexpr int MaxColumns = 51;
    static constexpr double PageHeaderHeight = 60;
    static constexpr double ColumnHeaderHeight = 24;
    static constexpr double DetailHeight = 22;
    static constexpr double PageFooterHeight = 40;
    static constexpr double ColumnGap = 3;

    explicit ListReportLayout(int columnCount);

    double margin() const { return m_margin; }
    QSizeF page() const { return m_page; }
    // The width between the left and right margins.
    double bandWidth() const { return m_page.width() - 2 * m_margin; }
    int columnCount() const { return m_columns; }
    // Equal widths with the gaps between them, the columns filling the band.
    double columnWidth() const;
    double columnLeft(int column) const; // from the paper's edge
    // How far the columns reach with the rule after the last one, from the band's left.
    double columnsReach() const;

    double columnHeaderTop() const { return m_margin + PageHeaderHeight; }
    double detailTop(int line) const;
    double pageFooterTop() const { return m_page.height() - m_margin - PageFooterHeight; }
    int rowsPerPage() const;
    // At least one page, for the header of an empty list.
    int pageCount(int rows) const;

private:
    int m_columns;
    double m_margin;
    QSizeF m_page;
};

// The report of the data, every page laid out.
report::Report BuildListReport(const ListReportData &data);

// The journal's row of a list print: one for the job, naming the template, the rows
// and the printer; no table and no bill.
PrintJournalEntry ListJournalEntry(const ListReportData &data, const report::Report &report,
    PrintJournalEntry::Outcome outcome = PrintJournalEntry::Outcome::Printed,
    const QString &reason = QString());
// The report journals the list as printed once the engine reports the job printed; a
// failed write is shown.
void JournalListPrint(Session &session, report::Report &report, const ListReportData &data);

// What the list's print would get wrong in the printable area (mm from the paper's
// edge, PrintCheck::printableAreaMm): a column or a header text reaching past it, a
// column whose title or values do not fit its width or print below the readable size.
// One entry per column, named by its title.
QList<PrintCheck::Entry> CheckListReport(
    const ListReportData &data, const QRectF &printableMm, double minPointSize);

} // namespace kvx
