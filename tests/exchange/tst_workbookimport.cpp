/*
 * Exercises the workbook import from opening a file to the rows in the database. The import goes
 * through fixed stages: open reads the book, fillMapping fills tb_impexcel with the target
 * columns, setSource picks a heading for a target, openSheet selects the sheet and importRows
 * inserts the rows. Most tests take a ready import from opened() and then check the table through
 * the fixture. The failure tests put the fault after good rows, so that a partial import would be
 * seen.
 */
#include "exchange/workbookexport.h"
#include "exchange/workbookimport.h"
#include "tests/exchange/exchangefixture.h"

#include <QFile>

using namespace kvx;

namespace {

const QString kPoint = QStringLiteral("网点");
const QString kCode = QStringLiteral("行号");
const QString kNote = QStringLiteral("备注");
// The account set column. createTable does not add it by name, yet the table has it, and it is
// filled through ImportOptions rather than the mapping.
const QString kSet = QStringLiteral("帐套编号");

// The headings differ from the table's column names, so a source has to be chosen for each target.
// The second column mixes an integer, a double and a text, and the third has a null, to cover the
// conversions to text.
const QList<QVariantList> kBranches = {
    { QStringLiteral("名称"), QStringLiteral("联行号"), QStringLiteral("说明") },
    { QStringLiteral("城东支行"), qlonglong(102), QStringLiteral("甲") },
    { QStringLiteral("城西支行"), 205.0, QVariant() },
    { QStringLiteral("南山分理处"), QStringLiteral("310"), QStringLiteral("丙") },
};

} // namespace

class TestWorkbookImport : public QObject
{
    Q_OBJECT

    test::ExchangeFixture f;

    // The import of the fixture table over the book's first sheet, mapping ready.
    std::unique_ptr<WorkbookImport> opened(const QString &path)
    {
        // The order is open, fillMapping, openSheet. Failures are only warned about and the object
        // is returned regardless, so the test fails at its next check on it.
        auto imp = std::make_unique<WorkbookImport>(*f.session, test::ExchangeFixture::table());
        if (const Status s = imp->open(path); !s)
            qWarning("open: %s", qPrintable(s.error()));
        if (const db::DbError e = imp->fillMapping(); e.isError())
            qWarning("mapping: %s", qPrintable(e.text()));
        if (const Status s = imp->openSheet(0); !s)
            qWarning("sheet: %s", qPrintable(s.error()));
        return imp;
    }

private slots:
    void mapping_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // tb_impexcel is refilled with every column but those never mapped, in table
    // order, and keeps the sources chosen.
    void mapping()
    {
        KVX_EXCHANGE_FIXTURE(f);
        // A leftover row from an earlier import. It must be gone after fillMapping, which the
        // exact comparison below proves.
        QVERIFY(f.exec(
            QStringLiteral("insert into %1 values (?,?)").arg(f.id(QStringLiteral("tb_impexcel"))),
            { QStringLiteral("旧的"), QStringLiteral("F1") }));
        auto imp = opened(f.writeBook(QStringLiteral("b.xlsx"), kBranches));
        QVERIFY(imp->setSource(kCode, QStringLiteral("联行号")).kind() == db::DbErrorKind::None);
        const auto map = imp->mapping();
        QVERIFY(map.ok());
        // Targets without a chosen source are listed too, with an empty source.
        QCOMPARE(map.value,
            (QList<ImportMappingRow> { { kPoint, QString() }, { kCode, QStringLiteral("联行号") },
                { kNote, QString() } }));
        for (const QString &never :
            { QStringLiteral("ID"), QStringLiteral("id"), kSet, QStringLiteral("StateIdx"),
                QStringLiteral("Reasons"), QStringLiteral("Ext1"), QStringLiteral("Ext2") })
            QVERIFY(WorkbookImport::isNeverMapped(never));
        // The names are compared with their case: ID and id are both excluded, Id is not.
        QVERIFY(!WorkbookImport::isNeverMapped(QStringLiteral("Id")));
    }

    void importsMappedColumns_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("book");
        // Each file format runs on both engines, six data rows in all.
        for (const char *name : { "b.xls", "b.xlsx", "b.csv" }) {
            QTest::newRow((QByteArray("sqlite/") + name).constData())
                << db::Engine::SQLite << QString::fromLatin1(name);
            QTest::newRow((QByteArray("postgresql/") + name).constData())
                << db::Engine::PostgreSQL << QString::fromLatin1(name);
        }
    }
    // Only the second and third targets have a source: the first gets '' (not null), a
    // null cell an empty text, numbers their plain text; the account set goes to the
    // rows imported.
    void importsMappedColumns()
    {
        QFETCH(QString, book);
        KVX_EXCHANGE_FIXTURE(f);
        auto imp = opened(f.writeBook(book, kBranches));
        QVERIFY(!imp->setSource(kCode, QStringLiteral("联行号")).isError());
        QVERIFY(!imp->setSource(kNote, QStringLiteral("说明")).isError());
        ImportOptions options;
        // A column and the value it gets on the rows just imported, here account set 1.
        options.afterInsert.append({ kSet, 1 });
        const auto done = imp->importRows(options);
        QVERIFY2(done.ok(), qPrintable(done.error()));
        QCOMPARE(done->count(), 3);
        // column() shows a null as "<null>", so empty texts here prove that '' was stored.
        QCOMPARE(f.column(kPoint), (QStringList { QString(), QString(), QString() }));
        // The double 205.0 arrives as 205, without a decimal part.
        QCOMPARE(f.column(kCode),
            (QStringList { QStringLiteral("102"), QStringLiteral("205"), QStringLiteral("310") }));
        QCOMPARE(f.column(kNote),
            (QStringList { QStringLiteral("甲"), QString(), QStringLiteral("丙") }));
        QCOMPARE(f.column(kSet),
            (QStringList { QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1") }));
        // The ids are returned in sheet order, which here is also ascending ID order.
        QCOMPARE(f.column(QStringLiteral("ID")),
            (QStringList { QString::number(done->ids[0]), QString::number(done->ids[1]),
                QString::number(done->ids[2]) }));
    }

    void failingRowImportsNothing_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QVariant>("badValue");
        QTest::addColumn<bool>("asNumber");
        QTest::addColumn<QString>("reason");
        for (db::Engine e : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const QByteArray tag = e == db::Engine::SQLite ? "sqlite/" : "postgresql/";
            // 31 characters are one more than the column's 30. The bad value is the fourth entry
            // of rows and the heading is row 1, hence 第4行.
            QTest::newRow((tag + "too long").constData())
                << e << QVariant(QString(31, u'长')) << false
                << QStringLiteral("第4行：《网点》最多 30 个字符，现有 31 个");
            // This text would fit the column; it is refused only because a number is asked for.
            QTest::newRow((tag + "no number").constData())
                << e << QVariant(QStringLiteral("十二")) << true
                << QStringLiteral("第4行：《网点》的值“十二”不是数字");
        }
    }
    // A row refused part way (its value too long, or no number where one is asked
    // for) leaves the table as it was: no row of the import is kept.
    void failingRowImportsNothing()
    {
        QFETCH(QVariant, badValue);
        QFETCH(bool, asNumber);
        QFETCH(QString, reason);
        KVX_EXCHANGE_FIXTURE(f);
        // This row has account set 1 like the imported ones, so the test also shows that undoing
        // the import does not take rows that were there before.
        QVERIFY(f.exec(QStringLiteral("insert into %1 (%2,%3) values (?,?)")
                           .arg(f.id(f.table()), f.id(kPoint), f.id(kSet)),
            { QStringLiteral("原有"), 1 }));
        // 12 and 3.5 are good both as text and as numbers, so the import gets past rows 2 and 3 in
        // both cases before row 4 stops it.
        QList<QVariantList> rows = { { QStringLiteral("名称") }, { QStringLiteral("12") },
            { QStringLiteral("3.5") }, { badValue }, { QStringLiteral("8") } };
        auto imp = opened(f.writeBook(QStringLiteral("bad.xlsx"), rows));
        QVERIFY(!imp->setSource(kPoint, QStringLiteral("名称")).isError());
        ImportOptions options;
        options.afterInsert.append({ kSet, 1 });
        // Position 0 is 网点, the only mapped column. Its values must then read as numbers: 12 and
        // 3.5 pass, 十二 does not.
        if (asNumber)
            options.numberPositions = { 0 };
        const auto done = imp->importRows(options);
        QVERIFY(!done.ok());
        // Only the start is compared, as more text may follow the reason.
        QVERIFY2(done.error().startsWith(reason), qPrintable(done.error()));
        QCOMPARE(f.column(kPoint), QStringList { QStringLiteral("原有") });
    }

    void databaseErrorImportsNothing_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // The engine refusing a row (a unique code given twice) rolls back the rows before.
    void databaseErrorImportsNothing()
    {
        KVX_EXCHANGE_FIXTURE(f);
        const db::Dialect &d = f.conn().dialect();
        const QString table = QStringLiteral("编码表");
        // The final true makes 编码 unique, so the engine itself and not a check of the import
        // refuses the second A1.
        QVERIFY(f.exec(d.createTableSql(table,
            { db::ColumnDef::of(QStringLiteral("ID"), db::ColumnType::Counter),
                db::ColumnDef::of(
                    QStringLiteral("编码"), db::ColumnType::Text, 10, false, QVariant(), true) })));
        // opened() always uses the fixture's table, so the stages are run by hand for this one.
        WorkbookImport imp(*f.session, table);
        QVERIFY(imp.open(f.writeBook(QStringLiteral("dup.csv"),
                             { { QStringLiteral("编码") }, { QStringLiteral("A1") },
                                 { QStringLiteral("A2") }, { QStringLiteral("A1") } }))
                    .ok());
        // The function is asked for the source of a target. It can return one fixed heading
        // because ID is never mapped and 编码 is the only target left.
        QVERIFY(!imp.fillMapping([](const QString &) { return QStringLiteral("编码"); }).isError());
        QVERIFY(imp.openSheet(0).ok());
        const auto done = imp.importRows();
        QVERIFY(!done.ok());
        // Errors from the engine carry the sheet row too: the heading is row 1, so the second A1
        // is row 4.
        QVERIFY2(done.error().startsWith(QStringLiteral("第4行：")), qPrintable(done.error()));
        // A1 and A2 had gone in before the error, so a count of 0 shows the rollback.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from ") + f.id(table)).toInt(), 0);
    }

    void accountSetOnImportedRowsOnly_data()
    {
        QTest::addColumn<db::Engine>("engine");
        // SQLite lets one connection write at a time, so a second seat adding rows in the middle
        // of an import can only be played on PostgreSQL.
        QTest::newRow("postgresql") << db::Engine::PostgreSQL;
    }
    // Another seat adds rows while the import runs (its ids fall between and after
    // ours): only the rows of the import get the account set.
    void accountSetOnImportedRowsOnly()
    {
        KVX_EXCHANGE_FIXTURE(f);
        // A separate connection to the same database, so its inserts are no part of the import's
        // transaction.
        db::Connection other;
        QVERIFY(!other.open(f.conn().settings()).isError());
        const QString insertOther = QStringLiteral("insert into %1 (%2,%3) values (?,?)")
                                        .arg(f.id(f.table()), f.id(kPoint), f.id(kSet));
        QList<QVariantList> rows = { { QStringLiteral("名称") } };
        for (int i = 0; i < 6; ++i)
            rows.append({ QStringLiteral("导入%1").arg(i) });
        auto imp = opened(f.writeBook(QStringLiteral("seat.xlsx"), rows));
        QVERIFY(!imp->setSource(kPoint, QStringLiteral("名称")).isError());
        ImportOptions options;
        options.afterInsert.append({ kSet, 1 });
        int added = 0;
        // Called once for each imported row while importRows is still running, so the other seat's
        // inserts fall between those of the import.
        options.progress = [&](int) {
            // added goes up even when the insert fails, so it counts the calls; the count of rows
            // with account set 9 below proves the inserts.
            if (!other.exec(insertOther, { QStringLiteral("别的%1").arg(added++), 9 }).isError())
                return;
            qWarning("the other seat could not insert");
        };
        const auto done = imp->importRows(options);
        QVERIFY2(done.ok(), qPrintable(done.error()));
        QCOMPARE(added, 6);
        // Setting the account set over a range of ids would also catch the other seat's rows; this
        // would then be above 6 and the count for 9 below it.
        QCOMPARE(f.count(f.id(kSet) + QStringLiteral("=1")), 6);
        QCOMPARE(f.count(f.id(kSet) + QStringLiteral("=9")), 6);
        // With the total of 6 above, this shows that the rows with account set 1 are exactly the
        // imported ones.
        QCOMPARE(f.count(f.id(kSet) + QStringLiteral("=1 and ") + f.id(kPoint)
                         + QStringLiteral(" like ?"),
                     { QStringLiteral("导入%") }),
            6);
    }

    void roundTrip_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("book");
        for (const char *name : { "export.xls", "export.xlsx", "export.csv" }) {
            QTest::newRow((QByteArray("sqlite/") + name).constData())
                << db::Engine::SQLite << QString::fromLatin1(name);
            QTest::newRow((QByteArray("postgresql/") + name).constData())
                << db::Engine::PostgreSQL << QString::fromLatin1(name);
        }
    }
    // What the export writes imports again, column by column, Chinese intact.
    void roundTrip()
    {
        QFETCH(QString, book);
        KVX_EXCHANGE_FIXTURE(f);
        MasterDataStore store(*f.session);
        // Chosen to break a careless format: the comma would split a csv field, 0205 would lose
        // its zero if it were read as a number, and the last note is empty.
        const QList<QStringList> input = { { QStringLiteral("城东支行"), QStringLiteral("102"),
                                               QStringLiteral("“引号”,逗号") },
            { QStringLiteral("城西支行"), QStringLiteral("0205"), QString() } };
        for (const QStringList &r : input)
            QVERIFY(store.addRow(f.table(), { { kPoint, r[0] }, { kCode, r[1] }, { kNote, r[2] } })
                        .ok());
        const auto rows = store.rows(store.defaultQuery(f.table()).value);
        QVERIFY(rows.ok());
        const QString path = f.home->filePath(book);
        QVERIFY(ExportToFile(f.messages, path,
            ExportSource::fromRows(rows.value.columns, rows.value.rows), SheetNaming::BaseName));
        // Empties the table so that the values read below can only come from the file.
        QVERIFY(f.exec(QStringLiteral("delete from ") + f.id(f.table())));

        WorkbookImport imp(*f.session, f.table());
        QVERIFY(imp.open(path).ok());
        // Each target takes the heading of its own name, as the export writes the column names as
        // headings.
        QVERIFY(!imp.fillMapping([](const QString &target) { return target; }).isError());
        QVERIFY(imp.openSheet(0).ok());
        const auto done = imp.importRows();
        QVERIFY2(done.ok(), qPrintable(done.error()));
        QCOMPARE(f.column(kPoint), (QStringList { input[0][0], input[1][0] }));
        QCOMPARE(f.column(kCode), (QStringList { input[0][1], input[1][1] }));
        // The empty note comes back as an empty text; a null would show as "<null>".
        QCOMPARE(f.column(kNote), (QStringList { input[0][2], QString() }));
    }

    // Workbooks as spreadsheet programs save them (.xls through FreeXL, .xlsx of a
    // spreadsheet library), the third column's empty heading named F3.
    void spreadsheetWorkbooks_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("firstRow");
        QTest::newRow("xls") << db::Engine::SQLite << QStringLiteral("payees.xls")
                             << QStringLiteral("账号")
                             << QStringList { QStringLiteral("张三"), QStringLiteral("6222 0001"),
                                    QStringLiteral("12") };
        // Here the cells of the second and third columns are expected as plain text, 3 and 2.5.
        QTest::newRow("xlsx") << db::Engine::SQLite << QStringLiteral("openpyxl.xlsx")
                              << QStringLiteral("数量")
                              << QStringList { QStringLiteral("张三"), QStringLiteral("3"),
                                     QStringLiteral("2.5") };
    }
    void spreadsheetWorkbooks()
    {
        QFETCH(QString, book);
        QFETCH(QString, second);
        QFETCH(QStringList, firstRow);
        KVX_EXCHANGE_FIXTURE(f);
        // KVX_SOURCE_DIR must point to the source tree. If it is unset, the path starts at /tests
        // and the check below reports it.
        const QString path = qEnvironmentVariable("KVX_SOURCE_DIR")
            + QStringLiteral("/tests/common/workbook/fixtures/") + book;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // Does the stages of the import in one call: 0 is the first sheet, and each pair is a
        // table column and the heading it reads from.
        const auto done = ImportWorkbookFile(*f.session, f.table(), path, 0,
            { { kPoint, QStringLiteral("名称") }, { kCode, second },
                { kNote, QStringLiteral("F3") } });
        QVERIFY2(done.ok(), qPrintable(done.error()));
        // Only the first row is compared in full; the count just makes sure that the import went
        // on after it.
        QVERIFY(done->count() >= 2);
        // value(0) gives an empty text for an empty list, so a missing row fails the comparison
        // instead of stopping the program.
        QCOMPARE((QStringList { f.column(kPoint).value(0), f.column(kCode).value(0),
                     f.column(kNote).value(0) }),
            firstRow);
    }

    void damagedWorkbooks_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("book");
        for (const char *name : { "huge-cell.xlsx", "huge-shared.xlsx" })
            QTest::newRow(name) << db::Engine::SQLite << QString::fromLatin1(name);
    }
    // A cell past the readers' limit gives the connection message with the reason and
    // imports nothing.
    void damagedWorkbooks()
    {
        QFETCH(QString, book);
        KVX_EXCHANGE_FIXTURE(f);
        const QString path = qEnvironmentVariable("KVX_SOURCE_DIR")
            + QStringLiteral("/tests/common/workbook/fixtures/") + book;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // No mapping is passed, since the book has to be refused while it is being read.
        const auto done = ImportWorkbookFile(*f.session, f.table(), path, 0, {});
        QVERIFY(!done.ok());
        QVERIFY2(done.error().startsWith(WorkbookImport::connectionErrorText() + u'\n'),
            qPrintable(done.error()));
        QCOMPARE(f.count(), 0);
    }

    void unreadableWorkbook_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::newRow("not a workbook")
            << db::Engine::SQLite << QByteArray("\x01\x02garbage", 9) << QStringLiteral("x.xls");
        // The length is given because the bytes end in a zero, which a plain C string would drop.
        QTest::newRow("truncated zip") << db::Engine::SQLite << QByteArray("PK\x03\x04\x14\x00", 6)
                                       << QStringLiteral("x.xlsx");
        // Empty bytes mean that the file is not written at all, so this path does not exist.
        QTest::newRow("missing") << db::Engine::SQLite << QByteArray()
                                 << QStringLiteral("none.xls");
    }
    // The connection message, the reader's reason after it; tb_impexcel untouched.
    void unreadableWorkbook()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        KVX_EXCHANGE_FIXTURE(f);
        const QString path = f.home->filePath(name);
        // The file object goes out of scope with this block and is closed, so the bytes are on
        // disk before open reads them.
        if (!bytes.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        WorkbookImport imp(*f.session, f.table());
        const Status s = imp.open(path);
        QVERIFY(!s.ok());
        QVERIFY(s.error().startsWith(WorkbookImport::connectionErrorText() + u'\n'));
        // Longer than the message and its line break, so the reason after it is not empty.
        QVERIFY(s.error().size() > WorkbookImport::connectionErrorText().size() + 1);
        // After a failed open the object must not count as open.
        QVERIFY(!imp.isOpen());
    }
};

QTEST_MAIN(TestWorkbookImport)
#include "tst_workbookimport.moc"
