#pragma once

#include "app/workspacerequest.h"
#include "workspace/workspacemodel.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;

namespace kvx {

class FileDialogs;
class ReportOutput;
class DesignStatusBar;
class ElementListPanel;
class Session;
class TCustomDesignReport;
class TRuler;

// The bill workspace: designs a template (modes 0 and 1) or fills, saves, previews and
// prints one bill of it (mode 2) on a designer surface. The logic is WorkspaceModel's;
// this window lays out the tool bars, the rulers and the bottom bar and forwards.
class TFrm_ModelSpace : public QDialog
{
    Q_OBJECT
public:
    TFrm_ModelSpace(Session &session, const WorkspaceRequest &request, QWidget *parent = nullptr);
    ~TFrm_ModelSpace() override;

    // Runs the opening steps of the mode once (dialogs of a new template, loading,
    // the fill set-up, printing at once). Called by RunWorkspace, else on show.
    void start();
    bool started() const { return m_started; }

    WorkspaceModel &model() { return *m_model; }
    TCustomDesignReport *surface() const { return m_surface; }
    int resultCode() const { return m_model->result(); }

    // Where printed and previewed pages go (the engine's printer and preview by default).
    void setReportOutput(ReportOutput *output) { m_output = output; }
    // Runs the modal dialogs the window opens ("设置", "导入模板", "模板另存为",
    // "打印设置"); exec() by default.
    using DialogRunner = std::function<int(QDialog &)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // Controls by their caption, for the callers' and tests' sake.
    QAbstractButton *button(const QString &caption) const;
    QToolBar *designBar() const { return m_designBar; }
    QToolBar *toolsBar() const { return m_toolsBar; }
    QToolBar *fillBar() const { return m_fillBar; }
    QWidget *bottomBar() const { return m_bottomBar; }
    // The outcome of the last print or preview ("StatusLine").
    QLabel *statusLine() const { return m_statusLine; }
    TRuler *horizontalRuler() const { return m_hRuler; }
    TRuler *verticalRuler() const { return m_vRuler; }
    QWidget *drawingPanel() const { return m_panel; }
    // Design modes: the elements' side panel and the status bar in millimetres.
    ElementListPanel *elementList() const { return m_elementList; }
    DesignStatusBar *designStatus() const { return m_designStatus; }
    QSpinBox *leftShift() const { return m_leftShift; }
    QSpinBox *topShift() const { return m_topShift; }
    // The design bar's zoom in % ("ZoomBox").
    QComboBox *zoomBox() const { return m_zoomBox; }
    // The selected element tool (0 = "无").
    int currentTool() const;

    // The timers of the window.
    QTimer *rulerTimer() const { return m_rulerTimer; }
    QTimer *paletteTimer() const { return m_paletteTimer; }
    QTimer *closeTimer() const { return m_closeTimer; }

    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildDesignBars();
    void buildUndoAndZoom();
    void buildFillBar();
    void buildBottomBar();
    bool startNewTemplate();
    void showDesign();
    void showFill();
    void layoutPanel();
    void pinRulers();
    void trackPointer(QWidget *watched, QEvent *event);
    void closeLater();
    void releaseKeys();
    int runDialog(QDialog &dialog);
    FileDialogs &fileDialogs();
    ReportOutput &output();

    // design tool bar
    void templateProperties();
    void saveTemplate();
    void saveTemplateAs();
    void exportTemplate();
    void showRevisions(); // "版本"
    void chooseTool(int index);
    void resetPalette();
    void updateRulerBars();
    void zoomChanged(double factor);
    // fill tool bar
    void finishWith(int code);
    void saveBill();
    void previewBill();
    void printBill();
    void setPrintItems();
    void setCompanyLink();
    void shiftsChanged();
    void showPrintedElements();
    void tellRendering();

    bool handleDesignKey(QKeyEvent *event);
    bool handleEnterKey(QObject *watched, QKeyEvent *event);

    Session &m_session;
    WorkspaceRequest m_request;
    TCustomDesignReport *m_surface = nullptr;
    std::unique_ptr<WorkspaceModel> m_model;
    ReportOutput *m_output = nullptr;
    std::unique_ptr<ReportOutput> m_ownOutput;
    std::unique_ptr<FileDialogs> m_ownDialogs;
    DialogRunner m_runDialog;

    QToolBar *m_designBar = nullptr;
    QToolBar *m_toolsBar = nullptr;
    QToolBar *m_fillBar = nullptr;
    QButtonGroup *m_tools = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_panel = nullptr;
    TRuler *m_hRuler = nullptr;
    TRuler *m_vRuler = nullptr;
    ElementListPanel *m_elementList = nullptr;
    DesignStatusBar *m_designStatus = nullptr;
    QWidget *m_bottomBar = nullptr;
    QSpinBox *m_leftShift = nullptr;
    QSpinBox *m_topShift = nullptr;
    QCheckBox *m_saveCustomer = nullptr;
    QCheckBox *m_savePurpose = nullptr;
    QCheckBox *m_maximise = nullptr;
    QLabel *m_statusLine = nullptr;
    QAction *m_designAction = nullptr; // "票据设计" (SBDesign) on the fill bar
    QList<QAbstractButton *> m_buttons;

    QTimer *m_rulerTimer = nullptr;
    QTimer *m_paletteTimer = nullptr;
    QTimer *m_closeTimer = nullptr;
    bool m_started = false;
    bool m_keysCaptured = false;
    bool m_closing = false;
};

// Shows the workspace modally and returns its result code (0 to 4).
int RunWorkspace(Session &session, const WorkspaceRequest &request);

// Runs one workspace window: by default its opening steps, then exec() unless it
// closed itself; tests drive the windows instead.
using WorkspaceRunner = std::function<void(TFrm_ModelSpace &)>;
// RunWorkspace with a runner for each window. After the fill window's "票据设计"
// the template is designed in a window of its own, then the bill is filled again;
// the result is the last fill window's.
int RunWorkspace(Session &session, const WorkspaceRequest &request, const WorkspaceRunner &run);

} // namespace kvx
