/*
 * Checks the workbook writer from both ends. The stream tests compare worksheetStream with bytes
 * written out by hand, so a mistake shared by writer and reader cannot hide there. The file tests
 * add rows to a WorkbookWriter in a temporary folder, call finish(), and read the result back
 * through openWorkbook or as raw bytes. typedRows puts the type of a value into the compared text,
 * which pins down what a format keeps. The failure tests compare the folder before and after a
 * write.
 */
#include "common/codec/gbk.h"
#include "common/workbook/workbookreader.h"
#include "common/workbook/workbookwriter.h"
#include "typedrows.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace kvx;
using namespace kvx::workbook;
using namespace workbooktest;

namespace {

// (record type, row, column) of every record of a stream after the start record, read
// by hand so the check does not lean on the reader under test.
QStringList cellPositions(const QByteArray &stream)
{
    QStringList out;
    qsizetype pos = 12;
    while (pos + 4 <= stream.size()) {
        const auto u16 = [&](qsizetype at) {
            // Low byte first. The quint8 cast matters where char is signed: 0xff would otherwise
            // widen to -1 and set all the high bits.
            return int(quint8(stream.at(at))) | (int(quint8(stream.at(at + 1))) << 8);
        };
        const int type = u16(pos);
        const int length = u16(pos + 2);
        if (type == 0x000A)
            break;
        out << QStringLiteral("%1@%2,%3")
                   .arg(type, 4, 16, QLatin1Char('0'))
                   .arg(u16(pos + 4))
                   .arg(u16(pos + 6));
        // The length field counts the content without the header, hence the extra 4: an integer
        // cell with length 10 moves pos by 14.
        pos += 4 + length;
    }
    return out;
}

// Hidden files are listed too, so a temporary file left by the writer shows up even if its name
// starts with a dot. Folders are left out.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestWorkbookWriter : public QObject
{
    Q_OBJECT
private slots:
    // Numbers are stored low byte first. The first heading has length 0x0c = 12: row, column, a
    // zero word and the text length take 8 bytes, the GBK text 4. The 3 is stored as 3 x 4 + 2 =
    // 14 = 0x0e and 1.5 as an 8-byte double. The null gets a 0x0201 record of its own, so its
    // place in the row is still written.
    void streamBytes_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<QByteArray>("expected"); // without the start and end records
        const QString name = QStringLiteral("名称");
        // 名称 数量 金额 in GBK: c3fb b3c6 / cafd c1bf / bdf0 b6ee.
        QTest::newRow("headings, a record and a null")
            << QList<QVariantList> { { name, QStringLiteral("数量"), QStringLiteral("金额") },
                   { QStringLiteral("张三"), 3, 1.5 }, { QStringLiteral("李四"), 5, QVariant() } }
            << hex("04020c00 0000 0000 0000 0400 c3fbb3c6"
                   "04020c00 0000 0100 0000 0400 cafdc1bf"
                   "04020c00 0000 0200 0000 0400 bdf0b6ee"
                   "04020c00 0100 0000 0000 0400 d5c5c8fd"
                   "7e020a00 0100 0100 0000 0e000000"
                   "03020e00 0100 0200 0000 000000000000f83f"
                   "04020c00 0200 0000 0000 0400 c0eecbc4"
                   "7e020a00 0200 0100 0000 16000000"
                   "01020600 0200 0200 1700");
        // value x 4 + 2 holds -2^29 .. 2^29-1; beyond that a number cell, never wrapped.
        QTest::newRow("integer range")
            << QList<QVariantList> { { 536870911, 536870912, -536870912, qlonglong(-536870913) } }
            << hex("7e020a00 0000 0000 0000 feffff7f"
                   "03020e00 0000 0100 0000 000000000000c041"
                   "7e020a00 0000 0200 0000 02000080"
                   "03020e00 0000 0300 0000 000080000000c0c1");
        // 2^64 - 1 has no exact double and rounds to 2^64, which is 0x43F0000000000000. true
        // counts as the integer 1, so it becomes 1 x 4 + 2 = 6.
        QTest::newRow("unsigned past qint64 and bool")
            << QList<QVariantList> { { std::numeric_limits<qulonglong>::max(), true } }
            << hex("03020e00 0000 0000 0000 000000000000f043"
                   "7e020a00 0000 0100 0000 06000000");
        // The stream stores a date as text: 10 characters, so the content length is 8 + 10 = 0x12.
        QTest::newRow("float and date")
            << QList<QVariantList> { { QVariant(float(0.5)), QDate(2008, 8, 8) } }
            << hex("03020e00 0000 0000 0000 000000000000e03f"
                   "04021200 0000 0100 0000 0a00 323030382d30382d3038");
        // An empty row writes no record but still uses up row 0, so the next cell is in row 1. A
        // null QString gives a text cell of length 0, not the 0x0201 record of an empty QVariant.
        QTest::newRow("empty row")
            << QList<QVariantList> { {}, { QString() } } << hex("04020800 0100 0000 0000 0000");
    }
    void streamBytes()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QByteArray, expected);
        WriteReport report;
        const QByteArray stream = worksheetStream(rows, &report);
        QCOMPARE(stream.left(12), hex("0908 0800 0000 1000 0000 0000"));
        QCOMPARE(stream.right(4), hex("0a000000"));
        QCOMPARE(stream.mid(12, stream.size() - 16).toHex(' '), expected.toHex(' '));
        QCOMPARE(report.rows, rows.size());
        QCOMPARE(report.truncatedCells, 0);
    }

    // Eight values fill columns 0 to 7 and the next record starts again at column 0, one row down.
    // The expected list has 24 entries, from 0204@0,0 for a text heading to 027e@2,7 for an
    // integer.
    void eightFieldsWrapAfterColumnSeven()
    {
        QVariantList headings;
        QVariantList record;
        for (int i = 0; i < 8; ++i) {
            headings << QStringLiteral("f%1").arg(i);
            record << i;
        }
        const QStringList positions = cellPositions(worksheetStream({ headings, record, record }));
        QStringList expected;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 8; ++c)
                expected
                    << QStringLiteral("%1@%2,%3").arg(r == 0 ? u"0204" : u"027e").arg(r).arg(c);
        QCOMPARE(positions, expected);
    }

    // A text cell holds 255 characters; the cut never splits a character.
    void longTextIsCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("truncated");
        const QString a254(254, u'a');
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // The limit counts characters and not bytes: 255 of these take 510 bytes in GBK and are
        // still kept whole.
        QTest::newRow("255 Chinese fit") << QString(255, u'票') << QString(255, u'票') << 0;
        QTest::newRow("300 Chinese") << QString(300, u'票') << QString(255, u'票') << 1;
        QTest::newRow("mixed, cut after 255")
            << a254 + QStringLiteral("金额") << a254 + QStringLiteral("金") << 1;
        // The emoji is two UTF-16 units, so the text has 256 and a plain cut at 255 would keep
        // half a pair. The whole pair goes instead, and 254 characters stay.
        QTest::newRow("surrogate pair at the boundary") << a254 + emoji << a254 << 1;
    }
    void longTextIsCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(int, truncated);
        WriteReport report;
        const QByteArray stream = worksheetStream({ { text } }, &report);
        QCOMPARE(report.truncatedCells, truncated);
        const QByteArray bytes = gbk::encode(kept);
        QByteArray expected = hex("0402");
        // The content length is the 8 bytes before the text plus the GBK bytes. For 255 Chinese
        // characters that is 518 = 0x0206, written as 06 02, so the high byte matters too.
        expected += char((bytes.size() + 8) & 0xff);
        expected += char((bytes.size() + 8) >> 8);
        expected += hex("0000 0000 0000");
        expected += char(bytes.size() & 0xff);
        expected += char(bytes.size() >> 8);
        expected += bytes;
        QCOMPARE(stream.mid(12, stream.size() - 16), expected);
        // The file writer counts the same cells.
        QTemporaryDir dir;
        WorkbookWriter w(dir.filePath(QStringLiteral("t.xls")), WorkbookFormat::WorksheetStream);
        w.addRow({ text });
        const auto done = w.finish();
        QVERIFY2(done.ok(), qPrintable(done.error()));
        QCOMPARE(done->truncatedCells, truncated);
    }

    // The suffix decides without regard to case; a name without one gets the worksheet stream.
    void formatFor_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        QTest::newRow("xls") << QStringLiteral("/a/b.xls") << int(WorkbookFormat::WorksheetStream);
        QTest::newRow("XLSX") << QStringLiteral("b.XLSX") << int(WorkbookFormat::Xlsx);
        QTest::newRow("csv") << QStringLiteral("列表.csv") << int(WorkbookFormat::Csv);
        QTest::newRow("none") << QStringLiteral("b") << int(WorkbookFormat::WorksheetStream);
    }
    void formatFor()
    {
        QFETCH(QString, path);
        QFETCH(int, format);
        QCOMPARE(int(WorkbookWriter::formatFor(path)), format);
    }

    // Written by the writer, read by the reader of its kind: what each format keeps.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("rows");
        // The fourth heading is written as a null; the reader names that column F4 after its
        // position.
        const QStringList headings { QStringLiteral("名称"), QStringLiteral("数量"),
            QStringLiteral("金额"), QStringLiteral("F4"), QStringLiteral("日期") };
        // The stream gives whole numbers back as qlonglong and the date as text. The last row was
        // written with one cell and is filled up with nulls to five.
        QTest::newRow("stream")
            << QStringLiteral("列表.xls") << int(WorkbookKind::WorksheetStream) << headings
            << QStringList { QStringLiteral("QString:张三,\"引号\"|qlonglong:3|double:1234.5|null|"
                                            "QString:2008-08-08"),
                   QStringLiteral("null|qlonglong:-7|double:1e+10|QString:末|null"),
                   QStringLiteral("null|null|null|null|null"),
                   QStringLiteral("QString:x|null|null|null|null") };
        // Xlsx keeps dates and date-times as such, but its numbers come back as doubles, the 3
        // included.
        QTest::newRow("xlsx") << QStringLiteral("列表.xlsx") << int(WorkbookKind::Xlsx) << headings
                              << QStringList { QStringLiteral(
                                                   "QString:张三,\"引号\"|double:3|double:1234.5|"
                                                   "null|date:2008-08-08"),
                                     QStringLiteral("null|double:-7|double:1e+10|QString:末|"
                                                    "datetime:2024-02-29T13:45:10"),
                                     QStringLiteral("null|null|null|null|null"),
                                     QStringLiteral("QString:x|null|null|null|null") };
        // Csv has no types: whatever is not empty returns as text.
        QTest::newRow("csv") << QStringLiteral("列表.csv") << int(WorkbookKind::Csv) << headings
                             << QStringList { QStringLiteral(
                                                  "QString:张三,\"引号\"|QString:3|QString:1234.5|"
                                                  "null|QString:2008-08-08"),
                                    QStringLiteral("null|QString:-7|QString:1e+10|QString:末|"
                                                   "QString:2024-02-29 13:45:10"),
                                    QStringLiteral("null|null|null|null|null"),
                                    QStringLiteral("QString:x|null|null|null|null") };
    }
    void roundTrip()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        // The stream case writes a null where the others write the date-time, which is why its
        // second expected row ends with null.
        const bool stream = kind == int(WorkbookKind::WorksheetStream);
        {
            // The inner block ends the writer's life before the folder is listed, so the check
            // sees the state it leaves behind.
            WorkbookWriter w(path, WorkbookWriter::formatFor(path), QStringLiteral("付款"));
            w.addRow({ QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("金额"),
                QVariant(), QStringLiteral("日期") });
            w.addRow({ QStringLiteral("张三,\"引号\""), 3, 1234.5, QVariant(), QDate(2008, 8, 8) });
            w.addRow({ QVariant(), qlonglong(-7), 1e10, QStringLiteral("末"),
                stream ? QVariant() : QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))) });
            w.addRow({ QVariant(), QVariant(), QVariant(), QVariant(), QVariant() });
            w.addRow({ QStringLiteral("x") });
            const auto done = w.finish();
            QVERIFY2(done.ok(), qPrintable(done.error()));
            QCOMPARE(done->rows, 5);
        }
        QCOMPARE(filesIn(dir.path()), QStringList { file });
        auto book = openWorkbook(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QCOMPARE(int((*book)->kind()), kind);
        // The sheet name given to the writer comes back from xlsx alone; for the other two kinds
        // the reader gives the file name without its suffix.
        const QString sheetName
            = kind == int(WorkbookKind::Xlsx) ? QStringLiteral("付款") : QStringLiteral("列表");
        QCOMPARE((*book)->sheetNames(), QStringList { sheetName });
        const auto sheet = (*book)->readSheet(0);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->name, sheetName);
        QCOMPARE(sheet->headings, headings);
        QCOMPARE(typedRows(sheet->rows), rows);
    }

    // A comma, a quote or a line break puts the field in quotes, and a quote inside is doubled. A
    // null between other fields is left empty, but a row of one null is written as a pair of
    // quotes, so its line is not blank.
    void csvHasBomAndQuotes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.csv"));
        WorkbookWriter w(path, WorkbookFormat::Csv);
        w.addRow({ QStringLiteral("a,b"), QStringLiteral("say \"hi\""),
            QStringLiteral("two\nlines"), QVariant(), 2.5, true });
        w.addRow({ QVariant() });
        QVERIFY(w.finish().ok());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(),
            QByteArray(
                "\xEF\xBB\xBF\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",,2.5,TRUE\r\n\"\"\r\n"));
    }

    // Each character that Excel forbids becomes an underscore, the name is cut to 31 characters,
    // and an empty or reserved name falls back to Sheet1. The reserved word is in lower case here,
    // so its case does not matter.
    void xlsxSheetNameIsCleaned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("收款人") << QStringLiteral("收款人");
        QTest::newRow("forbidden characters")
            << QStringLiteral("a/b\\c:d*e?f[g]") << QStringLiteral("a_b_c_d_e_f_g_");
        QTest::newRow("apostrophes at the ends") << QStringLiteral("'x'") << QStringLiteral("x");
        QTest::newRow("long") << QString(40, u'表') << QString(31, u'表');
        QTest::newRow("empty") << QString() << QStringLiteral("Sheet1");
        QTest::newRow("reserved") << QStringLiteral("history") << QStringLiteral("Sheet1");
    }
    void xlsxSheetNameIsCleaned()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xlsx"));
        WorkbookWriter w(path, WorkbookFormat::Xlsx, name);
        w.addRow({ 1 });
        const auto done = w.finish();
        QVERIFY2(done.ok(), qPrintable(done.error()));
        auto book = openWorkbook(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QCOMPARE((*book)->sheetNames(), QStringList { expected });
    }

    // A failed write leaves nothing under the name (an older file stays as it was) and no
    // temporary file beside it.
    void failureLeavesNoFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("how");
        for (const char *file : { "t.xls", "t.xlsx", "t.csv" }) {
            const QString f = QString::fromLatin1(file);
            QTest::newRow(qPrintable(f + QStringLiteral(" no folder")))
                << f << QStringLiteral("no folder");
            QTest::newRow(qPrintable(f + QStringLiteral(" target is a folder")))
                << f << QStringLiteral("folder");
            QTest::newRow(qPrintable(f + QStringLiteral(" never finished")))
                << f << QStringLiteral("unfinished");
        }
        // One row comes from the test's first addRow and 65536 from its loop, 65537 in all. The
        // last would have number 65536, one more than the 16-bit row field can hold.
        QTest::newRow("t.xls too many rows") << QStringLiteral("t.xls") << QStringLiteral("rows");
    }
    void failureLeavesNoFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, how);
        QTemporaryDir dir;
        QString path = dir.filePath(file);
        const QByteArray old("old contents");
        if (how == u"no folder") {
            path = dir.filePath(QStringLiteral("missing/") + file);
        } else if (how == u"folder") {
            // A folder takes the target's name. filesIn does not list folders, so isDir checks it
            // at the end.
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const QStringList before = filesIn(dir.path());
        {
            // For the unfinished case the end of this block is the test: the writer is destroyed
            // without finish() and has to leave the old file alone.
            WorkbookWriter w(path, WorkbookWriter::formatFor(path), QStringLiteral("s"));
            w.addRow({ QStringLiteral("名称"), 1 });
            if (how == u"rows") {
                for (int i = 0; i < 65536; ++i)
                    w.addRow({ i });
            }
            if (how != u"unfinished") {
                const auto done = w.finish();
                QVERIFY(!done.ok());
                QVERIFY(!done.error().isEmpty());
            }
        }
        QCOMPARE(filesIn(dir.path()), before);
        if (how == u"folder") {
            QVERIFY(QFileInfo(path).isDir());
        } else if (how != u"no folder") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), old);
        }
    }
};

// No window is opened, so a QCoreApplication is enough. The .moc include is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWorkbookWriter)
#include "tst_workbookwriter.moc"
