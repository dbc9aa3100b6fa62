#pragma once

#include <QObject>

#include <functional>

class QDialog;
class QSlider;
class QToolBar;
class QToolButton;

namespace kvx {

class Session;
class TCustomDesignReport;
class WorkspaceModel;

// The designer bar's backdrop controls: "背景校准" (registers the scan on the paper,
// one undo step) and the design-mode opacity of the picture ("TrackBackOpacity",
// kept per template and workstation in its settings file, section BackImg), and the
// shaded band of what the category's printer scheme cannot mark.
class DesignBackdropControls : public QObject
{
    Q_OBJECT
public:
    using DialogRunner = std::function<int(QDialog &)>;

    // Adds the button and the slider to the bar; the window owns the controls.
    DesignBackdropControls(Session &session, WorkspaceModel &model, TCustomDesignReport &surface,
        QToolBar &bar, DialogRunner runDialog, QObject *parent);

    QToolButton *calibrateButton() const { return m_calibrate; }
    QSlider *opacitySlider() const { return m_opacity; }

    // The design begins (or the template's category changed): the opacity of the
    // template's settings and the band of its category's printer scheme.
    void refresh();
    // Only the band: the scheme of the category, its printer's margins.
    void refreshBand();
    // "背景校准": the calibration dialog on the surface's picture.
    void calibrate();

private:
    void opacityChanged(int percent);

    Session &m_session;
    WorkspaceModel &m_model;
    TCustomDesignReport &m_surface;
    DialogRunner m_runDialog;
    QToolButton *m_calibrate = nullptr;
    QSlider *m_opacity = nullptr;
    int m_bandModelIdx = -1;
};

} // namespace kvx
