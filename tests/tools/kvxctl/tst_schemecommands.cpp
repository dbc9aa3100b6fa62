/*
 * Checks that kvxctl prints a calibration sheet for a printer scheme and turns the positions
 * measured on it into a stored correction. Each test saves a fresh A4 scheme through the session,
 * runs kvxctl on the same home and reads the scheme back from the store. A simulated printer with
 * a known shift and scale supplies the readings, so the expected calibration is known exactly.
 */
#include "app/printerschemestore.h"
#include "tests/app/appfixture.h"
#include "tests/support/kvxctlrun.h"

#include <QFile>
#include <QtTest>

using namespace kvx;

namespace {

using Run = test::KvxctlRun;
using test::runKvxctl;

// The printer the readings come from: it prints a point drawn at p (mm) at
// offset + p * scale.
QPointF printed(QPointF p)
{
    // The mark at (20, 20) comes out at (21.5, 19), and the one at (190, 277) at (194.05, 273.43).
    // The x scale follows as (194.05 - 21.5) / 170 = 1.015, and the x offset as 21.5 - 20 * 1.015
    // = 1.2.
    return { 1.2 + p.x() * 1.015, -0.8 + p.y() * 0.99 };
}

// Builds the --measured value as x1,y1,x2,y2. Twelve significant digits keep the rounding of these
// readings below the 1e-9 the tests allow.
QString marksText(QPointF a, QPointF b)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(a.x(), 0, 'g', 12)
        .arg(a.y(), 0, 'g', 12)
        .arg(b.x(), 0, 'g', 12)
        .arg(b.y(), 0, 'g', 12);
}

} // namespace

class TestSchemeCommands : public QObject
{
    Q_OBJECT

private:
    test::AppFixture f;

    // Returns the id the scheme has after saving, which kvxctl takes as --scheme. A failed save is
    // only logged here, because QVERIFY returns without a value and cannot be used in a function
    // returning int.
    int addScheme(int direction)
    {
        PrinterScheme s;
        s.printerName = QStringLiteral("柜台");
        s.paperCode = 9; // A4
        s.direction = direction;
        PrinterSchemeStore store(*f.session);
        const db::DbError e = store.save(s);
        if (e.isError())
            qWarning("%s", qPrintable(e.text()));
        return s.id;
    }
    // Loads through a new store on each call, so the result is what the database holds after
    // kvxctl has run.
    PrinterCalibration stored(int id)
    {
        return PrinterSchemeStore(*f.session).load(id).value.calibration;
    }
    Run calibrate(int id, const QString &measured)
    {
        return runKvxctl({ QStringLiteral("scheme"), QStringLiteral("calibrate"),
            QStringLiteral("--home"), f.session->paths().home(), QStringLiteral("--scheme"),
            QString::number(id), QStringLiteral("--measured"), measured });
    }

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
    }

    // The marks lie 20 mm from the edges of a 210 x 297 mm A4 page: 210 - 20 = 190 and 297 - 20 =
    // 277. Landscape swaps the two far values.
    void sheetNamesTheMarks_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("marks");
        QTest::newRow("portrait") << 1 << QStringLiteral("20,20,190,277");
        QTest::newRow("landscape") << 0 << QStringLiteral("20,20,277,190");
    }
    void sheetNamesTheMarks()
    {
        QFETCH(int, direction);
        QFETCH(QString, marks);
        const int id = addScheme(direction);
        const QString pdf = f.home->filePath(QStringLiteral("校准.pdf"));
        const Run r = runKvxctl({ QStringLiteral("scheme"), QStringLiteral("sheet"),
            QStringLiteral("--home"), f.session->paths().home(), QStringLiteral("--scheme"),
            QString::number(id), QStringLiteral("--pdf"), pdf });
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(r.outLine(), marks);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }

    // Readings from a shifting and scaling printer are stored; a second sheet, drawn
    // through them, lands its marks where they belong, so calibrating again keeps them.
    void calibrationIsStoredAndHolds()
    {
        const int id = addScheme(1);
        const QPointF a(20, 20), b(190, 277);
        Run r = calibrate(id, marksText(printed(a), printed(b)));
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        // The output order is x offset, x scale, y offset, y scale, grouped by axis, unlike the
        // readings, which are grouped by mark.
        QCOMPARE(r.outLine(), QStringLiteral("1.2,1.015,-0.8,0.99"));
        const PrinterCalibration first = stored(id);
        QVERIFY(qAbs(first.x.offset - 1.2) < 1e-9 && qAbs(first.x.scale - 1.015) < 1e-9);
        QVERIFY(qAbs(first.y.offset + 0.8) < 1e-9 && qAbs(first.y.scale - 0.99) < 1e-9);

        // correct() gives the point to draw so that the print lands on the wanted one: x = 20 is
        // drawn at (20 - 1.2) / 1.015, about 18.52, and prints at 20. The second readings thus
        // equal the nominal marks. Taken alone they would describe a perfect printer and reset the
        // calibration, so the command has to combine them with the stored one.
        const QPointF second1 = printed(first.correct(a));
        const QPointF second2 = printed(first.correct(b));
        QVERIFY(qAbs(second1.x() - a.x()) < 1e-9 && qAbs(second2.y() - b.y()) < 1e-9);
        r = calibrate(id, marksText(second1, second2));
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        const PrinterCalibration again = stored(id);
        QVERIFY(qAbs(again.x.offset - first.x.offset) < 1e-9);
        QVERIFY(qAbs(again.x.scale - first.x.scale) < 1e-9);
        QVERIFY(qAbs(again.y.offset - first.y.offset) < 1e-9);
        QVERIFY(qAbs(again.y.scale - first.y.scale) < 1e-9);
    }

    // The first row parses but has 217 for 277, a y scale of 197 / 257, about 0.77, and is refused
    // as implausible with exit code 1. The other two are not four numbers and count as usage
    // errors, exit code 2.
    void refusedReadingsChangeNothing_data()
    {
        QTest::addColumn<QString>("measured");
        QTest::addColumn<int>("exit");
        QTest::newRow("mistyped reading") << QStringLiteral("20,20,190,217") << 1;
        QTest::newRow("three readings") << QStringLiteral("20,20,190") << 2;
        QTest::newRow("not a number") << QStringLiteral("20,20,190,x") << 2;
    }
    void refusedReadingsChangeNothing()
    {
        QFETCH(QString, measured);
        QFETCH(int, exit);
        const int id = addScheme(1);
        const Run r = calibrate(id, measured);
        QCOMPARE(r.exit, exit);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
        // A new scheme starts with the identity calibration, so anything else here would come from
        // the refused readings.
        QVERIFY(stored(id).isIdentity());
    }
};

QTEST_GUILESS_MAIN(TestSchemeCommands)
#include "tst_schemecommands.moc"
