/*
 * Reads the printed bills of a table into plain texts, lays them out as columns on A4 portrait
 * pages, checks whether they fit, and records the print in the journal. ReadListReport does all
 * the formatting, so CheckListReport and BuildListReport need no database and work on the same
 * ListReportData. Both take their positions from a ListReportLayout built from the column count,
 * which is why a change of geometry belongs in the layout or in both functions. Positions are
 * pixels at 96 per inch; only the check converts them to millimetres. JournalListPrint has to be
 * called before the report is printed, because it hooks the journal entry to the end of the print.
 */
#include "records/listreport.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/codec/gbk.h"
#include "common/db/connection.h"
#include "common/report/printerpapers.h"
#include "common/report/reportobject.h"
#include "records/listcolumns.h"
#include "templates/print/printrenderer.h"
#include "workspace/billtable.h"
#include "workspace/linkedfields.h"

#include <QLocale>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace kvx {

using report::HAlign;
using report::ReportPage;
using report::ReportShape;
using report::ReportText;
using report::VAlign;

QString NoListColumnsText()
{
    return QStringLiteral("您没有设置打印列，请先点击打印设置设置打印列");
}

QString FormatListValue(const QVariant &value, ListValueFormat format)
{
    // A database null becomes an empty cell here, before the conversion below could treat it as a
    // number.
    if (value.isNull())
        return QString();
    bool isNumber = false;
    const double x = value.toDouble(&isNumber);
    // Text that is not a number is shown unchanged even in a numeric format.
    if (format == ListValueFormat::AsStored || !isNumber)
        return value.toString();
    if (format == ListValueFormat::Fixed)
        return QString::number(x, 'f', 2);
    // "#.###": at most three decimals, no trailing zeros, no zero before the point and
    // nothing at all for zero.
    QString s = QString::number(x, 'f', 3);
    // The three decimals from above guarantee a point, so the loop stops there and never eats
    // zeros of the whole part: 100 goes "100.000", "100.", "100". 0.5 goes "0.500", "0.5", ".5",
    // and -0.25 ends as "-.25".
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    // Values that round to zero end here as well: -0.0004 goes "-0.000", "-0.", "-0" and then
    // empty.
    if (s == u"0" || s == u"-0")
        s.clear();
    return s;
}

db::DbResult<QString> AccountSetName(db::Connection &c, const QString &accountSetNumber)
{
    db::DbResult<QString> out;
    const db::Dialect &d = c.dialect();
    const db::DbResult<QVariant> r
        = c.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                       .arg(d.ident(QStringLiteral("帐套名称")), d.ident(QStringLiteral("tb_zt")),
                           d.ident(QStringLiteral("帐套编号"))),
            { accountSetNumber.toInt() });
    out.error = r.error;
    out.value = r.value.toString();
    return out;
}

namespace {

ListValueFormat formatOf(const QSqlField &field)
{
    // Decides by the type the driver reports for the column, not by the values, so all cells of a
    // column share one format. Integers, texts and dates fall to the default and stay as stored.
    switch (field.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // A declared scale means fixed point (numeric, money), else floating point.
        return field.precision() > 0 ? ListValueFormat::Fixed : ListValueFormat::Float;
    default:
        return ListValueFormat::AsStored;
    }
}

} // namespace

Result<ListReportData> ReadListReport(Session &session, const ListReportRequest &request)
{
    using R = Result<ListReportData>;
    db::Connection &c = session.connection();
    // The table name is put into the SQL as an identifier and cannot be bound as a parameter, so
    // it is checked before anything uses it.
    if (const db::DbError e = db::Dialect::checkName(request.table); e.isError())
        return R::failure(e.text());
    ListColumnSettings settings(
        TemplateSettingsPath(session.paths(), request.table), BillListKind::Printed);
    const QStringList keys = settings.keys();
    // Unlike LoadColumns, an empty choice does not fall back to all columns: the user is told to
    // choose some. The same refusal follows below when no key names a usable column.
    if (keys.isEmpty())
        return R::failure(NoListColumnsText());
    const db::DbResult<QStringList> tableColumns = c.columns(request.table);
    if (!tableColumns.ok())
        return R::failure(tableColumns.error.text());

    // The keys that are columns, in key order, in the table's spelling.
    QStringList columns;
    // The names that reach the select list come from the table itself, never from the settings
    // file, so a stale key can't break the statement.
    for (const QString &key : keys) {
        for (const QString &column : tableColumns.value)
            if (column.compare(key.trimmed(), Qt::CaseInsensitive) == 0
                && !IsBillFixedColumn(column) && !columns.contains(column))
                columns << column;
    }
    if (columns.isEmpty())
        return R::failure(NoListColumnsText());
    // Columns past the limit are dropped from the end, so the first keys in the settings win.
    // ListReportLayout clamps to the same limit.
    columns = columns.mid(0, ListReportLayout::MaxColumns);

    // Works on a copy: the caller's other conditions stay, but whatever state was asked for is
    // replaced, since this report covers printed bills only.
    BillFilter filter = request.filter;
    filter.state = BillStateFilter::Printed;
    const db::DbResult<SqlWhere> where = BuildBillWhere(c, request.table, filter);
    if (!where.ok())
        return R::failure(where.error.text());
    const db::Dialect &d = c.dialect();
    QStringList select;
    for (const QString &column : std::as_const(columns))
        select << d.ident(column);
    QSqlQuery q;
    if (const db::DbError e = c.query(q,
            QStringLiteral("select %1 from %2 where %3 order by %4")
                .arg(select.join(u','), d.ident(request.table), where.value.sql,
                    d.ident(QStringLiteral("ID"))),
            where.value.params);
        e.isError())
        return R::failure(e.text());

    ListReportData data;
    data.templateName = request.templateName;
    data.accountSetName = request.accountSetName;
    data.date = request.date;
    // Taken from the result's description before the first row is fetched, so the column headings
    // and formats exist even when no row matches.
    const QSqlRecord record = q.record();
    QList<ListValueFormat> formats;
    for (int i = 0; i < columns.size(); ++i) {
        formats << formatOf(record.field(i));
        data.columns << ListReportColumn { columns.at(i), formats.last() };
    }
    while (q.next()) {
        QStringList texts;
        for (int i = 0; i < columns.size(); ++i)
            texts << FormatListValue(q.value(i), formats.at(i));
        data.rows << texts;
    }
    return data;
}

// --- layout ----------------------------------------------------------------------

ListReportLayout::ListReportLayout(int columnCount)
    : m_columns(std::clamp(columnCount, 1, MaxColumns))
{
    // A throwaway report supplies the page size, with the same paper and orientation as
    // BuildListReport sets; if the two differed, the positions would no longer match the printed
    // page. The margin is 10 mm, about 37.8 pixels.
    report::Report a4;
    a4.setPaperCode(report::paper::A4);
    a4.setOrientation(QPageLayout::Portrait);
    m_page = a4.pagePixels();
    m_margin = 10.0 / 25.4 * 96.0;
}

double ListReportLayout::columnWidth() const
{
    // Gaps lie only between columns. With a band of 700, a gap of 5 and three columns, each gets
    // (700 - 10) / 3 = 230, and the last one ends exactly at the band's right edge. The
    // constructor's clamp keeps the divisor at least 1.
    return (bandWidth() - ColumnGap * (m_columns - 1)) / m_columns;
}

double ListReportLayout::columnLeft(int column) const
{
    return m_margin + column * (columnWidth() + ColumnGap);
}

double ListReportLayout::columnsReach() const
{
    // The rule after a label starts one pixel after its right edge and is one wide.
    return columnLeft(m_columns - 1) + columnWidth() + 2 - m_margin;
}

double ListReportLayout::detailTop(int line) const
{
    return columnHeaderTop() + ColumnHeaderHeight + line * DetailHeight;
}

int ListReportLayout::rowsPerPage() const
{
    // Only whole lines count, so none runs into the footer. The minimum of 1 also protects the
    // division in pageCount.
    return std::max(1, int(std::floor((pageFooterTop() - detailTop(0)) / DetailHeight)));
}

int ListReportLayout::pageCount(int rows) const
{
    // Rounds up: at 40 lines a page, 40 rows need one page and 41 need two. No rows still give one
    // page, which carries the headings.
    return std::max(1, (rows + rowsPerPage() - 1) / rowsPerPage());
}

namespace {

const QString ReportFont = QStringLiteral("楷体_GB2312");
const QString BodyFont = QStringLiteral("宋体");

// Returns the new element so that the caller can still set its name or other properties.
ReportText &addText(ReportPage &page, const QRectF &box, const QString &text, const QFont &font,
    HAlign align = HAlign::Left)
{
    auto &t = page.add<ReportText>();
    t.geometry = box;
    t.text = text;
    t.font = font;
    t.hAlign = align;
    t.vAlign = VAlign::Top;
    t.gapX = 0;
    return t;
}

void addRule(ReportPage &page, const QRectF &box)
{
    auto &r = page.add<ReportShape>();
    r.geometry = box;
    r.fill = Qt::black;
}

QFont font(const QString &family, int points, bool bold = false)
{
    QFont f(family);
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// One band of cells: a label per column, a rule after each, the horizontal rules asked for.
void addCells(ReportPage &page, const ListReportLayout &layout, double top, double height,
    const QStringList &texts, const QFont &cellFont, bool ruleOnTop, const QString &name)
{
    const double w = layout.columnWidth();
    for (int i = 0; i < layout.columnCount(); ++i) {
        const double x = layout.columnLeft(i);
        // The text starts 5 pixels below the band's top and loses the same height at the bottom.
        // value(i) yields an empty cell when a row has fewer texts than there are columns.
        addText(page, QRectF(x, top + 5, w, height - 5), texts.value(i), cellFont).name = name;
        addRule(page, QRectF(x + w + 1, top, 1, height));
    }
    const double reach = layout.columnsReach();
    if (ruleOnTop)
        addRule(page, QRectF(layout.margin(), top, reach, 1));
    // Drawn on the last pixel row inside the band, so it also closes the top of the next one. That
    // is why only the column header asks for a rule on top.
    addRule(page, QRectF(layout.margin(), top + height - 1, reach, 1));
}

} // namespace

QList<PrintCheck::Entry> CheckListReport(
    const ListReportData &data, const QRectF &printableMm, double minPointSize)
{
    constexpr double mmPerPx = 25.4 / 96.0;
    // The tiny slack keeps a box lying exactly on the printable edge from being reported because
    // of rounding in the conversion.
    const QRectF area = printableMm.adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
    const ListReportLayout layout(int(data.columns.size()));
    QList<PrintCheck::Entry> out;
    auto check = [&](const QString &name, const QString &caption, const QRectF &px, bool fits) {
        const QRectF mm(px.topLeft() * mmPerPx, px.size() * mmPerPx);
        // The two tests are independent: a column that is both off the printable area and too
        // narrow gives two entries.
        if (!area.contains(mm))
            out.append({ name, caption, QStringLiteral("outside"), mm });
        if (!fits)
            out.append({ name, caption, QStringLiteral("overflow"), mm });
    };
    const double m = layout.margin();
    const double band = layout.bandWidth();
    check(QStringLiteral("title"), QStringLiteral("标题"), QRectF(m, m, band, 40), true);
    check(QStringLiteral("company"), QStringLiteral("制表单位"), QRectF(m, m + 40, band, 18), true);
    check(QStringLiteral("page"), QStringLiteral("页码"),
        QRectF(m + 560, layout.pageFooterTop() + 16, 150, 18), true);

    // Body texts print at 9 pt; the widest page has a full page of lines.
    const int bodyPoints = 9;
    // The capacity is compared with GBK byte lengths, where a Chinese character counts two: a
    // column of 20 takes 20 Latin letters or 10 Chinese characters.
    const int chars = PrintRenderer::charsPerLine(int(layout.columnWidth()), bodyPoints);
    // Pages fill from the top, so the first one reaches lowest and stands for all of them.
    const int lines = int(std::min<qsizetype>(data.rows.size(), layout.rowsPerPage()));
    const double bottom = layout.detailTop(lines);
    for (int i = 0; i < data.columns.size() && i < layout.columnCount(); ++i) {
        const QString &title = data.columns.at(i).title;
        // The heading and then the values of every row are tested, stopping at the first that is
        // too long. A minimum size above 9 points marks every column as overflowing.
        bool fits = bodyPoints >= minPointSize && gbk::byteLength(title) <= chars;
        for (qsizetype r = 0; fits && r < data.rows.size(); ++r)
            fits = gbk::byteLength(data.rows.at(r).value(i)) <= chars;
        const double left = layout.columnLeft(i);
        check(title, title,
            QRectF(left, layout.columnHeaderTop(), layout.columnWidth() + 2,
                bottom - layout.columnHeaderTop()),
            fits);
    }
    return out;
}

report::Report BuildListReport(const ListReportData &data)
{
    report::Report report;
    report.setTitle(data.templateName + QStringLiteral("已打印票据报表"));
    report.setPaperCode(report::paper::A4);
    report.setOrientation(QPageLayout::Portrait);
    const ListReportLayout layout(int(data.columns.size()));
    const int perPage = layout.rowsPerPage();
    // The total is needed before the first page is built, because each footer prints it.
    const int pages = layout.pageCount(int(data.rows.size()));
    const double m = layout.margin();
    const double band = layout.bandWidth();
    QStringList titles;
    for (const ListReportColumn &column : data.columns)
        titles << column.title;
    const QString date = QLocale::system().toString(data.date, QLocale::ShortFormat);

    for (int p = 0; p < pages; ++p) {
        ReportPage &page = report.addPage();
        // Page header
        addText(page, QRectF(m, m, band, 40), report.title(), font(ReportFont, 24), HAlign::Center)
            .name
            = QStringLiteral("title");
        addText(page, QRectF(m, m + 40, band / 2, 18),
            QStringLiteral("制表单位：") + data.accountSetName, font(BodyFont, 10))
            .name
            = QStringLiteral("company");
        addText(page, QRectF(m + band / 2, m + 40, band / 2, 18),
            QStringLiteral("制表日期：") + date, font(BodyFont, 10), HAlign::Right)
            .name
            = QStringLiteral("date");
        // Column header
        addCells(page, layout, layout.columnHeaderTop(), ListReportLayout::ColumnHeaderHeight,
            titles, font(BodyFont, 9, true), true, QStringLiteral("header"));
        // Detail
        const qsizetype first = qsizetype(p) * perPage;
        // The second condition ends the last page early: 85 rows at 40 a page give three pages,
        // the third starting at row 80 with five lines.
        for (int line = 0; line < perPage && first + line < data.rows.size(); ++line)
            addCells(page, layout, layout.detailTop(line), ListReportLayout::DetailHeight,
                data.rows.at(first + line), font(BodyFont, 9), false, QStringLiteral("value"));
        // Page footer
        const double foot = layout.pageFooterTop();
        ReportText &number = addText(page, QRectF(m + 560, foot + 16, 60, 18),
            QStringLiteral("第%1页").arg(p + 1), font(ReportFont, 10, true));
        number.name = QStringLiteral("page");
        number.autoWidth = true;
        ReportText &count = addText(page, QRectF(m + 650, foot + 16, 60, 18),
            QStringLiteral("共%1页").arg(pages), font(ReportFont, 10, true));
        count.name = QStringLiteral("pages");
        count.autoWidth = true;
    }
    return report;
}

PrintJournalEntry ListJournalEntry(const ListReportData &data, const report::Report &report,
    PrintJournalEntry::Outcome outcome, const QString &reason)
{
    PrintJournalEntry e;
    e.kind = PrintJournalEntry::Kind::List;
    e.outcome = outcome;
    e.modelName = data.templateName;
    e.reason = reason;
    // An output file takes precedence over a printer name, and the default printer is looked up
    // only when neither is set.
    e.printer = !report.outputFile().isEmpty() ? report.outputFile()
        : report.printerName().isEmpty()       ? report::PrinterPapers::defaultPrinter()
                                               : report.printerName();
    return e;
}

void JournalListPrint(Session &session, report::Report &report, const ListReportData &data)
{
    // The entry is made now: the callback outlives neither the data nor the report.
    const PrintJournalEntry entry = ListJournalEntry(data, report);
    // The entry is captured by value but the session by reference, so the session must live until
    // printing is over. The printer or output file has to be set on the report beforehand, as the
    // entry already holds its name. A failed journal write is only shown, since the pages are out
    // by then.
    report.setAfterPrint([&session, entry] {
        if (const db::DbError e = PrintJournal::write(session, entry); e.isError())
            ShowSqlError(session.messages(), e);
    });
}

} // namespace kvx
