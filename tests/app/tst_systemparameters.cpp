/*
 * Checks the conversion of millimetres to pixels, the choice of a printer scheme for a bill
 * category with the offsets that follow from it, and the loading of the system flags. The database
 * cases share the fixture f and begin with create(), which sets up a SQLite database without
 * printer schemes; they then add rows through addScheme() and addCategory() and call the code
 * under test on f's session. Some cases drop tables or expect an exact number of messages, so a
 * new database case has to call create() first too.
 */
#include "app/systemparameters.h"
#include "tests/app/appfixture.h"

#include <QTest>

using namespace kvx;
using kvx::db::Engine;

class TestSystemParameters : public QObject
{
    Q_OBJECT
private:
    test::AppFixture f;

    void create()
    {
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        // the lookups see only the schemes a case adds
        QVERIFY(f.removePrinterSchemes());
    }
    // A printer scheme; returns its id.
    int addScheme(int paper, int orientation, int align, int h, int v, bool isDefault)
    {
        // The values are bound in column order, which differs from the parameter order: align
        // comes after h and v. Paper width and length are fixed at 241.5 and 93.1, which the
        // lookup case expects back.
        const QString sql
            = QStringLiteral(
                "insert into %1 (%2,%3,%4,%5,%6,%7,%8,%9,%10) values (?,?,?,?,?,?,?,?,?)")
                  .arg(f.id(QStringLiteral("tb_setprinter")), f.id(QStringLiteral("打印机名称")),
                      f.id(QStringLiteral("纸张类型")), f.id(QStringLiteral("纸张宽度")),
                      f.id(QStringLiteral("纸张长度")), f.id(QStringLiteral("打印方向")),
                      f.id(QStringLiteral("左右调整")), f.id(QStringLiteral("上下调整")),
                      f.id(QStringLiteral("对齐方式")), f.id(QStringLiteral("缺省")));
        if (!f.exec(sql,
                { QStringLiteral("P%1").arg(paper), paper, 241.5, 93.1, orientation, h, v, align,
                    isDefault }))
            return -1;
        // No other rows are added in between, so the highest id is that of the new row. Ids are
        // above 0, which leaves -1 free for a failed insert.
        return f
            .scalar(QStringLiteral("select max(%1) from %2")
                        .arg(f.id(QStringLiteral("id")), f.id(QStringLiteral("tb_setprinter"))))
            .toInt();
    }
    // The scheme is a QVariant so that a case can store an id, -1 or null.
    int addCategory(const QVariant &scheme)
    {
        if (!f.exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                        .arg(f.id(QStringLiteral("tb_pjzl")), f.id(QStringLiteral("种类名称")),
                            f.id(QStringLiteral("打印方案"))),
                { QStringLiteral("类别"), scheme }))
            return -1;
        return f
            .scalar(QStringLiteral("select max(%1) from %2")
                        .arg(f.id(QStringLiteral("种类编码")), f.id(QStringLiteral("tb_pjzl"))))
            .toInt();
    }

private slots:
    // The expected values fit mm * ppi / 25.38 + 0.5, cut to a whole number. 10 mm at 96 ppi gives
    // 37.83, then 38.33, so 38.
    void mmToPixels_data()
    {
        QTest::addColumn<double>("mm");
        QTest::addColumn<int>("ppi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("one inch of the product") << 25.38 << 96 << 96;
        QTest::newRow("10 mm rounds up") << 10.0 << 96 << 38;
        QTest::newRow("zero") << 0.0 << 96 << 0;
        QTest::newRow("a true inch is a bit more") << 25.4 << 96 << 96;
        // 25.38 / 192 mm is exactly half a pixel at 96 ppi: 0.5 + 0.5 gives 1. The next row gives
        // 0.49 + 0.5, which is cut to 0.
        QTest::newRow("half a pixel rounds up") << 25.38 / 192 << 96 << 1;
        QTest::newRow("below half a pixel") << 0.13 << 96 << 0;
        QTest::newRow("105 mm") << 105.0 << 96 << 397;
        QTest::newRow("other resolution") << 25.38 << 120 << 120;
        // -37.83 + 0.5 is -37.33, and cutting toward zero leaves -37 where rounding to nearest
        // would give -38.
        QTest::newRow("negative truncates toward zero") << -10.0 << 96 << -37;
    }
    void mmToPixels()
    {
        QFETCH(double, mm);
        QFETCH(int, ppi);
        QFETCH(int, pixels);
        QCOMPARE(MmToPixels(mm, ppi), pixels);
    }

    // Orientation 1 is portrait and 0 landscape. In rows with found false the last four columns
    // are not compared, as the case returns before them.
    void lookupPrinterScheme_data()
    {
        QTest::addColumn<QString>("use"); // "own", "default", "none", "missing", "null"
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("billHeight");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("offsetX");
        QTest::addColumn<int>("offsetY");
        QTest::addColumn<int>("paperOut");
        QTest::addColumn<int>("orientationOut");

        // h = 10 mm (38 px) and v = 5 mm (19 px) in every scheme.
        QTest::newRow("own scheme, portrait")
            << "own" << 9 << 1 << 2 << 300 << true << 38 << 19 << 9 << 1;
        QTest::newRow("portrait ignores the alignment")
            << "own" << 9 << 1 << 1 << 300 << true << 38 << 19 << 9 << 1;
        QTest::newRow("landscape A4 top")
            << "own" << 9 << 0 << 0 << 300 << true << 38 << 19 << 9 << 0;
        // v grows by 105 mm, then half the bill goes.
        QTest::newRow("landscape A4 centre")
            << "own" << 9 << 0 << 1 << 300 << true << 38 << MmToPixels(110) - 150 << 9 << 0;
        // Half of 301 is cut to 150, so the offset is the same as for 300: 110 mm is 416 px, less
        // 150 gives 266.
        QTest::newRow("landscape A4 centre, odd height")
            << "own" << 9 << 0 << 1 << 301 << true << 38 << MmToPixels(110) - 150 << 9 << 0;
        // The whole bill height goes here: 5 + 210 mm is 813 px, less 300 gives 513.
        QTest::newRow("landscape A4 far edge")
            << "own" << 9 << 0 << 2 << 300 << true << 38 << MmToPixels(215) - 300 << 9 << 0;
        QTest::newRow("landscape A3 centre")
            << "own" << 8 << 0 << 1 << 300 << true << 38 << MmToPixels(5 + 148) - 150 << 8 << 0;
        // For paper code 0 no paper size is added, so the offset may turn negative: 19 - 300 =
        // -281.
        QTest::newRow("landscape custom paper")
            << "own" << 0 << 0 << 2 << 300 << true << 38 << 19 - 300 << 0 << 0;
        QTest::newRow("category uses the default")
            << "default" << 8 << 1 << 0 << 300 << true << 38 << 19 << 8 << 1;
        QTest::newRow("category without scheme uses the default")
            << "null" << 8 << 1 << 0 << 300 << true << 38 << 19 << 8 << 1;
        QTest::newRow("no default scheme")
            << "none" << 8 << 0 << 2 << 300 << false << 0 << 0 << 9 << 1;
        QTest::newRow("scheme deleted since")
            << "missing" << 8 << 0 << 2 << 300 << false << 0 << 0 << 9 << 1;
    }
    void lookupPrinterScheme()
    {
        QFETCH(QString, use);
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(int, align);
        QFETCH(int, billHeight);
        QFETCH(bool, found);
        QFETCH(int, offsetX);
        QFETCH(int, offsetY);
        QFETCH(int, paperOut);
        QFETCH(int, orientationOut);
        create();
        // A default scheme that must not be taken when the category has its own.
        const bool schemeIsDefault
            = use == QLatin1String("default") || use == QLatin1String("null");
        // Added first and marked as default, with offsets of 50 mm, so taking it by mistake would
        // fail the id check below.
        if (use == QLatin1String("own"))
            QVERIFY(addScheme(9, 1, 0, 50, 50, true) > 0);
        const int scheme = addScheme(paper, orientation, align, 10, 5, schemeIsDefault);
        QVERIFY(scheme > 0);
        // An id names the category's own scheme, while -1 and null both lead to the default. In
        // the "none" and "missing" rows no scheme is marked as default, so nothing can be found.
        QVariant stored = scheme;
        if (schemeIsDefault || use == QLatin1String("none"))
            stored = -1;
        if (use == QLatin1String("null"))
            stored = QVariant();
        // Only one scheme exists in this row, so an id 100 higher matches none.
        if (use == QLatin1String("missing"))
            stored = scheme + 100;
        const int category = addCategory(stored);
        QVERIFY(category > 0);

        const Result<std::optional<PrinterScheme>> r = LookupPrinterScheme(*f.session, category);
        // Finding no scheme is still a successful lookup: ok() holds, no message is shown and the
        // optional is empty.
        QVERIFY(r.ok());
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(r.value().has_value(), found);
        if (!found)
            return;
        const PrinterScheme &s = *r.value();
        QCOMPARE(s.id, scheme);
        const QPoint offsets = SchemeOffsets(
            s.leftRight, s.upDown, s.direction, s.paperCode, s.alignment, billHeight);
        QCOMPARE(offsets.x(), offsetX);
        QCOMPARE(offsets.y(), offsetY);
        QCOMPARE(s.paperCode, paperOut);
        QCOMPARE(s.direction, orientationOut);
        QCOMPARE(s.alignment, align);
        QCOMPARE(s.printerName, QStringLiteral("P%1").arg(paper));
        QCOMPARE(s.paperWidth, 241.5);
        QCOMPARE(s.paperLength, 93.1);
        QCOMPARE(s.isDefault, schemeIsDefault);
    }

    // No category has been added, so 4711 matches no row, and the lookup still goes on to the
    // default scheme.
    void unknownCategoryUsesTheDefault()
    {
        create();
        QVERIFY(addScheme(8, 1, 0, 0, 0, true) > 0);
        const Result<std::optional<PrinterScheme>> r = LookupPrinterScheme(*f.session, 4711);
        QVERIFY(r.ok());
        QVERIFY(r.value().has_value());
        QCOMPARE(r.value()->paperCode, 8);
    }

    // A failed query is a failure, not "no scheme", and its message is shown.
    void failedLookup_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("categories") << "tb_pjzl";
        QTest::newRow("schemes") << "tb_setprinter";
    }
    void failedLookup()
    {
        QFETCH(QString, table);
        create();
        QVERIFY(addScheme(8, 1, 0, 0, 0, true) > 0);
        // With -1 the lookup has to go on to the default scheme, so the rows reach both the
        // category query and the scheme query.
        const int category = addCategory(-1);
        QVERIFY(category > 0);
        QVERIFY(f.exec(QStringLiteral("drop table %1").arg(f.id(table))));
        const Result<std::optional<PrinterScheme>> r = LookupPrinterScheme(*f.session, category);
        QVERIFY(!r.ok());
        // Exactly one message, whichever of the two tables is gone.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.lastText(), QStringLiteral("数据表操作失败！"));
    }

    void loadSystemParameters()
    {
        create();
        // A reference into the session, so it shows what each later load has done to the flags.
        SystemFlags &flags = f.session->flags();
        QVERIFY(LoadSystemParameters(*f.session));
        QCOMPARE(flags, SystemFlags {});

        // There is no where clause, so the update reaches whatever rows tb_sys holds. The two
        // columns set here turn up as the second and fourth flags.
        QVERIFY(f.exec(QStringLiteral("update %1 set %2 = ?, %3 = ?")
                           .arg(f.id(QStringLiteral("tb_sys")), f.id(QStringLiteral("PSetPrinter")),
                               f.id(QStringLiteral("PShowPjlb"))),
            { true, true }));
        QVERIFY(LoadSystemParameters(*f.session));
        QCOMPARE(flags, (SystemFlags { false, true, false, true }));

        // An empty table leaves the flags as they are.
        QVERIFY(f.exec(QStringLiteral("delete from %1").arg(f.id(QStringLiteral("tb_sys")))));
        // An empty table counts as success, unlike the dropped table below, though the flags keep
        // their values in both cases.
        QVERIFY(LoadSystemParameters(*f.session));
        QCOMPARE(flags, (SystemFlags { false, true, false, true }));
        QVERIFY(f.messages.shown.isEmpty());

        // So does a failure, with RunSql's message.
        QVERIFY(f.exec(QStringLiteral("drop table %1").arg(f.id(QStringLiteral("tb_sys")))));
        QVERIFY(!LoadSystemParameters(*f.session));
        QCOMPARE(flags, (SystemFlags { false, true, false, true }));
        QCOMPARE(f.messages.lastText(), QStringLiteral("数据表操作失败！"));
    }
};

// Runs without a GUI application object, so cases added here cannot use widgets or windows.
QTEST_GUILESS_MAIN(TestSystemParameters)
#include "tst_systemparameters.moc"
