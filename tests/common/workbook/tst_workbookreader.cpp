/*
 * Drives the workbook reader with generated bytes and stored fixtures, and compares what comes
 * back with expected names, headings and typed rows. Valid input is opened, its kind and sheet
 * names checked, then one sheet read by index; malformed input goes through readAll, which turns
 * opening and reading into a single error text. Most tests are table driven: Qt Test calls the
 * _data slot first, then runs the slot of the same name once per row. Limits travel as a column of
 * those tables, so a row can tighten one bound and keep the defaults for the others.
 */
#include "common/workbook/workbookreader.h"
#include "common/workbook/workbookwriter.h"
#include "common/workbook/xlsxreader.h"
#include "typedrows.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvx;
using namespace kvx::workbook;
using namespace workbooktest;

namespace {

// Needs KVX_SOURCE_DIR in the environment. When it is unset the path begins at /tests, and the
// fixtures are not found there.
QString fixturePath(const QString &name)
{
    return qEnvironmentVariable("KVX_SOURCE_DIR")
        + QStringLiteral("/tests/common/workbook/fixtures/") + name;
}

// A file that cannot be opened gives an empty array and no failure here. Callers notice later:
// empty data is refused as not being a workbook, which differs from the damage or limit error the
// malformed rows expect of their fixtures.
QByteArray fixture(const QString &name)
{
    QFile f(fixturePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A record is a two-byte type, a two-byte length and the body, low byte first. 09 08 is type
// 0x0809, which begins a stream, 08 00 announces eight bytes, and the 10 00 among them marks a
// worksheet. Tests put their own cell records straight after it.
const QByteArray kStart = QByteArray::fromHex("090808000000100000000000");
// Type 0x000a ends the stream and has length 0, so the whole record is four bytes.
const QByteArray kEnd = QByteArray::fromHex("0a000000");

// Opening and reading every sheet; the first failure, or empty when all went well.
QString readAll(const QByteArray &data, const QString &name, const WorkbookLimits &limits)
{
    // Limits are given when opening and not again to readSheet, so the opened book has to carry
    // them into the reading of its sheets.
    auto book = openWorkbookData(data, name, limits);
    if (!book.ok())
        return book.error();
    // Opening alone proves too little, since an oversized or broken cell may come to light only
    // when its sheet is read. Sheets are read in index order, so the error of the lowest failing
    // one is returned.
    for (int i = 0; i < (*book)->sheetNames().size(); ++i) {
        const auto sheet = (*book)->readSheet(i);
        if (!sheet.ok())
            return sheet.error();
    }
    return QString();
}

} // namespace

// Lets a limits object be a test data column, for addColumn and QFETCH in the malformed test. It
// has to stand at global scope with the full type name, and before the first use of that column.
Q_DECLARE_METATYPE(kvx::workbook::WorkbookLimits)

class TestWorkbookReader : public QObject
{
    Q_OBJECT
private slots:
    // Expected cells are written as type:value joined by bars, so a value of the wrong type fails
    // even when it prints the same. The first row of a sheet becomes the headings and is not
    // repeated among the rows; a column without a heading gets its default name, as F3 does here.
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("rows");
        // Takes UTF-8 literals so that Chinese text can be listed without wrapping each item in
        // QStringLiteral.
        const auto list = [](std::initializer_list<const char *> items) {
            QStringList out;
            for (const char *i : items)
                out << QString::fromUtf8(i);
            return out;
        };
        // Written by python3-xlwt (BIFF8), read through FreeXL.
        QTest::newRow("xls")
            << QStringLiteral("payees.xls") << int(WorkbookKind::Xls)
            << list({ "收款人", "Sheet2" }) << 0 << list({ "名称", "账号", "F3", "金额", "日期" })
            << list({ "QString:张三|QString:6222 0001|qlonglong:12|double:1234.56|date:2008-08-08",
                   "QString:李四|null|null|qlonglong:-3|datetime:2024-02-29T13:45:10",
                   "null|null|null|null|null", "null|null|null|null|QString:末行" });
        // A sheet holding just a heading has one column and no rows, which is a success and not an
        // error.
        QTest::newRow("xls second sheet")
            << QStringLiteral("payees.xls") << int(WorkbookKind::Xls)
            << list({ "收款人", "Sheet2" }) << 1 << list({ "x" }) << QStringList();
        // Written by python3-openpyxl: shared strings, dates by built-in and custom formats.
        QTest::newRow("openpyxl") << QStringLiteral("openpyxl.xlsx") << int(WorkbookKind::Xlsx)
                                  << list({ "数据", "第二页" }) << 0
                                  << list({ "名称", "数量", "F3", "日期", "时间", "中文日期",
                                         "已付" })
                                  << list({ "QString:张三|double:3|double:2.5|date:2008-08-08|"
                                            "datetime:2024-02-29T13:45:10|"
                                            "date:1999-12-31|bool:true",
                                         "null|null|null|null|null|null|null",
                                         "QString:李四|null|null|null|null|null|bool:false",
                                         "null|double:-12345.678|null|null|null|null|null" });
        QTest::newRow("openpyxl second sheet")
            << QStringLiteral("openpyxl.xlsx") << int(WorkbookKind::Xlsx)
            << list({ "数据", "第二页" }) << 1 << list({ "甲" }) << list({ "QString:乙" });
        // Inline strings and runs (the phonetic guide left out), cells without references,
        // a formula's cached text, an error value, the 1904 date system.
        QTest::newRow("inline") << QStringLiteral("inline.xlsx") << int(WorkbookKind::Xlsx)
                                << list({ "甲", "乙" }) << 0 << list({ "编号", "备注", "开票日" })
                                << list({ "double:7|QString: 含空格 |date:1904-01-01",
                                       "QString:7x|QString:#N/A|date:2020-01-02" });
        // Index 1 must give the sheet listed second in the workbook, whatever the part inside the
        // package is called. Its first heading cell is empty, hence F1 before the real heading.
        QTest::newRow("inline, part names against the order")
            << QStringLiteral("inline.xlsx") << int(WorkbookKind::Xlsx) << list({ "甲", "乙" }) << 1
            << list({ "F1", "乙表" }) << QStringList();
        // A row element without values must not stretch the table: the result has neither headings
        // nor rows, instead of a long run of null rows.
        QTest::newRow("empty row far down")
            << QStringLiteral("empty-far-row.xlsx") << int(WorkbookKind::Xlsx) << list({ "Sheet1" })
            << 0 << QStringList() << QStringList();
    }
    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(QStringList, sheets);
        QFETCH(int, sheet);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, rows);
        // From the file and from the same bytes in memory.
        for (const bool fromData : { false, true }) {
            // The byte array is a temporary that is gone after this statement, while sheets are
            // read further down. The in-memory book must therefore hold on to what it needs.
            auto book = fromData ? openWorkbookData(fixture(file), file)
                                 : openWorkbook(fixturePath(file));
            QVERIFY2(book.ok(), qPrintable(book.error()));
            // The kind is compared as int because the data column stores it that way.
            QCOMPARE(int((*book)->kind()), kind);
            QCOMPARE((*book)->sheetNames(), sheets);
            const auto table = (*book)->readSheet(sheet);
            QVERIFY2(table.ok(), qPrintable(table.error()));
            QCOMPARE(table->name, sheets.at(sheet));
            QCOMPARE(table->headings, headings);
            QCOMPARE(typedRows(table->rows), rows);
            // Reading again gives the same.
            QCOMPARE(typedRows((*book)->readSheet(sheet)->rows), rows);
        }
    }

    // Each body is a run of raw records that the test puts between kStart and kEnd. In the cell
    // records here the body begins with row, column and format index, two bytes each, then the
    // value.
    void streamReader_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("rows");
        // RK values: x 100 flag, and the top 30 bits of a double (1.5 = 3ff8...).
        QTest::newRow("rk forms") << hex("7e020a00 0000 0000 0000 0a000000"
                                         "7e020a00 0000 0100 0000 07000000"
                                         "7e020a00 0000 0200 0000 0000f83f")
                                  << QStringList { QStringLiteral("2"), QStringLiteral("0.01"),
                                         QStringLiteral("1.5") }
                                  << QStringList {};
        // Cells in any order, a record type we do not know skipped, gaps kept.
        QTest::newRow("order and gaps")
            << hex("04020900 0300 0100 0000 0100 62"
                   "99000200 ffff"
                   "04020900 0000 0000 0000 0100 61")
            << QStringList { QStringLiteral("a"), QStringLiteral("F2") }
            << QStringList { QStringLiteral("null|null"), QStringLiteral("null|null"),
                   QStringLiteral("null|QString:b") };
        // A blank record at row 5, column 3 carries a format and no value, so it adds nothing to
        // the extent of the table.
        QTest::newRow("empty cells only")
            << hex("01020600 0500 0300 1700") << QStringList() << QStringList();
    }
    void streamReader()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, rows);
        // The suffix is .xls, yet the kind must come out as WorksheetStream, while payees.xls with
        // the same suffix is Xls: the content decides. A bare stream has no sheet list, so its one
        // sheet takes the file name without the suffix.
        auto book = openWorkbookData(kStart + body + kEnd, QStringLiteral("导出.xls"));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QCOMPARE(int((*book)->kind()), int(WorkbookKind::WorksheetStream));
        QCOMPARE((*book)->sheetNames(), QStringList { QStringLiteral("导出") });
        const auto sheet = (*book)->readSheet(0);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->headings, headings);
        QCOMPARE(typedRows(sheet->rows), rows);
    }

    // Every malformed input is refused with a reason; none crashes or allocates without
    // bound.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<WorkbookLimits>("limits");
        QTest::addColumn<QString>("reason"); // how the error begins
        // Three different refusals: a recognised format that is broken, input that exceeds a
        // bound, and data not recognised at all. A row names the one it expects, so rewording
        // these prefixes in the reader breaks the rows.
        const QString damaged = QStringLiteral("工作簿已损坏：");
        const QString limit = QStringLiteral("超过限制：");
        const QString notWorkbook = QStringLiteral("不是可以读取的工作簿");
        const WorkbookLimits defaults;
        const QByteArray xls = fixture(QStringLiteral("payees.xls"));
        const QByteArray xlsx = fixture(QStringLiteral("openpyxl.xlsx"));
        const QByteArray stream
            = worksheetStream({ { QStringLiteral("名称"), 3 }, { 1.5, QVariant() } });
        // Without this, missing fixtures would make the cut-down rows below empty arrays, and
        // their failures would point at the reader instead of at the fixtures.
        QVERIFY(!xls.isEmpty() && !xlsx.isEmpty());

        QTest::newRow("text named xls")
            << QByteArray("名称,数量\n") << QStringLiteral("a.xls") << defaults << notWorkbook;
        QTest::newRow("empty file")
            << QByteArray() << QStringLiteral("a.xlsx") << defaults << notWorkbook;
        QTest::newRow("xls cut in half")
            << xls.left(xls.size() / 2) << QStringLiteral("a.xls") << defaults << damaged;
        // The first 512 bytes are the compound file header. They identify the format but leave
        // nothing behind it to read, so the answer is damage and not an unknown file.
        QTest::newRow("ole header only")
            << xls.left(512) << QStringLiteral("a.xls") << defaults << damaged;
        QTest::newRow("xlsx cut in half")
            << xlsx.left(xlsx.size() / 2) << QStringLiteral("a.xlsx") << defaults << damaged;
        QTest::newRow("zip magic and garbage") << QByteArray("PK\x03\x04garbage", 11)
                                               << QStringLiteral("a.xlsx") << defaults << damaged;
        QTest::newRow("stream without end")
            << stream.chopped(4) << QStringLiteral("a.xls") << defaults << damaged;
        // Four of the nine bytes are the end record; the other five come off the record before it,
        // whose stated length then runs past the data.
        QTest::newRow("stream cut inside a record")
            << stream.chopped(9) << QStringLiteral("a.xls") << defaults << damaged;
        // The length field says 0xffff, 65535 bytes, and two follow. The length has to be checked
        // against what is left before the body is used.
        QTest::newRow("record longer than the file")
            << kStart + hex("0402ffff 0000") << QStringLiteral("a.xls") << defaults << damaged;
        // Here the record length of 10 is true, but the text inside claims 0xc8, 200 characters,
        // with two bytes present. The inner length needs its own check.
        QTest::newRow("text longer than its record")
            << kStart + hex("04020a00 0000 0000 0000 c800 6161") + kEnd << QStringLiteral("a.xls")
            << defaults << damaged;
        // Six bytes hold row, column and format, leaving none for the eight-byte number.
        QTest::newRow("number record too short") << kStart + hex("03020600 0000 0000 0000") + kEnd
                                                 << QStringLiteral("a.xls") << defaults << damaged;
        QTest::newRow("stream column past the limit")
            << kStart + hex("7e020a00 0000 ffff 0000 06000000") + kEnd << QStringLiteral("a.xls")
            << defaults << limit;
        // Two stored cells, at row 0, column 0 and at row 65535, column 15, span 65536 x 16 =
        // 1048576 places. maxTableCells therefore has to bound the spanned grid and not just the
        // cells present.
        WorkbookLimits narrow;
        narrow.maxTableCells = 1000;
        QTest::newRow("stream far corner") << kStart
                + hex("7e020a00 0000 0000 0000 06000000 7e020a00 ffff 0f00 0000 06000000") + kEnd
                                           << QStringLiteral("a.xls") << narrow << limit;
        // FreeXL would allocate the claimed grid (over half a gigabyte) before reading.
        QTest::newRow("xls claiming 65536 x 256 cells")
            << fixture(QStringLiteral("big-dimensions.xls")) << QStringLiteral("a.xls") << defaults
            << limit;
        // An input fuzz_workbook found on which FreeXL frees a block twice and crashes.
        QTest::newRow("xls that crashes FreeXL") << fixture(QStringLiteral("freexl-crash.xls"))
                                                 << QStringLiteral("a.xls") << defaults << damaged;
        // One megabyte unpacked. The same bomb.xlsx is accepted under the default limits in
        // fitsJustInsideLimits, which shows that size is the reason for this refusal.
        WorkbookLimits small;
        small.maxUnpackedBytes = 1024 * 1024;
        QTest::newRow("zip bomb") << fixture(QStringLiteral("bomb.xlsx"))
                                  << QStringLiteral("a.xlsx") << small << limit;
        // The sizes stated in the archive cannot be relied on here, so the bound has to hold for
        // the bytes that really come out of unpacking.
        QTest::newRow("zip bomb, sizes claimed small")
            << fixture(QStringLiteral("bomb-lying.xlsx")) << QStringLiteral("a.xlsx") << small
            << limit;
        WorkbookLimits rows;
        rows.maxRows = 10000;
        QTest::newRow("one value at row 1000000")
            << fixture(QStringLiteral("far-row.xlsx")) << QStringLiteral("a.xlsx") << rows << limit;
        QTest::newRow("values in two far corners") << fixture(QStringLiteral("far-corner.xlsx"))
                                                   << QStringLiteral("a.xlsx") << defaults << limit;
        QTest::newRow("10 MB inline string") << fixture(QStringLiteral("huge-cell.xlsx"))
                                             << QStringLiteral("a.xlsx") << defaults << limit;
        QTest::newRow("10 MB shared string") << fixture(QStringLiteral("huge-shared.xlsx"))
                                             << QStringLiteral("a.xlsx") << defaults << limit;
        QTest::newRow("10 MB csv field")
            << QByteArray("a,b\n1,") + QByteArray(10 * 1024 * 1024, 'x') + "\n"
            << QStringLiteral("a.csv") << defaults << limit;
        QTest::newRow("csv quote not closed")
            << QByteArray("a,b\n\"1,2\n") << QStringLiteral("a.csv") << defaults << damaged;
        // 0xc3 opens a two-byte UTF-8 sequence and 0xfb cannot continue it. The text is refused
        // rather than read with replacement characters.
        QTest::newRow("csv not utf-8")
            << QByteArray("\xc3\xfb\xb3\xc6\n") << QStringLiteral("a.csv") << defaults << damaged;
        WorkbookLimits tiny;
        tiny.maxFileBytes = 1000;
        QTest::newRow("file over the limit") << xls << QStringLiteral("a.xls") << tiny << limit;
        WorkbookLimits oneSheet;
        oneSheet.maxSheets = 1;
        QTest::newRow("xls sheets over the limit")
            << xls << QStringLiteral("a.xls") << oneSheet << limit;
        QTest::newRow("xlsx sheets over the limit")
            << xlsx << QStringLiteral("a.xlsx") << oneSheet << limit;
        // The six named headings of openpyxl.xlsx already exceed five cells, so headings count as
        // cells too.
        WorkbookLimits cells;
        cells.maxCells = 5;
        QTest::newRow("xls cells over the limit")
            << xls << QStringLiteral("a.xls") << cells << limit;
        QTest::newRow("xlsx cells over the limit")
            << xlsx << QStringLiteral("a.xlsx") << cells << limit;
        WorkbookLimits chars;
        chars.maxCellChars = 3;
        QTest::newRow("stream cell over the limit")
            << worksheetStream({ { QStringLiteral("四个字符") } }) << QStringLiteral("a.xls")
            << chars << limit;
    }
    // readAll returns an empty string on success, which begins with none of the reasons, so an
    // input wrongly accepted fails here as well. Only the beginning is compared because details
    // may follow it.
    void malformed()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        QFETCH(WorkbookLimits, limits);
        QFETCH(QString, reason);
        const QString error = readAll(data, name, limits);
        QVERIFY2(error.startsWith(reason), qPrintable(error));
    }

    void fitsJustInsideLimits()
    {
        // The limits refuse what lies past them, not what reaches them.
        WorkbookLimits limits;
        // The data has two rows with the heading row included, two columns and four filled cells,
        // so these bounds are met exactly. A comparison that refuses equality would fail here.
        limits.maxRows = 2;
        limits.maxColumns = 2;
        limits.maxCells = 4;
        limits.maxTableCells = 4;
        // Both texts have two characters. The Chinese one takes more than two bytes when encoded,
        // so the limit has to count characters and not bytes.
        limits.maxCellChars = 2;
        const QByteArray data
            = worksheetStream({ { QStringLiteral("名称"), 1 }, { 2, QStringLiteral("ab") } });
        QCOMPARE(readAll(data, QStringLiteral("a.xls"), limits), QString());
        QVERIFY(
            readAll(fixture(QStringLiteral("bomb.xlsx")), QStringLiteral("a.xlsx"), {}).isEmpty());
    }

    void missingFile()
    {
        const auto book = openWorkbook(fixturePath(QStringLiteral("no-such.xls")));
        QVERIFY(!book.ok());
        QVERIFY2(book.error().startsWith(QStringLiteral("文件不存在")), qPrintable(book.error()));
    }

    void sheetOutOfRange()
    {
        // Both fixtures have two sheets, so 2 is the first index past the end. One file of each
        // kind is used because a bad index must give an error from either format.
        for (const char *file : { "payees.xls", "openpyxl.xlsx" }) {
            auto book = openWorkbook(fixturePath(QString::fromLatin1(file)));
            QVERIFY(book.ok());
            QVERIFY(!(*book)->readSheet(2).ok());
            QVERIFY(!(*book)->readSheet(-1).ok());
        }
    }

    void defaultHeadingCountsFromOne()
    {
        // Takes a column index from 0 and numbers from 1. Index 26 gives F27: the number goes on
        // in decimal and does not turn into spreadsheet column letters.
        QCOMPARE(defaultHeading(0), QStringLiteral("F1"));
        QCOMPARE(defaultHeading(2), QStringLiteral("F3"));
        QCOMPARE(defaultHeading(26), QStringLiteral("F27"));
    }

    // A cell's number format is what tells a date from a plain number, so a wrong answer here
    // would change the type of the value read.
    void dateFormats_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        QTest::newRow("ymd") << QStringLiteral("yyyy-mm-dd") << true;
        QTest::newRow("chinese") << QStringLiteral("yyyy\"年\"m\"月\"d\"日\"") << true;
        QTest::newRow("time") << QStringLiteral("h:mm:ss AM/PM") << true;
        // Brackets cannot simply be skipped: [h] is a time code, while [Red] and [$-804] below are
        // not, although Red contains a d.
        QTest::newRow("elapsed hours") << QStringLiteral("[h]:mm") << true;
        QTest::newRow("general") << QStringLiteral("General") << false;
        QTest::newRow("money") << QStringLiteral("#,##0.00_);[Red](#,##0.00)") << false;
        // Quoted text is literal, so the d and y of days do not count, and in the next row the
        // backslash does the same for a single letter.
        QTest::newRow("quoted letters") << QStringLiteral("0.00\" days\"") << false;
        QTest::newRow("escaped letter") << QStringLiteral("0\\d") << false;
        QTest::newRow("locale bracket") << QStringLiteral("[$-804]0.00") << false;
        QTest::newRow("scientific") << QStringLiteral("0.00E+00") << false;
    }
    void dateFormats()
    {
        QFETCH(QString, code);
        QFETCH(bool, date);
        QCOMPARE(XlsxReader::isDateFormat(code), date);
    }
};

// Runs under a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
