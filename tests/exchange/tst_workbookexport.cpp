/*
 * Checks the export from single cell values up to the file that the operator gets. cellKinds tests
 * the choice of cell type alone, queryStream compares an exported query byte for byte with a
 * stream built by the local Stream class, and fileAndMessages goes through the save dialog and
 * reads the result back. The remaining tests cover a write that fails and the sheet name.
 * Recording dialogs and messages take the operator's place, so the answers must be queued before
 * the export runs.
 */
#include "common/codec/gbk.h"
#include "common/workbook/workbookreader.h"
#include "exchange/workbookexport.h"
#include "tests/exchange/exchangefixture.h"

#include <QDate>
#include <QFile>
#include <QtEndian>

using namespace kvx;

namespace {

// The record stream built by hand from its record layout, for comparing bytes.
class Stream
{
public:
    // The opening record is written here and the closing one only by end(), so cells must be added
    // in between and in the order the export writes them.
    Stream() { record(0x0809, QByteArray::fromHex("0000100000000000")); }
    void text(int row, int col, const QString &s)
    {
        // This local hides the member of the same name; record() appends to the member. The length
        // counts GBK bytes and not characters: 名称 takes 4 bytes, which makes 6 + 2 + 4 = 12 bytes
        // of record data.
        const QByteArray bytes = gbk::encode(s);
        record(0x0204, cell(row, col, 0) + u16(int(bytes.size())) + bytes);
    }
    void integer(int row, int col, qint32 v)
    {
        QByteArray b(4, '\0');
        // The value sits above two low bits that are set to 2: 3 becomes 3 * 4 + 2 = 14, stored as
        // 0e 00 00 00. The multiplication leaves room for 30-bit values only.
        qToLittleEndian<qint32>(v * 4 + 2, b.data());
        record(0x027E, cell(row, col, 0) + b);
    }
    void number(int row, int col, double v)
    {
        QByteArray b(8, '\0');
        qToLittleEndian<double>(v, b.data());
        record(0x0203, cell(row, col, 0) + b);
    }
    // An empty cell has no data after the cell head, and its format field differs from the 0 used
    // by the other kinds.
    void empty(int row, int col) { record(0x0201, cell(row, col, 0x17)); }
    // Returns a copy with the closing record added (type 0x0A, length 0) and leaves the stream
    // itself open.
    QByteArray end() const { return bytes + QByteArray::fromHex("0a000000"); }

private:
    static QByteArray u16(int v)
    {
        // Low byte first. The cast keeps 16 bits, so rows, columns and lengths must stay below
        // 65536.
        QByteArray b(2, '\0');
        qToLittleEndian<quint16>(quint16(v), b.data());
        return b;
    }
    // The six bytes that begin each cell record: row, column and format.
    static QByteArray cell(int row, int col, int format)
    {
        return u16(row) + u16(col) + u16(format);
    }
    void record(int type, const QByteArray &data)
    {
        // The length covers the data only, not the four bytes of type and length before it.
        bytes += u16(type) + u16(int(data.size())) + data;
    }
    QByteArray bytes;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, which then fails the comparison with the
    // expected stream.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestWorkbookExport : public QObject
{
    Q_OBJECT

    test::ExchangeFixture f;

private slots:
    // A field's type decides the cell; a value its column type cannot hold stays text.
    void cellKinds_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<QVariant>("expected");
        // With no known field type, the type of the value itself decides the cell.
        const int none = QMetaType::UnknownType;
        // A null stays null even in a number field and does not turn into 0.
        QTest::newRow("null") << QVariant() << int(QMetaType::Int) << QVariant();
        // Text that reads as a whole number becomes a qlonglong in an integer field.
        QTest::newRow("int field")
            << QVariant(QStringLiteral("12")) << int(QMetaType::Int) << QVariant(qlonglong(12));
        QTest::newRow("text in int field")
            << QVariant(QStringLiteral("12号")) << int(QMetaType::Int)
            << QVariant(QStringLiteral("12号"));
        QTest::newRow("double field") << QVariant(2.5) << int(QMetaType::Double) << QVariant(2.5);
        // The field type wins over the value: 7 in a text field is written as the text "7".
        QTest::newRow("number in text field")
            << QVariant(qlonglong(7)) << int(QMetaType::QString) << QVariant(QStringLiteral("7"));
        QTest::newRow("value type: integer")
            << QVariant(qlonglong(7)) << none << QVariant(qlonglong(7));
        QTest::newRow("value type: double") << QVariant(0.25) << none << QVariant(0.25);
        QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << none
                              << QVariant(QStringLiteral("2024-03-05"));
    }
    void cellKinds()
    {
        QFETCH(QVariant, value);
        QFETCH(int, fieldType);
        QFETCH(QVariant, expected);
        const QVariant got = ExportCellValue(value, QMetaType(fieldType));
        // QVariant compares numbers across types, so an int 7 equals a qlonglong 7; the type needs
        // a check of its own.
        QCOMPARE(got.metaType(), expected.metaType());
        QCOMPARE(got, expected);
    }

    void queryStream_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // A query of a text, an integer and a float field with a null gives the heading
    // cells, then per record a text, an integer and a number cell, an empty cell for
    // the null; the query stays where it was.
    void queryStream()
    {
        KVX_EXCHANGE_FIXTURE(f);
        const db::Dialect &d = f.conn().dialect();
        const QList<db::ColumnDef> columns
            = { db::ColumnDef::of(QStringLiteral("名称"), db::ColumnType::Text, 20),
                  db::ColumnDef::of(QStringLiteral("数量"), db::ColumnType::Integer),
                  db::ColumnDef::of(QStringLiteral("金额"), db::ColumnType::Number) };
        QVERIFY(f.exec(d.createTableSql(QStringLiteral("货品"), columns)));
        // The placeholders follow the column order of the table just created, as the statement
        // names no columns.
        QVERIFY(f.exec(
            QStringLiteral("insert into %1 values (?,?,?)").arg(f.id(QStringLiteral("货品"))),
            { QStringLiteral("螺丝"), 3, 2.5 }));
        QVERIFY(f.exec(
            QStringLiteral("insert into %1 values (?,?,?)").arg(f.id(QStringLiteral("货品"))),
            { QStringLiteral("垫片"), QVariant(), -1.0 }));
        QSqlQuery q;
        // Descending by name puts 螺丝 before 垫片, the order in which the expected stream is built.
        QVERIFY(!f.conn()
                     .query(q,
                         QStringLiteral("select * from %1 order by %2")
                                 .arg(f.id(QStringLiteral("货品")), f.id(QStringLiteral("名称")))
                             + QStringLiteral(" desc"))
                     .isError());
        // The query already stands on its first record when the export starts. That record must
        // still be written, and the position must be back at 0 afterwards.
        QVERIFY(q.next());
        const QString path = f.home->filePath(QStringLiteral("货品.xls"));
        const auto done = WriteQuery(q, path);
        QVERIFY2(done.ok(), qPrintable(done.error()));
        QCOMPARE(q.at(), 0);
        QCOMPARE(q.value(0).toString(), QStringLiteral("螺丝"));

        Stream s;
        s.text(0, 0, QStringLiteral("名称"));
        s.text(0, 1, QStringLiteral("数量"));
        s.text(0, 2, QStringLiteral("金额"));
        s.text(1, 0, QStringLiteral("螺丝"));
        s.integer(1, 1, 3);
        s.number(1, 2, 2.5);
        s.text(2, 0, QStringLiteral("垫片"));
        // The null quantity still gets a record of its own instead of being left out.
        s.empty(2, 1);
        s.number(2, 2, -1.0);
        // Hex text makes a difference readable in the test log.
        QCOMPARE(readAll(path).toHex(), s.end().toHex());
    }

    void fileAndMessages_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cut");
        // cut is the number of cells shortened: the 300-character text does not fit an xls cell,
        // while xlsx and csv keep it whole.
        QTest::newRow("xls") << db::Engine::SQLite << QStringLiteral("网点.xls") << 1;
        QTest::newRow("xlsx") << db::Engine::SQLite << QStringLiteral("网点.xlsx") << 0;
        QTest::newRow("csv") << db::Engine::SQLite << QStringLiteral("网点.csv") << 0;
        // A name without a suffix is written as xls, so the same cell is cut.
        QTest::newRow("no suffix: xls") << db::Engine::SQLite << QStringLiteral("网点") << 1;
    }
    // The save dialog's name decides the format; the operator is told the path, and
    // how many cells were cut when a text was longer than its cell holds.
    void fileAndMessages()
    {
        QFETCH(QString, name);
        QFETCH(int, cut);
        KVX_EXCHANGE_FIXTURE(f);
        RecordingFileDialogs dialogs;
        f.session->setFileDialogs(&dialogs);
        const QString chosen = f.session->paths().excelDir() + u'/' + name;
        // The recorder hands out this queued answer instead of opening a dialog.
        dialogs.answers.enqueue(chosen);
        // The export does not create folders, as failedWriteLeavesNothing shows, so the target
        // folder has to exist first.
        QDir().mkpath(f.session->paths().excelDir());
        const QString longText(300, u'长');
        const ExportSource source
            = ExportSource::fromRows({ QStringLiteral("网点"), QStringLiteral("行号") },
                { { QStringLiteral("城东支行"), qlonglong(102) }, { longText, qlonglong(205) } });
        QVERIFY(ExportWithDialog(*f.session, source, SheetNaming::BaseName));
        // A list with one entry also proves that the dialog was opened just once.
        QCOMPARE(dialogs.folders, QStringList { f.session->paths().excelDir() });
        QCOMPARE(dialogs.filters, QStringList { ExportFileFilter() });

        // The chosen name may lack a suffix, so the path reported and read back is the one
        // ExportPathFor gives.
        const QString path = ExportPathFor(chosen);
        QList<RecordingMessages::Shown> expected = { { QStringLiteral("导出成功!"),
            QStringLiteral("当前数据记录已经成功导出到EXCEL文件,文件名为:") + path,
            MessageIcon::Information } };
        // The lists are compared in order: success is reported first and the warning about cut
        // cells after it.
        if (cut)
            expected.append(
                { QStringLiteral("警告"), TruncatedCellsText(cut), MessageIcon::Warning });
        QCOMPARE(f.messages.shown, expected);

        // The file reads back with the heading row and both rows.
        auto book = workbook::openWorkbook(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        const auto sheet = (*book)->readSheet(0);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->headings, (QStringList { QStringLiteral("网点"), QStringLiteral("行号") }));
        QCOMPARE(sheet->rows.size(), 2);
        QCOMPARE(sheet->rows[0][0].toString(), QStringLiteral("城东支行"));
        // rows leaves out the heading, so index 1 is the second data row, the one with the long
        // text and 205.
        QCOMPARE(sheet->rows[1][1].toLongLong(), 205);
        // The limit counts characters: 300 become 255 in xls, although each takes two bytes in
        // GBK.
        QCOMPARE(sheet->rows[1][0].toString().size(), cut ? 255 : 300);
    }

    void failedWriteLeavesNothing_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::newRow("sqlite") << db::Engine::SQLite;
    }
    // A folder that cannot be written gives an error and no success message.
    void failedWriteLeavesNothing()
    {
        KVX_EXCHANGE_FIXTURE(f);
        // Neither none nor deeper exists, so the file cannot be created.
        const QString path = f.home->filePath(QStringLiteral("none/deeper/网点.xls"));
        QVERIFY(!ExportToFile(f.messages, path,
            ExportSource::fromRows({ QStringLiteral("网点") }, { { QStringLiteral("城东") } }),
            SheetNaming::BaseName));
        // Exactly one message, the error; a success or cut-cell message on top would make two.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].icon, MessageIcon::Error);
        QVERIFY(!QFile::exists(path));
    }

    void sheetNames_data()
    {
        QTest::addColumn<int>("naming");
        QTest::addColumn<QString>("expected");
        // Only the last suffix is removed, so the dot inside 客户.备份 stays.
        QTest::newRow("master data") << int(SheetNaming::BaseName) << QStringLiteral("客户.备份");
        QTest::newRow("printed bills")
            << int(SheetNaming::FileName) << QStringLiteral("客户.备份.xlsx");
    }
    void sheetNames()
    {
        QFETCH(int, naming);
        QFETCH(QString, expected);
        // The name is worked out from the path text alone; no such file has to exist.
        QCOMPARE(ExportSheetName(QStringLiteral("/tmp/x/客户.备份.xlsx"), SheetNaming(naming)),
            expected);
    }
};

QTEST_MAIN(TestWorkbookExport)
#include "tst_workbookexport.moc"
