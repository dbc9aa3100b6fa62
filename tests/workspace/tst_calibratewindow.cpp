/*
 * Operates the calibration window, and the button that opens it from the printer scheme editor,
 * through their named controls. A fake printer source, recorded file dialogs and queued message
 * answers take the place of devices and the operator. Before each test init stores one scheme in a
 * SQLite fixture and keeps its id; stored() loads that scheme again, so checks see what was saved
 * and not what a window shows. Sheets written or failed are checked in the print journal.
 */
#include "app/printerschemestore.h"
#include "common/ui/filedialogs.h"
#include "tests/app/appfixture.h"
#include "workspace/printersource.h"
#include "workspace/printjournal.h"
#include "workspace/windows/tfrm_addprinter.h"
#include "workspace/windows/tfrm_calibrate.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kvx;

// Where an A4 portrait sheet's marks landed, as the operator typed them.
struct Readings
{
    // Millimetres from the sheet's left and top edges. The marks belong at (20, 20) and (190,
    // 277), which is 20 mm in from opposite corners of a 210 by 297 sheet.
    double x1, y1, x2, y2;
};
// Needed to use Readings as a test data column. The macro has to stand outside any namespace, and
// Readings is declared at global scope to suit it.
Q_DECLARE_METATYPE(Readings)

namespace {

class FakePrinters : public PrinterSource
{
public:
    // The printer name here and paper code 9 below match the scheme stored in init, so the editor
    // finds its printer and paper in the lists.
    QStringList printers() const override { return { QStringLiteral("柜台") }; }
    QList<report::PaperChoice> papers(const QString &) const override
    {
        return { { QStringLiteral("A4"), 9 } };
    }
};

// Finds a control by object name and type. The warning says which one is missing, which the null
// returned would not.
template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}

// A spin box rounds to its decimals and clamps to its range, so the readings used in these tests
// have at most one decimal place.
void type(Tfrm_calibrate &w, const Readings &r)
{
    child<QDoubleSpinBox>(w, "SEdtX1")->setValue(r.x1);
    child<QDoubleSpinBox>(w, "SEdtY1")->setValue(r.y1);
    child<QDoubleSpinBox>(w, "SEdtX2")->setValue(r.x2);
    child<QDoubleSpinBox>(w, "SEdtY2")->setValue(r.y2);
}

// A read error is reported as a warning and not as a failure; the callers' checks on the number of
// rows have to catch it.
QList<PrintJournalRow> sheetRows(Session &session)
{
    QList<PrintJournalRow> out;
    const db::DbResult<QList<PrintJournalRow>> rows = PrintJournal::read(session, {});
    if (!rows.ok())
        qWarning("%s", qPrintable(rows.error.text()));
    for (const PrintJournalRow &r : rows.value)
        if (r.entry.kind == PrintJournalEntry::Kind::CalibrationSheet)
            out << r;
    return out;
}

} // namespace

class TestCalibrateWindow : public QObject
{
    Q_OBJECT

private:
    test::AppFixture f;
    RecordingFileDialogs dialogs;
    FakePrinters printers;
    int schemeId = 0;

    PrinterScheme stored() { return PrinterSchemeStore(*f.session).load(schemeId).value; }
    // Loads the scheme before changing it, so the save goes to the same id and leaves its other
    // settings alone.
    void storeCalibration(const PrinterCalibration &c)
    {
        PrinterScheme s = stored();
        s.calibration = c;
        QVERIFY(!PrinterSchemeStore(*f.session).save(s).isError());
    }

private slots:
    void init()
    {
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        // Clears the answers and questions of the test before, while the address handed to the
        // session stays the same.
        dialogs = RecordingFileDialogs();
        f.session->setFileDialogs(&dialogs);
        PrinterScheme s;
        s.printerName = QStringLiteral("柜台");
        s.paperCode = 9;
        s.direction = 1;
        s.leftRight = 3; // the scheme's own offsets stay as they are
        QVERIFY(!PrinterSchemeStore(*f.session).save(s).isError());
        // Read after the save, which fills in the id of a new scheme.
        schemeId = s.id;
    }

    void buttonIsForAStoredScheme()
    {
        // An id of 0 opens the editor for a new scheme. A calibration is stored with a scheme, so
        // there is nothing yet to attach one to.
        Tfrm_addprinter fresh(*f.session, printers, 0);
        auto *b = child<QPushButton>(fresh, "BtnCalibrate");
        QVERIFY(b);
        QCOMPARE(b->text(), QStringLiteral("打印校准"));
        QVERIFY(!b->isEnabled());
        Tfrm_addprinter edit(*f.session, printers, schemeId);
        QVERIFY(child<QPushButton>(edit, "BtnCalibrate")->isEnabled());
    }

    // From the editor: the sheet to PDF, the readings, the result shown and stored;
    // the editor saved afterwards keeps it.
    void wholePath()
    {
        Tfrm_addprinter editor(*f.session, printers, schemeId);
        const QString pdf = f.home->filePath(QStringLiteral("校准页.pdf"));
        // Queued before the click, since the dialog takes its answer from this queue.
        dialogs.answers.enqueue(pdf);
        // The checks on the window sit inside the callback. If it were not called they would be
        // skipped silently, and this flag makes that a failure.
        bool ran = false;
        editor.setCalibrationRunner([&](Tfrm_calibrate &w) {
            ran = true;
            QCOMPARE(w.windowTitle(), QStringLiteral("打印校准"));
            // Each reading starts at the mark's place, and its label says where that is.
            QCOMPARE(child<QDoubleSpinBox>(w, "SEdtX2")->value(), 190.0);
            QCOMPARE(child<QDoubleSpinBox>(w, "SEdtY2")->value(), 277.0);
            QCOMPARE(child<QDoubleSpinBox>(w, "SEdtY2")->decimals(), 1);

            child<QPushButton>(w, "BtnPdfSheet")->click();
            QCOMPARE(dialogs.asked.size(), 1);
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.read(5) == "%PDF-");
            QVERIFY2(child<QLabel>(w, "LblStatus")->text().contains(QStringLiteral("校准页.pdf")),
                qPrintable(child<QLabel>(w, "LblStatus")->text()));

            // Across, the marks lie 171.7 mm apart instead of 170, so the scale is 1.01 and the
            // offset 21.2 - 20 * 1.01 = 1.00. Down, 254.3 / 257 gives a scale of about 0.9895 and
            // an offset of about -0.49.
            type(w, { 21.2, 19.3, 192.9, 273.6 });
            child<QPushButton>(w, "BtnCompute")->click();
            const QString result = child<QLabel>(w, "LblResult")->text();
            QVERIFY2(result.contains(QStringLiteral("+1.00 mm"))
                    && result.contains(QStringLiteral("1.0100")),
                qPrintable(result));
            QVERIFY(stored().calibration.isIdentity()); // 计算 alone stores nothing

            child<QPushButton>(w, "BtnSave")->click();
            QCOMPARE(f.messages.lastText(), QStringLiteral("打印校准已保存！"));
            // The next sheet should land on the marks: the readings start there again.
            QCOMPARE(child<QDoubleSpinBox>(w, "SEdtX1")->value(), 20.0);
        });
        child<QPushButton>(editor, "BtnCalibrate")->click();
        QVERIFY(ran);

        // The stored calibration lands the marks where they were read.
        const PrinterCalibration c = stored().calibration;
        // A position lands at offset + position * scale, for example 1.00 + 190 * 1.01 = 192.9.
        // The tolerance allows for floating-point rounding.
        QVERIFY(qAbs(c.x.offset + 20 * c.x.scale - 21.2) < 1e-9);
        QVERIFY(qAbs(c.x.offset + 190 * c.x.scale - 192.9) < 1e-9);
        QVERIFY(qAbs(c.y.offset + 20 * c.y.scale - 19.3) < 1e-9);
        QVERIFY(qAbs(c.y.offset + 277 * c.y.scale - 273.6) < 1e-9);
        QCOMPARE(stored().leftRight, 3);

        // The editor was opened before the calibration was stored, so its save must not write back
        // the uncalibrated state it started with.
        child<QPushButton>(editor, "BBtnSave")->click();
        QCOMPARE(stored().calibration, c);

        const QList<PrintJournalRow> rows = sheetRows(*f.session);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().entry.outcome, PrintJournalEntry::Outcome::Printed);
        QCOMPARE(rows.first().entry.schemeId, schemeId);
        // For a sheet written to PDF, the journal's printer field holds the file path, and the
        // name of the scheme's printer is kept in modelName.
        QCOMPARE(rows.first().entry.printer, pdf);
        QCOMPARE(rows.first().entry.modelName, QStringLiteral("柜台"));
        QVERIFY(rows.first().entry.scheme.contains(QStringLiteral("左右调整 3 mm")));
    }

    void refusedReadingStoresNothing_data()
    {
        QTest::addColumn<Readings>("readings");
        QTest::addColumn<QString>("axis");
        // These readings give scales far from 1: 89 / 170 is about 0.52 across and 207 / 257 about
        // 0.81 down. Swapped marks give -1 on both axes, and the message then names the horizontal
        // one.
        QTest::newRow("second mark mistyped across")
            << Readings { 20, 20, 109.0, 277 } << QStringLiteral("水平");
        QTest::newRow("second mark mistyped down")
            << Readings { 20, 20, 190, 227.0 } << QStringLiteral("垂直");
        QTest::newRow("marks swapped") << Readings { 190, 277, 20, 20 } << QStringLiteral("水平");
    }
    void refusedReadingStoresNothing()
    {
        QFETCH(Readings, readings);
        QFETCH(QString, axis);
        // Not the identity, so that a refusal which reset the calibration would be noticed as
        // well.
        const PrinterCalibration before { { 0.5, 1.002 }, { -0.4, 0.998 } };
        storeCalibration(before);
        Tfrm_calibrate w(*f.session, schemeId);
        type(w, readings);
        f.messages.clear();
        // Saving is tried without computing first, so the readings have to be checked on this path
        // too.
        child<QPushButton>(w, "BtnSave")->click();
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY2(f.messages.lastText().startsWith(axis), qPrintable(f.messages.lastText()));
        QCOMPARE(stored().calibration, before);
    }

    void resetAsksFirst_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("identity");
        QTest::newRow("no keeps it") << Answer::No << false;
        QTest::newRow("yes resets") << Answer::Yes << true;
    }
    void resetAsksFirst()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, identity);
        storeCalibration({ { 1.5, 1.01 }, { -2, 0.99 } });
        Tfrm_calibrate w(*f.session, schemeId);
        // The answer has to wait in the queue before the click, because the question is asked
        // while the click is handled.
        f.messages.enqueue(answer);
        child<QPushButton>(w, "BtnReset")->click();
        // The question is the one message shown, whichever way it is answered.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(stored().calibration.isIdentity(), identity);
        QCOMPARE(child<QLabel>(w, "LblCurrent")->text() == QStringLiteral("未校准"), identity);
    }

    // A sheet that cannot be written is said so and journalled as failed.
    void failedSheetIsJournalled()
    {
        Tfrm_calibrate w(*f.session, schemeId);
        // The parent folders do not exist, so the file cannot be created.
        dialogs.answers.enqueue(f.home->filePath(QStringLiteral("no/such/folder/x.pdf")));
        f.messages.clear();
        child<QPushButton>(w, "BtnPdfSheet")->click();
        QCOMPARE(f.messages.shown.size(), 1);
        const QList<PrintJournalRow> rows = sheetRows(*f.session);
        // The failed attempt leaves a row too, with a reason, so the journal records attempts and
        // not just successes.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().entry.outcome, PrintJournalEntry::Outcome::Failed);
        QVERIFY(!rows.first().entry.reason.isEmpty());
    }
};

QTEST_MAIN(TestCalibrateWindow)
#include "tst_calibratewindow.moc"
