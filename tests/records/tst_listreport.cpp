/*
 * Checks the printed list report from its data through its pages to the print journal. dataOf
 * makes data with predictable cell texts, BuildListReport turns it into pages, and the tests find
 * the page objects again by name to compare their geometry, fonts and texts. CheckListReport gets
 * the same kind of data with a value or a printer margin that cannot work, and FormatListValue is
 * tried on single values. The database tests fill the ini section and the bill table first, then
 * read the data with ReadListReport, and follow one report until it is notified as printed.
 */
#include "tests/records/recordsfixture.h"

#include "common/ini/inifile.h"
#include "common/report/reportobject.h"
#include "records/listreport.h"
#include "workspace/printjournal.h"

#include <QLocale>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

using report::ReportText;

// Collects the text objects with this name in the order the page holds them, which the callers
// rely on when they take the first, the last or an index. The pointers are borrowed from the page,
// so the report has to stay alive while they are used.
QList<const ReportText *> textsNamed(const report::ReportPage &page, const QString &name)
{
    QList<const ReportText *> out;
    for (const auto &o : page.objects())
        if (const auto *t = report::objectAs<ReportText>(o.get()); t && t->name == name)
            out << t;
    return out;
}

// Reduces the objects to their texts, so that one comparison covers both how many there are and
// what they say.
QStringList textOf(const QList<const ReportText *> &texts)
{
    QStringList out;
    for (const ReportText *t : texts)
        out << t->text;
    return out;
}

// Titles are 列0, 列1 and so on, and a cell's text is its row and column, so a value on a page tells
// where it came from: 1-2 is row 1, column 2. Each row has as many cells as there are columns.
// With rows 0 the titles are still set.
ListReportData dataOf(int columns, int rows)
{
    ListReportData d;
    d.templateName = QStringLiteral("电汇凭证");
    d.accountSetName = QStringLiteral("甲公司");
    d.date = QDate(2024, 3, 5);
    for (int c = 0; c < columns; ++c)
        d.columns << ListReportColumn { QStringLiteral("列%1").arg(c), ListValueFormat::AsStored };
    for (int r = 0; r < rows; ++r) {
        QStringList line;
        for (int c = 0; c < columns; ++c)
            line << QStringLiteral("%1-%2").arg(r).arg(c);
        d.rows << line;
    }
    return d;
}

} // namespace

class TestListReport : public QObject
{
    Q_OBJECT

private slots:
    // Three columns share 190 mm: 39 single-byte characters fit a column at 9 pt.
    void checkBeforePrinting_data()
    {
        QTest::addColumn<QString>("value"); // of the middle column, first row
        QTest::addColumn<double>("marginMm"); // the printer's, every side
        QTest::addColumn<double>("minPoints");
        QTest::addColumn<QStringList>("expected"); // caption:kind
        // 39 characters are the most that fit, and the next row adds one more, so the two rows
        // hold the limit from both sides.
        QTest::newRow("everything fits") << QString(39, u'x') << 5.0 << 6.0 << QStringList();
        QTest::newRow("a value too wide for its column")
            << QString(40, u'x') << 5.0 << 6.0 << QStringList { QStringLiteral("列1:overflow") };
        // Twenty characters at two each make 40, one more than the 39 that fit, though the text is
        // only half as long as in the row before.
        QTest::newRow("a Chinese character counts two")
            << QString(20, u'中') << 5.0 << 6.0 << QStringList { QStringLiteral("列1:overflow") };
        // The values are short, yet all three columns are reported: the list's 9 pt is below the
        // 10 pt asked for, whatever the text.
        QTest::newRow("a readable size above the list's 9 pt")
            << QStringLiteral("x") << 5.0 << 10.0
            << QStringList { QStringLiteral("列0:overflow"), QStringLiteral("列1:overflow"),
                   QStringLiteral("列2:overflow") };
        // The list keeps margins of 10 mm, so a printer margin of 12 mm cuts into the title, the
        // company line, the page number and the two outer columns. 列1 in the middle stays inside
        // and is not reported.
        QTest::newRow("a printer that cannot reach the list's margins")
            << QStringLiteral("x") << 12.0 << 6.0
            << QStringList { QStringLiteral("标题:outside"), QStringLiteral("制表单位:outside"),
                   QStringLiteral("页码:outside"), QStringLiteral("列0:outside"),
                   QStringLiteral("列2:outside") };
    }
    void checkBeforePrinting()
    {
        QFETCH(QString, value);
        QFETCH(double, marginMm);
        QFETCH(double, minPoints);
        QFETCH(QStringList, expected);
        ListReportData data = dataOf(3, 4);
        // Only row 0 of the middle column changes. The other cells stay short, so an entry for
        // another column must come from the font size or the margins.
        data.rows[0][1] = value;
        // The printable part of an A4 sheet in millimetres, with the printer's margin taken off
        // each side: 5 mm leaves 200 by 287.
        const QRectF area
            = QRectF(0, 0, 210, 297).adjusted(marginMm, marginMm, -marginMm, -marginMm);
        QStringList found;
        // The entries are compared as a list, so their order is checked along with their number.
        for (const PrintCheck::Entry &e : CheckListReport(data, area, minPoints))
            found << e.caption + u':' + e.kind;
        QCOMPARE(found, expected);
    }

    void columnsShareThePageWidth_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("shown");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("four") << 4 << 4;
        QTest::newRow("the most") << 51 << 51;
        // The test cuts the 60 columns to 51 itself before it builds the report.
        QTest::newRow("more than the most") << 60 << 51;
    }
    void columnsShareThePageWidth()
    {
        QFETCH(int, columns);
        QFETCH(int, shown);
        ListReportData data = dataOf(columns, 2);
        if (columns > ListReportLayout::MaxColumns) { // the reader keeps the first 51
            data.columns = data.columns.mid(0, ListReportLayout::MaxColumns);
            for (QStringList &row : data.rows)
                row = row.mid(0, ListReportLayout::MaxColumns);
        }
        const report::Report r = BuildListReport(data);
        QCOMPARE(r.paperCode(), report::paper::A4);
        QCOMPARE(r.orientation(), QPageLayout::Portrait);
        // The layout is given the uncut number, so for 60 columns it has to limit itself and reach
        // the same column width as the report made from 51.
        const ListReportLayout layout(columns);
        // 10 mm in pixels at 96 to the inch, about 37.8.
        const double margin = 10 / 25.4 * 96;
        const double right = r.pagePixels().width() - margin;
        const QList<const ReportText *> labels = textsNamed(r.page(0), QStringLiteral("header"));
        QCOMPARE(labels.size(), shown);
        QVERIFY(labels.first()->font.bold());
        QCOMPARE(labels.first()->geometry.left(), margin);
        const double width = labels.first()->geometry.width();
        // Equal widths with gaps of 3 pixels, together with a last label that ends at the margin,
        // mean that the width was worked out from the space left after the gaps.
        for (int i = 0; i < shown; ++i) {
            QCOMPARE(labels.at(i)->geometry.width(), width);
            if (i > 0) // 3 pixels after the previous one's right edge
                QCOMPARE(labels.at(i)->geometry.left(), labels.at(i - 1)->geometry.right() + 3);
        }
        // Equal widths that end at the right margin.
        QCOMPARE(labels.last()->geometry.right(), right);
        QCOMPARE(layout.columnWidth(), width);
        // The values stand under their titles.
        const QList<const ReportText *> values = textsNamed(r.page(0), QStringLiteral("value"));
        // Both data rows are on the page, stored row by row, so the second row's value for column
        // i has the index shown + i.
        QCOMPARE(values.size(), 2 * shown);
        for (int i = 0; i < shown; ++i)
            QCOMPARE(values.at(shown + i)->geometry.left(), labels.at(i)->geometry.left());
        // The last cell of the second row; for four columns index 7 has to read 1-3.
        QCOMPARE(values.at(shown + shown - 1)->text, QStringLiteral("1-%1").arg(shown - 1));
        // A rule after each label and two across the header, none beyond the paper.
        int vertical = 0, horizontal = 0;
        // Shapes that start below the labels belong to the data rows and are skipped. Of the
        // others, a width of one pixel marks a vertical rule, and the rest are counted as
        // horizontal.
        for (const auto &o : r.page(0).objects()) {
            const auto *shape = report::objectAs<report::ReportShape>(o.get());
            if (!shape || shape->geometry.top() >= labels.first()->geometry.bottom())
                continue;
            // The rule after the last column may stand up to 2 pixels past the margin; the 1e-9
            // absorbs floating point rounding.
            QVERIFY2(shape->geometry.right() <= right + 2 + 1e-9,
                qPrintable(QString::number(shape->geometry.right() - right)));
            if (shape->geometry.width() == 1)
                ++vertical;
            else
                ++horizontal;
        }
        QCOMPARE(vertical, shown);
        QCOMPARE(horizontal, 2);
    }

    void pagesCarryHeaderFooterAndTheirShareOfRows()
    {
        const ListReportLayout layout(3);
        // The number comes from the layout, so the test still holds when row height or header size
        // changes.
        const int perPage = layout.rowsPerPage();
        QVERIFY(perPage > 10);
        // Two full pages and one row more force a third page with a single row on it.
        const report::Report r = BuildListReport(dataOf(3, 2 * perPage + 1));
        QCOMPARE(r.pageCount(), 3);
        // The expected date uses the system locale's short form, so the test gives the same result
        // on machines with different regional settings.
        const QString date = QLocale::system().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
        const double margin = 10 / 25.4 * 96;
        for (int p = 0; p < 3; ++p) {
            const report::ReportPage &page = r.page(p);
            const QList<const ReportText *> title = textsNamed(page, QStringLiteral("title"));
            QCOMPARE(textOf(title), QStringList { QStringLiteral("电汇凭证已打印票据报表") });
            QCOMPARE(title.first()->font.family(), QStringLiteral("楷体_GB2312"));
            QCOMPARE(title.first()->font.pointSize(), 24);
            QCOMPARE(title.first()->hAlign, report::HAlign::Center);
            QCOMPARE(textOf(textsNamed(page, QStringLiteral("company"))),
                QStringList { QStringLiteral("制表单位：甲公司") });
            const QList<const ReportText *> made = textsNamed(page, QStringLiteral("date"));
            QCOMPARE(textOf(made), QStringList { QStringLiteral("制表日期：") + date });
            QCOMPARE(made.first()->hAlign, report::HAlign::Right);
            QCOMPARE(made.first()->geometry.top(), margin + 40);
            QCOMPARE(textOf(textsNamed(page, QStringLiteral("header"))),
                QStringList(
                    { QStringLiteral("列0"), QStringLiteral("列1"), QStringLiteral("列2") }));

            const QList<const ReportText *> values = textsNamed(page, QStringLiteral("value"));
            // Pages 0 and 1 are full, page 2 has the one row left over.
            const int lines = p < 2 ? perPage : 1;
            QCOMPARE(values.size(), 3 * lines);
            // The first value on page p belongs to row p * perPage, so a row lost or repeated at a
            // page break would show here.
            QCOMPARE(values.first()->text, QStringLiteral("%1-0").arg(p * perPage));
            // The rows must end above the footer, or the last values would run into the page
            // number.
            QVERIFY(values.last()->geometry.bottom() <= layout.pageFooterTop());

            const QList<const ReportText *> number = textsNamed(page, QStringLiteral("page"));
            const QList<const ReportText *> count = textsNamed(page, QStringLiteral("pages"));
            QCOMPARE(textOf(number), QStringList { QStringLiteral("第%1页").arg(p + 1) });
            QCOMPARE(textOf(count), QStringList { QStringLiteral("共3页") });
            for (const ReportText *t : { number.first(), count.first() }) {
                QCOMPARE(t->font.family(), QStringLiteral("楷体_GB2312"));
                QCOMPARE(t->font.pointSize(), 10);
                QVERIFY(t->font.bold());
                QCOMPARE(t->geometry.top(), layout.pageFooterTop() + 16);
            }
            // Page number and page count share one line, so the second has to start to the right
            // of where the first ends.
            QCOMPARE(number.first()->geometry.left(), margin + 560);
            QVERIFY(count.first()->geometry.left() > number.first()->geometry.right());
        }
        // An empty list still prints its header.
        const report::Report empty = BuildListReport(dataOf(3, 0));
        // No rows still make one page and not zero, and the count in the footer follows with 共1页.
        QCOMPARE(empty.pageCount(), 1);
        QCOMPARE(textsNamed(empty.page(0), QStringLiteral("header")).size(), 3);
        QCOMPARE(textOf(textsNamed(empty.page(0), QStringLiteral("pages"))),
            QStringList { QStringLiteral("共1页") });
    }

    void valuesAreFormattedByType_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ListValueFormat>("format");
        QTest::addColumn<QString>("text");
        // 1234.5678 has a fourth decimal, and rounding it away turns .567 into .568.
        QTest::newRow("float rounded to three places")
            << QVariant(1234.5678) << ListValueFormat::Float << QStringLiteral("1234.568");
        QTest::newRow("float without trailing zeros")
            << QVariant(12.5) << ListValueFormat::Float << QStringLiteral("12.5");
        QTest::newRow("whole float")
            << QVariant(12.0) << ListValueFormat::Float << QStringLiteral("12");
        // Below one the zero before the point is left out; the next row shows that the minus sign
        // stays.
        QTest::newRow("float below one")
            << QVariant(0.5) << ListValueFormat::Float << QStringLiteral(".5");
        QTest::newRow("negative float below one")
            << QVariant(-0.25) << ListValueFormat::Float << QStringLiteral("-.25");
        // A Float zero prints as an empty cell, while Fixed keeps 0.00 as shown below.
        QTest::newRow("float zero") << QVariant(0.0) << ListValueFormat::Float << QString();
        QTest::newRow("fixed point")
            << QVariant(12.5) << ListValueFormat::Fixed << QStringLiteral("12.50");
        QTest::newRow("fixed point zero")
            << QVariant(0.0) << ListValueFormat::Fixed << QStringLiteral("0.00");
        QTest::newRow("integer as stored")
            << QVariant(42) << ListValueFormat::AsStored << QStringLiteral("42");
        // Text passes unchanged with its currency sign and thousands separator; it is not read as
        // a number.
        QTest::newRow("text as stored")
            << QVariant(QStringLiteral("￥1,234.50")) << ListValueFormat::AsStored
            << QStringLiteral("￥1,234.50");
        // A null is no zero to be formatted: it gives empty text.
        QTest::newRow("null") << QVariant() << ListValueFormat::Float << QString();
    }
    void valuesAreFormattedByType()
    {
        QFETCH(QVariant, value);
        QFETCH(ListValueFormat, format);
        QFETCH(QString, text);
        QCOMPARE(FormatListValue(value, format), text);
    }

    void readsTheListColumnsOfThePrintedBills_data() { engineRows(); }
    // The steps share one ini file and one request: no section, a key that names no column, usable
    // keys, and last a filter. Each step adds to what the one before it left, so their order
    // matters.
    void readsTheListColumnsOfThePrintedBills()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        ListReportRequest request;
        request.table = f.table;
        request.templateName = QStringLiteral("转账支票");
        request.accountSetName = QStringLiteral("甲公司");

        // Without columns chosen nothing is printed.
        Result<ListReportData> none = ReadListReport(*f.session, request);
        QVERIFY(!none.ok());
        QCOMPARE(none.error(), QStringLiteral("您没有设置打印列，请先点击打印设置设置打印列"));
        IniFile ini(f.settingsPath());
        QVERIFY(
            ini.writeString(QStringLiteral("list"), QStringLiteral("不存在"), QStringLiteral("y")));
        // A section in which no key names a column is refused like an empty one. LoadColumns
        // differs here: for the list on the screen it then falls back to all columns.
        QCOMPARE(ReadListReport(*f.session, request).error(), NoListColumnsText());

        // Keys in their order; keys naming no column and fixed columns are left out.
        for (const QString &key :
            { QStringLiteral("金额"), QStringLiteral("ID"), QStringLiteral("收款人") })
            QVERIFY(ini.writeString(QStringLiteral("list"), key, QStringLiteral("y")));
        const qint64 printed = f.addBill(1,
            { { QStringLiteral("收款人"), QStringLiteral("乙") },
                { QStringLiteral("金额"), QStringLiteral("12.5") } });
        // This bill has the same payee as two of the printed ones, so it would show up below if
        // the state were not checked.
        f.addBill(0, { { QStringLiteral("收款人"), QStringLiteral("乙") } }); // pre-issued
        f.addBill(3,
            { { QStringLiteral("收款人"), QStringLiteral("丙") },
                { QStringLiteral("金额"), QStringLiteral("7") } }); // voided
        // No amount is given, and its cell has to come out as empty text.
        const qint64 other = f.addBill(1, { { QStringLiteral("收款人"), QStringLiteral("乙") } });
        // The rows are expected in the order the bills were added, so the test first makes sure
        // that the IDs rise.
        QVERIFY(printed > 0 && other > printed);

        const Result<ListReportData> all = ReadListReport(*f.session, request);
        QVERIFY2(all.ok(), qPrintable(all.error()));
        // Four keys are in the section by now, and two columns remain: 不存在 names no column and ID
        // is a fixed one.
        QCOMPARE(all->columns.size(), 2);
        QCOMPARE(all->columns.at(0).title, QStringLiteral("金额"));
        QCOMPARE(all->columns.at(1).title, QStringLiteral("收款人"));
        QCOMPARE(all->rows,
            QList<QStringList>({ { QStringLiteral("12.5"), QStringLiteral("乙") },
                { QStringLiteral("7"), QStringLiteral("丙") },
                { QString(), QStringLiteral("乙") } }));

        // The list's filter applies; a pre-issued filter still reads printed bills only.
        request.filter.state = BillStateFilter::PreIssued;
        // The condition removes the 丙 bill. The state PreIssued has no effect: both printed 乙
        // bills stay and the pre-issued 乙 bill is still left out.
        request.filter.conditions << QueryCondition { QStringLiteral("收款人"),
            QueryOperator::Equal, QStringLiteral("乙") };
        const Result<ListReportData> some = ReadListReport(*f.session, request);
        QVERIFY2(some.ok(), qPrintable(some.error()));
        QCOMPARE(some->rows,
            QList<QStringList>({ { QStringLiteral("12.5"), QStringLiteral("乙") },
                { QString(), QStringLiteral("乙") } }));
        QCOMPARE(some->accountSetName, QStringLiteral("甲公司"));
    }

    // The list's job is one journal row, written when the engine reports it printed and
    // not before: a preview closed without printing leaves none.
    void aPrintedListIsOneJournalRow_data() { engineRows(); }
    void aPrintedListIsOneJournalRow()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        const ListReportData data = dataOf(2, 70);
        report::Report report = BuildListReport(data);
        report.setPrinterName(QStringLiteral("Office"));
        // This call writes nothing yet, as the empty journal after it shows; the row comes with
        // notifyPrinted. The printer's name is set on the report before that, and the row has to
        // carry it.
        JournalListPrint(*f.session, report, data);
        QVERIFY(PrintJournal::read(*f.session, {}).value.isEmpty());

        report.notifyPrinted();
        const db::DbResult<QList<PrintJournalRow>> rows = PrintJournal::read(*f.session, {});
        QVERIFY2(rows.ok(), qPrintable(rows.error.text()));
        QCOMPARE(rows.value.size(), 1);
        const PrintJournalEntry &e = rows.value.first().entry;
        QCOMPARE(e.kind, PrintJournalEntry::Kind::List);
        QCOMPARE(e.outcome, PrintJournalEntry::Outcome::Printed);
        QCOMPARE(e.modelName, QStringLiteral("电汇凭证"));
        QCOMPARE(e.printer, QStringLiteral("Office"));
        // The job covers a whole list and no single bill, so the entry names the template but has
        // no table and the record number 0.
        QVERIFY(e.table.isEmpty());
        QCOMPARE(e.recordId, 0);
    }
};

// The report uses fonts, which need a GUI application, so the guiless main would not do here.
QTEST_MAIN(TestListReport)
#include "tst_listreport.moc"
