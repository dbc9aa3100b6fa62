/*
 * Checks that a printer scheme's calibration survives saving and loading, and that a table lacking
 * the calibration columns still works and can be upgraded. The tests repeat for the engine rows
 * added by the data slots. KVX_APP_FIXTURE(f) runs first, since the store and the connection are
 * taken from f. Schemes are then saved, read back by id and compared.
 */
#include "app/printerschemestore.h"
#include "app/upgrades.h"
#include "common/db/dialect.h"
#include "tests/app/appfixture.h"

#include <QTest>

using namespace kvx;
using kvx::db::Engine;

class TestPrinterSchemeStore : public QObject
{
    Q_OBJECT
private:
    test::AppFixture f;

    // Leaves id and calibration at their defaults: the tests read id only after save, and an
    // untouched calibration has to count as the identity.
    static PrinterScheme a4Scheme()
    {
        PrinterScheme s;
        s.printerName = QStringLiteral("柜台打印机");
        s.paperCode = 0;
        s.paperWidth = 210;
        s.paperLength = 297;
        s.leftRight = 2;
        s.upDown = -1;
        return s;
    }

private slots:
    void calibrationIsStoredWithTheScheme_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void calibrationIsStoredWithTheScheme()
    {
        KVX_APP_FIXTURE(f);
        PrinterSchemeStore store(*f.session);

        PrinterScheme plain = a4Scheme();
        QVERIFY(!store.save(plain).isError());
        const db::DbResult<PrinterScheme> plainBack = store.load(plain.id);
        QVERIFY(plainBack.ok());
        QVERIFY(plainBack.value.calibration.isIdentity());

        PrinterScheme calibrated = a4Scheme();
        // Four different numbers, so a swapped axis or a swapped pair would make the comparison
        // below fail.
        calibrated.calibration.x = { 1.25, 1.0175 };
        calibrated.calibration.y = { -0.5, 0.9925 };
        QVERIFY(!store.save(calibrated).isError());
        const db::DbResult<PrinterScheme> back = store.load(calibrated.id);
        QVERIFY(back.ok());
        QCOMPARE(back.value, calibrated);
    }

    // A database from before calibration: its schemes read as uncalibrated, and the
    // start-up upgrade adds the columns once, at values that leave the print alone.
    void olderTableIsUpgraded_data() { calibrationIsStoredWithTheScheme_data(); }
    void olderTableIsUpgraded()
    {
        KVX_APP_FIXTURE(f);
        const db::Dialect &d = f.conn().dialect();
        for (const QString &c : PrinterSchemeStore::calibrationColumns())
            QVERIFY(!d.dropColumn(f.conn(), PrinterSchemeStore::table(), c).isError());
        PrinterSchemeStore store(*f.session);
        PrinterScheme old = a4Scheme();
        // Saved while the columns are gone, so both save and load have to cope with the narrower
        // table.
        QVERIFY(!store.save(old).isError());
        QVERIFY(store.load(old.id).value.calibration.isIdentity());

        // The second run meets the columns already added; a count of 1 shows they are there and
        // not doubled.
        for (int run = 0; run < 2; ++run) {
            QVERIFY(AddPrinterCalibration(*f.session));
            const db::DbResult<QStringList> cols = f.conn().columns(PrinterSchemeStore::table());
            QVERIFY(cols.ok());
            for (const QString &c : PrinterSchemeStore::calibrationColumns())
                QCOMPARE(cols.value.count(c), 1);
            const db::DbResult<PrinterScheme> back = store.load(old.id);
            QVERIFY(back.ok());
            QCOMPARE(back.value, old);
        }
        QVERIFY(f.messages.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPrinterSchemeStore)
#include "tst_printerschemestore.moc"
