/*
 * Checks the design window's controls for a template's scanned background: calibrating the picture
 * against paper positions, and dimming it while designing. A registered template with a small test
 * picture is opened in a real window, and its controls are operated directly. Calibration belongs
 * to the template, so it marks the design as modified and can be undone. Opacity belongs to the
 * workstation, so it changes neither the print nor the modified state and is read back from an ini
 * file by the next window.
 */
#include "common/ini/inifile.h"
#include "common/report/reportrenderer.h"
#include "templates/designer/designbackdrop.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/designer/tfrm_backcalibrate.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templatefile.h"
#include "templates/print/printrenderer.h"
#include "tests/app/appfixture.h"
#include "workspace/billtable.h"
#include "workspace/windows/designbackdropcontrols.h"
#include "workspace/windows/tfrm_modelspace.h"
#include "workspace/workspacemodel.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>

using namespace kvx;

namespace {

// A picture with a dark square in its middle; the rest white.
QByteArray scan()
{
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(QRect(150, 50, 100, 100), QColor(30, 30, 30));
    // Painting is finished before the image is encoded, so the square is sure to be in the JPEG.
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 95);
    return jpeg;
}

// Owns the fixture, so it must outlive the windows, which work on its session. The tests declare
// it first for that reason.
struct Desk
{
    test::AppFixture app;

    // Returns false with a warning when the database cannot be created. registerTemplate() and
    // design() may be used only after it has succeeded.
    bool create()
    {
        QString why;
        if (!app.create(db::Engine::SQLite, &why)) {
            qWarning("%s", qPrintable(why));
            return false;
        }
        app.session->login().accountSetNumber = QStringLiteral("1");
        return true;
    }

    // A template with the picture as background, printed with it.
    QString registerTemplate()
    {
        SurfaceModel s;
        s.setSize(400, 200);
        s.setModelName(QStringLiteral("支票"));
        s.setModelIdx(1);
        s.setBackgroundJpeg(scan());
        s.setPrintBackImg(true);
        db::Connection &c = app.conn();
        // The row goes in first under a temporary file name, because the table name is made from
        // the ID the database assigns: ID 7 gives table t7. The update below then stores the real
        // name together with the serialized template.
        const auto row = c.dialect().insertReturningId(c, QStringLiteral("T_Models"),
            { QStringLiteral("FileName"), QStringLiteral("ModelName"), QStringLiteral("ModelSpace"),
                QStringLiteral("ModelIdx") },
            { QStringLiteral("temp"), s.modelName(), 1, 1 }, QStringLiteral("ID"));
        if (row.error.isError())
            return QString();
        const QString table = QStringLiteral("t%1").arg(row.value);
        s.setMFileName(table);
        if (!app.exec(
                QStringLiteral("update %1 set %2 = ?, %3 = ? where %4 = ?")
                    .arg(app.id(QStringLiteral("T_Models")), app.id(QStringLiteral("FileName")),
                        app.id(QStringLiteral("Obj")), app.id(QStringLiteral("ID"))),
                { table, TemplateFile::toSections(s).serialize(), row.value }))
            return QString();
        // The bill table is created last, once its name is known and stored. Every failure in this
        // method returns an empty string, which the tests check for.
        if (CreateBillTable(c, table, s).isError())
            return QString();
        return table;
    }

    WorkspaceRequest design(const QString &table)
    {
        WorkspaceRequest r;
        r.mode = WorkspaceRequest::Design;
        r.displayName = QStringLiteral("支票");
        r.tableName = table;
        return r;
    }
};

// Finds the controls by type among the window's children and returns null if there are none.
DesignBackdropControls *controlsOf(TFrm_ModelSpace &w)
{
    return w.findChild<DesignBackdropControls *>();
}

QImage designShown(TFrm_ModelSpace &w)
{
    // Pending events are handled first, so the grab shows the effect of a change that has just
    // been made and not the state before it.
    QCoreApplication::processEvents();
    return w.surface()->drawArea()->grab().toImage();
}

// Draws the first page from the model and not from the screen. Two calls on an unchanged model can
// therefore be compared pixel by pixel.
QImage printed(TFrm_ModelSpace &w)
{
    SurfaceModel &s = w.surface()->model();
    const report::Report report = PrintRenderer::buildReport(s, {});
    return report::ReportRenderer::renderPage(report, 0, 96, PrintRenderer::renderOptions(s));
}

} // namespace

class TestBackdropControls : public QObject
{
    Q_OBJECT
private slots:
    void calibrateFromTheDesignBar_data();
    void calibrateFromTheDesignBar();
    void opacityChangesTheDesignNotThePrint();
};

// Both rows enter the same points, and only the button that closes the dialog differs. Cancelling
// must discard values that were already typed.
void TestBackdropControls::calibrateFromTheDesignBar_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("确定") << true;
    QTest::newRow("取消") << false;
}

void TestBackdropControls::calibrateFromTheDesignBar()
{
    QFETCH(bool, accept);
    Desk d;
    QVERIFY(d.create());
    const QString table = d.registerTemplate();
    QVERIFY(!table.isEmpty());
    TFrm_ModelSpace w(*d.app.session, d.design(table));
    bool ran = false;
    // Stands in for running the dialog modally, which would wait for a user. It has to be
    // installed before the button is clicked, and it rejects dialogs of any other type.
    w.setDialogRunner([&](QDialog &dialog) {
        auto *calibrate = qobject_cast<Tfrm_backcalibrate *>(&dialog);
        if (!calibrate)
            return int(QDialog::Rejected);
        ran = true;
        // a 200-dpi scan: 0.127 mm a picture pixel
        calibrate->setPicturePoint(0, QPointF(100, 0));
        calibrate->setPicturePoint(1, QPointF(300, 100));
        calibrate->paperX(0)->setValue(12.7);
        calibrate->paperY(0)->setValue(0);
        calibrate->paperX(1)->setValue(38.1);
        calibrate->paperY(1)->setValue(12.7);
        // Both calls set the dialog's result without an event loop, and that result is returned as
        // if the dialog had been run.
        accept ? calibrate->accept() : calibrate->reject();
        return calibrate->result();
    });
    w.start();
    // Cleared after start(), so a modified flag seen later can only come from the calibration. The
    // undo count is taken at the same point and for the same reason.
    w.surface()->setModified(false);
    const int steps = w.surface()->undoStack()->count();

    QAbstractButton *button = w.button(QStringLiteral("背景校准"));
    QVERIFY(button);
    // The button has to sit on the design bar itself, not merely exist somewhere in the window.
    QVERIFY(w.designBar()->isAncestorOf(button));
    button->click();
    // Proves that the click opened the calibration dialog. Without it, the cancelled row would
    // pass even if nothing had happened.
    QVERIFY(ran);

    const BackgroundRegistration &r = w.surface()->model().backgroundRegistration();
    if (!accept) {
        QVERIFY(r.isDefault());
        QVERIFY(!w.surface()->isModified());
        QCOMPARE(w.surface()->undoStack()->count(), steps);
        return;
    }
    // The scan has 200 pixels to the inch and the expected scale is 96 / 200 = 0.48. The tolerance
    // allows for rounding in the values entered.
    QVERIFY(qAbs(r.scaleX - 0.48) < 1e-3 && qAbs(r.scaleY - 0.48) < 1e-3);
    QVERIFY(w.surface()->isModified());
    // The whole calibration is a single undo step, so one undo brings back the default
    // registration.
    QCOMPARE(w.surface()->undoStack()->count(), steps + 1);
    w.surface()->undoStack()->undo();
    QVERIFY(w.surface()->model().backgroundRegistration().isDefault());
}

void TestBackdropControls::opacityChangesTheDesignNotThePrint()
{
    Desk d;
    QVERIFY(d.create());
    const QString table = d.registerTemplate();
    QVERIFY(!table.isEmpty());
    // The centre of the dark square, which covers 150 to 249 across and 50 to 149 down. The
    // surface has the same 400 by 200 size as the picture.
    const QPoint dark(200, 100);
    {
        // The window is closed at the end of this block, so the checks after it depend on what was
        // kept on disk and not on a live window.
        TFrm_ModelSpace w(*d.app.session, d.design(table));
        w.start();
        DesignBackdropControls *controls = controlsOf(w);
        QVERIFY(controls);
        QSlider *slider = controls->opacitySlider();
        QCOMPARE(slider->objectName(), QStringLiteral("TrackBackOpacity"));
        QCOMPARE(slider->value(), 100);
        // No printer here reports margins: no band.
        QVERIFY(!DesignBackdrop::of(*w.surface()).printableArea());

        // Both pictures are taken before the slider moves and serve as the reference for the
        // comparisons below.
        const QImage designBefore = designShown(w);
        const QImage printBefore = printed(w);
        slider->setValue(30);
        const QImage designAfter = designShown(w);
        // The square has a grey value of about 30. Blended at 30 percent over white it comes to
        // roughly 0.3 × 30 + 0.7 × 255 = 187, so a rise of more than 100 leaves room for JPEG and
        // drawing differences.
        QVERIFY(qGray(designAfter.pixel(dark)) > qGray(designBefore.pixel(dark)) + 100);
        // The print must match exactly, even though this template prints its background.
        QCOMPARE(printed(w), printBefore);
        QVERIFY(!w.surface()->isModified());
    }
    // Kept with the template's settings on this workstation.
    const IniFile ini(
        d.app.session->paths().file(QStringLiteral("Ini/") + table + QStringLiteral(".ini")));
    // The fallback is 0, so an entry that was never written fails the comparison with 30.
    QCOMPARE(ini.readInteger(QStringLiteral("BackImg"), QStringLiteral("Opacity"), 0), 30);
    TFrm_ModelSpace again(*d.app.session, d.design(table));
    again.start();
    QCOMPARE(controlsOf(again)->opacitySlider()->value(), 30);
    // The slider and the backdrop are checked separately: a restored slider position alone would
    // not show that the setting had been applied.
    QCOMPARE(DesignBackdrop::of(*again.surface()).opacityPercent(), 30);
}

// Real windows are opened and grabbed here, so the tests need a full GUI application.
QTEST_MAIN(TestBackdropControls)
#include "tst_backdropcontrols.moc"
