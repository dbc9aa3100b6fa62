/*
 * Adds a calibration button and an opacity slider to the designer's toolbar and passes their
 * results to the surface's backdrop. refresh() brings the stored opacity from the template's
 * settings file to the slider and the backdrop, while a move of the slider goes the other way, to
 * the backdrop and the file. The unprintable band is worked out from the print options of the
 * template's category, and again when an edit changes that category. m_bandModelIdx holds the
 * category the band was last made for.
 */
#include "workspace/windows/designbackdropcontrols.h"

#include "app/session.h"
#include "common/ini/inifile.h"
#include "common/ui/messages.h"
#include "templates/designer/designbackdrop.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/designer/tfrm_backcalibrate.h"
#include "templates/elements/surfacemodel.h"
#include "templates/print/surfaceprintablearea.h"
#include "workspace/printflow.h"
#include "workspace/workspacemodel.h"

#include <QLabel>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace kvx {

namespace {
const QString kSection = QStringLiteral("BackImg");
const QString kOpacityKey = QStringLiteral("Opacity");
} // namespace

DesignBackdropControls::DesignBackdropControls(Session &session, WorkspaceModel &model,
    TCustomDesignReport &surface, QToolBar &bar, DialogRunner runDialog, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_model(model)
    , m_surface(surface)
    , m_runDialog(std::move(runDialog))
{
    setObjectName(QStringLiteral("DesignBackdropControls"));
    bar.addSeparator();
    // The bar is the parent of the button, the label and the slider, so they are destroyed with
    // the bar and not with this object.
    m_calibrate = new QToolButton(&bar);
    m_calibrate->setText(QStringLiteral("背景校准"));
    m_calibrate->setObjectName(QStringLiteral("背景校准"));
    m_calibrate->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_calibrate->setToolTip(
        QStringLiteral("在背景图上取两个点，输入它们在纸上的位置，使背景与纸对齐"));
    bar.addWidget(m_calibrate);
    connect(m_calibrate, &QToolButton::clicked, this, &DesignBackdropControls::calibrate);

    bar.addWidget(new QLabel(QStringLiteral("背景浓度"), &bar));
    m_opacity = new QSlider(Qt::Horizontal, &bar);
    m_opacity->setObjectName(QStringLiteral("TrackBackOpacity"));
    m_opacity->setRange(DesignBackdrop::kMinOpacityPercent, DesignBackdrop::kMaxOpacityPercent);
    // Set before valueChanged is connected, so the starting value does not reach opacityChanged()
    // and the settings file.
    m_opacity->setValue(DesignBackdrop::kMaxOpacityPercent);
    m_opacity->setPageStep(10);
    m_opacity->setFixedWidth(100);
    m_opacity->setToolTip(QStringLiteral("设计时背景图的浓度（不影响打印）"));
    bar.addWidget(m_opacity);
    connect(m_opacity, &QSlider::valueChanged, this, &DesignBackdropControls::opacityChanged);

    // A new category may print on another scheme.
    connect(&m_surface, &TCustomDesignReport::templateModified, this, [this] {
        // The signal also comes for edits that leave the category alone; comparing the index
        // spares them the lookup of print options. The -1 means no band has been made yet, and the
        // first refreshBand() is left to refresh().
        if (m_bandModelIdx != -1 && m_surface.model().modelIdx() != m_bandModelIdx)
            refreshBand();
    });
}

void DesignBackdropControls::refresh()
{
    // Full opacity stands when the template has no table name or its file has no such key.
    int percent = DesignBackdrop::kMaxOpacityPercent;
    if (!m_model.tableName().isEmpty())
        percent = IniFile(m_model.settingsPath()).readInteger(kSection, kOpacityKey, percent);
    // The file may hold a number outside the slider's range, and the backdrop below gets this
    // value directly, so it is limited first.
    percent = std::clamp(
        percent, DesignBackdrop::kMinOpacityPercent, DesignBackdrop::kMaxOpacityPercent);
    {
        // Without the block, setValue() would run opacityChanged() and write the value just read
        // back to the file. The backdrop is therefore set by hand below.
        const QSignalBlocker block(m_opacity);
        m_opacity->setValue(percent);
    }
    DesignBackdrop::of(m_surface).setOpacityPercent(percent);
    refreshBand();
}

void DesignBackdropControls::refreshBand()
{
    const SurfaceModel &surface = m_surface.model();
    // Noted before the lookup, so that options that cannot be had are not asked for again at each
    // later edit.
    m_bandModelIdx = surface.modelIdx();
    std::optional<QRectF> area;
    const Result<std::optional<PrintRenderOptions>> options = BillPrintOptions(m_session, surface);
    // If the options fail or there are none, the area stays empty and replaces the band of the
    // former category.
    if (options.ok() && options.value())
        area = SurfacePrintableArea::of(surface, *options.value());
    DesignBackdrop::of(m_surface).setPrintableArea(area);
}

void DesignBackdropControls::opacityChanged(int percent)
{
    DesignBackdrop::of(m_surface).setOpacityPercent(percent);
    // A new template has no settings file until it is registered.
    if (!m_model.tableName().isEmpty())
        IniFile(m_model.settingsPath()).writeInteger(kSection, kOpacityKey, percent);
}

void DesignBackdropControls::calibrate()
{
    const SurfaceModel &surface = m_surface.model();
    const QImage picture = surface.background();
    // Calibration picks points on the picture, so without one the user is told to set a background
    // in the template's properties first.
    if (picture.isNull()) {
        m_session.messages().information(QStringLiteral("请先在模板属性中设置背景图片"));
        return;
    }
    Tfrm_backcalibrate dialog(
        picture, surface.backgroundRegistration(), m_session.messages(), m_surface.window());
    // A runner given to the constructor takes the place of exec() and must return the same dialog
    // codes.
    const int answer = m_runDialog ? m_runDialog(dialog) : dialog.exec();
    // A cancelled dialog leaves the registration as it was.
    if (answer == QDialog::Accepted)
        DesignBackdrop::applyRegistration(m_surface, dialog.registration());
}

} // namespace kvx
