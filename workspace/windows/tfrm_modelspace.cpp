/*
 * Shows one bill template on a drawing surface in a modal window that serves either to design the
 * template or to fill a bill on it. The constructor builds the bars for both; start loads the
 * template, readies the model and shows the set that fits the mode. The surface holds the
 * elements, the WorkspaceModel refers to them and decides what is allowed, and the window passes
 * focus, keys and button presses between them. Closing always goes through done, where the model
 * can refuse. RunWorkspace reads the result code and alternates between a bill window and a design
 * window.
 */
#include "workspace/windows/tfrm_modelspace.h"

#include "app/localsettings.h"
#include "app/session.h"
#include "app/systemparameters.h"
#include "common/ini/inifile.h"
#include "common/ui/qt/qtfiledialogs.h"
#include "templates/designer/elementview.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/designer/templatedialogs.h"
#include "templates/designer/tsizercontrol.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templateregistry.h"
#include "templates/print/qt/enginereportoutput.h"
#include "workspace/printitems.h"
#include "workspace/windows/designbackdropcontrols.h"
#include "workspace/windows/designstatusbar.h"
#include "workspace/windows/elementlistpanel.h"
#include "workspace/windows/ruler.h"
#include "workspace/windows/tfrm_revisions.h"
#include "workspace/windows/tfrm_selectgszl.h"
#include "workspace/windows/tfrm_selectyhzh.h"
#include "workspace/windows/tfrm_setprintitem.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>

namespace kvx {

namespace {

// Design mode: rulers along the top and the left, the surface at 50, 50.
constexpr int RulerHeight = 25;
constexpr int RulerWidth = 26;
// Serves both as the surface's place in the panel and as the rulers' 0. The two must agree, or the
// scale would no longer start at the paper's edge.
constexpr int SurfaceOffset = 50;
// Fill mode: no rulers.
constexpr int FillOffset = 25;

// A shift in mm, changed only by the arrows. "上下调整" is inverted: its up arrow moves
// the print up, so it decreases the value.
class TShiftSpinBox : public QSpinBox
{
public:
    TShiftSpinBox(const QString &name, bool inverted, QWidget *parent)
        : QSpinBox(parent)
        , m_inverted(inverted)
    {
        setObjectName(name);
        setRange(-WorkspaceSettings::ShiftLimit, WorkspaceSettings::ShiftLimit);
        setSingleStep(1);
        setSuffix(QStringLiteral(" mm"));
        // Typing is blocked but stepping is not, so changes by the operator pass through stepBy
        // and its direction.
        lineEdit()->setReadOnly(true);
    }
    void stepBy(int steps) override { QSpinBox::stepBy(m_inverted ? -steps : steps); }

protected:
    // The base class judges the arrows by the value: at the minimum it turns the down arrow off.
    // Inverted, down is the arrow that raises the value and the only way off the minimum, so the
    // two limits swap places here.
    StepEnabled stepEnabled() const override
    {
        if (!m_inverted)
            return QSpinBox::stepEnabled();
        StepEnabled out = StepNone;
        if (value() > minimum())
            out |= StepUpEnabled;
        if (value() < maximum())
            out |= StepDownEnabled;
        return out;
    }

private:
    bool m_inverted;
};

// Climbs from `w` towards the surface, so an editor nested inside an element's view counts as that
// element. Null and the surface itself give false.
bool isElementWidget(QWidget *w, QWidget *surface)
{
    for (; w && w != surface; w = w->parentWidget())
        if (qobject_cast<TMyElementView *>(w))
            return true;
    return false;
}

} // namespace

TFrm_ModelSpace::TFrm_ModelSpace(Session &session, const WorkspaceRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_request(request)
{
    setObjectName(QStringLiteral("Frm_ModelSpace"));
    setWindowTitle(request.displayName);
    setModal(true);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *toolArea = new QWidget(this);
    toolArea->setObjectName(QStringLiteral("ToolArea"));
    auto *toolLayout = new QVBoxLayout(toolArea);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    layout->addWidget(toolArea);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    // layoutPanel sets the panel's size; a resizable scroll area would stretch the panel to the
    // view instead.
    m_scroll->setWidgetResizable(false);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("DrawPanel"));
    m_scroll->setWidget(m_panel);
    // the element list sits beside the drawing panel in the design modes
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("DesignSplitter"));
    split->setChildrenCollapsible(false);
    split->addWidget(m_scroll);
    layout->addWidget(split, 1);

    // The vertical ruler's corner is only as deep as the horizontal ruler that lies over it, while
    // its scale still starts at SurfaceOffset like the other one.
    m_vRuler = new TRuler(Qt::Vertical, RulerHeight, SurfaceOffset, m_panel);
    m_vRuler->setObjectName(QStringLiteral("VRuler"));
    m_hRuler = new TRuler(Qt::Horizontal, SurfaceOffset, SurfaceOffset, m_panel);
    m_hRuler->setObjectName(QStringLiteral("HRuler"));
    // At 96 pixels per inch a millimetre is about 3.78 pixels. Zoom is kept apart from this and
    // set through setScale.
    for (TRuler *ruler : { m_hRuler, m_vRuler })
        ruler->setPixelsPerMm(PixelsPerMm(session.pixelsPerInch()));
    // scrolled, the rulers stay at the view's top and left edges
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
        &TFrm_ModelSpace::pinRulers);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &TFrm_ModelSpace::pinRulers);

    // Created before the model, which takes a reference to the surface's own model; the destructor
    // therefore ends them in the opposite order.
    m_surface = new TCustomDesignReport(session, m_panel);
    m_model = std::make_unique<WorkspaceModel>(session, m_surface->model(), request);
    m_model->setTemplateReader(
        [this](const TemplateSections &file, const TemplateReadOptions &options) {
            return m_surface->readTemplate(file, options);
        });
    // There may be no lookup; then no row chooser is installed.
    if (DbElementLookup *lookup = m_model->lookup())
        InstallRowChooser(*lookup, session, this);
    // The model leaves the focused element before saving and printing. Focus in
    // another window (a message box, the preview) keeps it: the element is not left.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || now->window() != this)
            return;
        // The focus is often in an editor within a view, so the parents are searched up to the
        // surface. When it moves to a button or bar of this window no view is found, and the model
        // is told that no element has the focus.
        auto *view = qobject_cast<TMyElementView *>(now);
        for (QWidget *w = now; !view && w && w != m_surface; w = w->parentWidget())
            view = qobject_cast<TMyElementView *>(w);
        m_model->setFocusedElement(view ? view->element() : nullptr);
    });
    connect(m_surface, &TCustomDesignReport::templateModified, this,
        [this] { m_model->templateChanged(); });
    // The panel is sized from the surface, so a background that changes the surface needs a new
    // layout.
    connect(
        &m_surface->model(), &SurfaceModel::backgroundChanged, this, &TFrm_ModelSpace::layoutPanel);
    connect(m_surface, &TCustomDesignReport::zoomChanged, this, &TFrm_ModelSpace::zoomChanged);
    // the pointer's position for the status bar, also while no button is down
    m_surface->drawArea()->setMouseTracking(true);

    m_elementList = new ElementListPanel(*m_surface, split);
    split->addWidget(m_elementList);
    // Extra width goes to the drawing panel; the element list keeps its own until the splitter is
    // dragged.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({ 800, 220 });
    m_designStatus = new DesignStatusBar(*m_surface, session.pixelsPerInch(), this);

    // Needs the rulers, the surface and the model to exist: building the zoom box ends in a call
    // of zoomChanged, which uses all three.
    buildDesignBars();
    buildFillBar();
    toolLayout->addWidget(m_designBar);
    toolLayout->addWidget(m_toolsBar);
    toolLayout->addWidget(m_fillBar);
    buildBottomBar();
    layout->addWidget(m_designStatus);
    layout->addWidget(m_bottomBar);

    // The timers are only prepared here. showDesign starts the first two; closeLater and printBill
    // start the third, which then closes the window from the event loop.
    m_rulerTimer = new QTimer(this);
    m_rulerTimer->setInterval(50);
    connect(m_rulerTimer, &QTimer::timeout, this, &TFrm_ModelSpace::updateRulerBars);
    m_paletteTimer = new QTimer(this);
    m_paletteTimer->setInterval(200);
    connect(m_paletteTimer, &QTimer::timeout, this, &TFrm_ModelSpace::resetPalette);
    m_closeTimer = new QTimer(this);
    m_closeTimer->setInterval(100);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, [this] { done(QDialog::Rejected); });

    // A first choice by mode, so that the window looks right before start runs; showDesign and
    // showFill set the same widgets again. The bottom bar waits for showFill, which loads its
    // values first.
    const bool design = m_model->designMode();
    m_designBar->setVisible(design);
    m_toolsBar->setVisible(design);
    m_fillBar->setVisible(!design);
    m_elementList->setVisible(design);
    m_designStatus->setVisible(design);
    m_bottomBar->setVisible(false);
    layoutPanel();
}

TFrm_ModelSpace::~TFrm_ModelSpace()
{
    // Freeing the views moves the focus; the model is gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The application-wide filter uses m_model, so it must be gone before the teardown below
    // raises further events.
    releaseKeys();
    // they follow the surface, which tells of its last changes while it is freed
    delete m_designStatus;
    delete m_elementList;
    // What the timers call uses the model and the surface, so none may fire once these are going
    // away.
    m_rulerTimer->stop();
    m_paletteTimer->stop();
    m_closeTimer->stop();
    // the model refers to the surface's elements: it goes first
    m_model.reset();
}

// --- building
// ---------------------------------------------------------------------------------------

void TFrm_ModelSpace::buildDesignBars()
{
    // `slot` may be a member function or a lambda. The caption is also the object name, and
    // button() looks it up in m_buttons, so renaming a button means changing the lookups as well.
    auto addButton = [this](QToolBar *bar, const QString &caption, auto slot) {
        auto *b = new QToolButton(bar);
        b->setText(caption);
        b->setObjectName(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
        m_buttons << b;
        return b;
    };

    m_designBar = new QToolBar(this);
    m_designBar->setObjectName(QStringLiteral("DesignBar"));
    addButton(m_designBar, QStringLiteral("模板属性"), &TFrm_ModelSpace::templateProperties);
    addButton(m_designBar, QStringLiteral("保存"), &TFrm_ModelSpace::saveTemplate);
    addButton(m_designBar, QStringLiteral("另存"), &TFrm_ModelSpace::saveTemplateAs);
    addButton(m_designBar, QStringLiteral("导出"), &TFrm_ModelSpace::exportTemplate);
    addButton(m_designBar, QStringLiteral("版本"), &TFrm_ModelSpace::showRevisions);
    buildUndoAndZoom();
    m_designBar->addSeparator();
    // The grid's two switches are the operator's, kept for the next design window.
    const auto keepGrid = [this] {
        // Reads both switches from the surface and stores them as a pair, so it has to be called
        // after the surface has taken the new state.
        LocalSettings(m_session.paths())
            .setDesignGrid({ m_surface->gridVisible(), m_surface->snapToGrid() });
    };
    auto *grid = addButton(m_designBar, QStringLiteral("网格"), [this, keepGrid](bool on) {
        m_surface->setGridVisible(on);
        keepGrid();
    });
    auto *snap = addButton(m_designBar, QStringLiteral("对齐网格"), [this, keepGrid](bool on) {
        m_surface->setSnapToGrid(on);
        keepGrid();
    });
    for (QToolButton *b : { grid, snap })
        b->setCheckable(true);
    const LocalSettings::DesignGrid kept = LocalSettings(m_session.paths()).designGrid();
    // setChecked does not emit clicked, so the slots above stay silent here: the surface is set by
    // hand below, and the values just read are not written back.
    grid->setChecked(kept.visible);
    snap->setChecked(kept.snap);
    m_surface->setGridVisible(kept.visible);
    m_surface->setSnapToGrid(kept.snap);
    grid->setToolTip(QStringLiteral("网格 (%1 mm)").arg(m_surface->gridStepMm()));
    // Given a way into runDialog, so its dialogs also go through the runner set on this window.
    auto *backdrop = new DesignBackdropControls(
        m_session, *m_model, *m_surface, *m_designBar,
        [this](QDialog &dialog) { return runDialog(dialog); }, this);
    m_buttons << backdrop->calibrateButton();

    m_toolsBar = new QToolBar(this);
    m_toolsBar->setObjectName(QStringLiteral("ToolsBar"));
    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
    const QList<ElementTool> &tools = ElementTools();
    // The index is the tool's id in the button group and its place in ElementTools(), which is
    // what chooseTool expects.
    for (int i = 0; i < tools.size(); ++i) {
        auto *b = new QToolButton(m_toolsBar);
        b->setText(tools.at(i).caption);
        b->setObjectName(tools.at(i).caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // This tool is a plain push button outside the exclusive group. Pressing it runs
        // chooseTool but leaves the checked tool as it was, and currentTool does not report it.
        const bool separate = tools.at(i).className == QLatin1String("TMyNumCode");
        if (separate)
            m_toolsBar->addSeparator();
        else {
            b->setCheckable(true);
            m_tools->addButton(b, i);
        }
        m_toolsBar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, i] { chooseTool(i); });
        m_buttons << b;
    }
    // Tool 0 is the resting state to which resetPalette returns, so the first tool must be one
    // that belongs to the group.
    m_tools->button(0)->setChecked(true);
}

void TFrm_ModelSpace::buildUndoAndZoom()
{
    QUndoStack *stack = m_surface->undoStack();
    m_designBar->addSeparator();
    const QList<std::pair<QString, QKeySequence>> steps {
        { QStringLiteral("撤销"), QKeySequence(QKeySequence::Undo) },
        { QStringLiteral("重做"), QKeySequence(QKeySequence::Redo) },
    };
    for (const auto &[caption, keys] : steps) {
        auto *b = new QToolButton(m_designBar);
        b->setText(caption);
        b->setObjectName(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setToolTip(caption + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText)
            + QLatin1Char(')'));
        m_designBar->addWidget(b);
        m_buttons << b;
        // The first entry of `steps` is the undo step; everything below picks its half of the
        // stack's functions by this flag.
        const bool undo = caption == steps.first().first;
        // The stack reports only changes, so the state it has now is set by hand. Later changes
        // arrive through the connection.
        b->setEnabled(undo ? stack->canUndo() : stack->canRedo());
        connect(stack, undo ? &QUndoStack::canUndoChanged : &QUndoStack::canRedoChanged, b,
            &QWidget::setEnabled);
        connect(b, &QToolButton::clicked, stack, undo ? &QUndoStack::undo : &QUndoStack::redo);
    }

    m_designBar->addSeparator();
    m_designBar->addWidget(new QLabel(QStringLiteral("缩放"), m_designBar));
    m_zoomBox = new QComboBox(m_designBar);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_zoomBox->setEditable(true);
    // Typed percentages are not added to the list, which keeps the offered steps only.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setToolTip(QStringLiteral("缩放 (Ctrl++ / Ctrl+-)"));
    for (int percent : TCustomDesignReport::zoomSteps())
        m_zoomBox->addItem(QString::number(percent) + QLatin1Char('%'), percent);
    m_designBar->addWidget(m_zoomBox);
    // The item's data is the whole percentage, so the entry for 150 sets the zoom to 1.5.
    connect(m_zoomBox, &QComboBox::activated, this,
        [this](int index) { m_surface->setZoom(m_zoomBox->itemData(index).toInt() / 100.0); });
    // a typed value: its digits, held to the offered range
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        QString digits = m_zoomBox->currentText();
        digits.remove(QLatin1Char('%'));
        bool ok = false;
        const int percent = digits.trimmed().toInt(&ok);
        if (ok)
            m_surface->setZoom(percent / 100.0);
        // Writes back the zoom the surface really has. Text that is no number leaves the zoom
        // alone and is replaced here, as is a number the surface did not take as typed.
        zoomChanged(m_surface->zoom());
    });
    zoomChanged(m_surface->zoom());
}

// Rulers, panel and bars are brought to the new factor before the box is updated. The bars come
// last of the three because their positions depend on the zoomed surface.
void TFrm_ModelSpace::zoomChanged(double factor)
{
    m_hRuler->setScale(factor);
    m_vRuler->setScale(factor);
    layoutPanel();
    updateRulerBars();
    if (m_zoomBox) {
        const QSignalBlocker block(m_zoomBox);
        // Rounded, not cut: 1.15 * 100 comes out just below 115 in floating point and would be
        // shown as 114.
        const int percent = int(std::lround(factor * 100));
        // A zoom between the offered steps is not found and selects nothing; the text set next
        // still shows it. In the other order, the index change would overwrite the text.
        m_zoomBox->setCurrentIndex(m_zoomBox->findData(percent));
        m_zoomBox->setEditText(QString::number(percent) + QLatin1Char('%'));
    }
}

void TFrm_ModelSpace::buildFillBar()
{
    m_fillBar = new QToolBar(this);
    m_fillBar->setObjectName(QStringLiteral("FillBar"));
    // A button with a function works inside this window. One with nullptr closes it with a result
    // code, which the caller uses to decide what comes next.
    const QList<std::pair<QString, void (TFrm_ModelSpace::*)()>> buttons {
        { QStringLiteral("新开票(&N)"), nullptr },
        { QStringLiteral("保存(&S)"), &TFrm_ModelSpace::saveBill },
        { QStringLiteral("预览(&W)"), &TFrm_ModelSpace::previewBill },
        { QStringLiteral("打印(&P)"), &TFrm_ModelSpace::printBill },
        { QStringLiteral("预开票据列表(&L)"), nullptr },
        { QStringLiteral("已打印查询列表(&M)"), nullptr },
        { QStringLiteral("设置打印项(&T)"), &TFrm_ModelSpace::setPrintItems },
        { QStringLiteral("设置关联项 "), &TFrm_ModelSpace::setCompanyLink },
        { QStringLiteral("票据设计"), nullptr },
        { QStringLiteral("关闭(&C)"), nullptr },
    };
    // The keys must repeat the captions above character for character, accelerators included,
    // because a caption that is not found gives 0.
    const QHash<QString, int> results {
        { QStringLiteral("新开票(&N)"), WorkspaceNewBill },
        { QStringLiteral("预开票据列表(&L)"), WorkspaceOpenPreIssued },
        { QStringLiteral("已打印查询列表(&M)"), WorkspaceOpenPrinted },
        { QStringLiteral("票据设计"), WorkspaceDesignTemplate },
        { QStringLiteral("关闭(&C)"), WorkspaceClosed },
    };
    for (const auto &[caption, slot] : buttons) {
        auto *b = new QToolButton(m_fillBar);
        b->setText(caption);
        // One caption ends in a space. The object name drops it, but button() compares the text,
        // so a lookup by caption still needs it.
        b->setObjectName(caption.trimmed());
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Inside a tool bar a widget is shown and hidden through its action, which is why the
        // action is kept for the design button.
        QAction *placed = m_fillBar->addWidget(b);
        // Offered only with the system parameter and a 票据设计 right (see showFill).
        if (results.value(caption) == WorkspaceDesignTemplate) {
            b->setObjectName(QStringLiteral("SBDesign"));
            m_designAction = placed;
        }
        if (slot)
            connect(b, &QToolButton::clicked, this, slot);
        else {
            // Copied into the lambda, since `results` ends with this method.
            const int code = results.value(caption);
            connect(b, &QToolButton::clicked, this, [this, code] { finishWith(code); });
        }
        m_buttons << b;
    }
}

void TFrm_ModelSpace::buildBottomBar()
{
    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("BottomBar"));
    auto *row = new QHBoxLayout(m_bottomBar);
    row->addWidget(new QLabel(QStringLiteral("左右调整"), m_bottomBar));
    m_leftShift = new TShiftSpinBox(QStringLiteral("左右调整"), false, m_bottomBar);
    row->addWidget(m_leftShift);
    row->addWidget(new QLabel(QStringLiteral("上下调整"), m_bottomBar));
    m_topShift = new TShiftSpinBox(QStringLiteral("上下调整"), true, m_bottomBar);
    row->addWidget(m_topShift);
    m_saveCustomer = new QCheckBox(QStringLiteral("保存客户资料"), m_bottomBar);
    m_saveCustomer->setObjectName(QStringLiteral("保存客户资料"));
    m_savePurpose = new QCheckBox(QStringLiteral("保存用途"), m_bottomBar);
    m_savePurpose->setObjectName(QStringLiteral("保存用途"));
    m_maximise = new QCheckBox(QStringLiteral("窗口最大化"), m_bottomBar);
    m_maximise->setObjectName(QStringLiteral("窗口最大化"));
    row->addWidget(m_saveCustomer);
    row->addWidget(m_savePurpose);
    row->addWidget(m_maximise);
    row->addStretch(1);
    // What the last print came to: printing is quiet when it works.
    m_statusLine = new QLabel(m_bottomBar);
    m_statusLine->setObjectName(QStringLiteral("StatusLine"));
    m_statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_statusLine);
    // The check boxes join m_buttons, so button() finds them by caption like the tool buttons.
    m_buttons << m_saveCustomer << m_savePurpose << m_maximise;

    connect(m_leftShift, &QSpinBox::valueChanged, this, &TFrm_ModelSpace::shiftsChanged);
    connect(m_topShift, &QSpinBox::valueChanged, this, &TFrm_ModelSpace::shiftsChanged);
    connect(m_saveCustomer, &QCheckBox::toggled, this,
        [this](bool on) { m_model->setSaveCustomer(on); });
    connect(
        m_savePurpose, &QCheckBox::toggled, this, [this](bool on) { m_model->setSavePurpose(on); });
    connect(m_maximise, &QCheckBox::toggled, this, [this](bool on) { m_model->setMaximised(on); });
}

// Compares the full text with its accelerator: 保存 is the design bar's button, 保存(&S) the fill
// bar's. The first match wins, and an unknown caption gives null.
QAbstractButton *TFrm_ModelSpace::button(const QString &caption) const
{
    for (QAbstractButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

int TFrm_ModelSpace::currentTool() const
{
    return m_tools->checkedId();
}

// --- opening
// ----------------------------------------------------------------------------------------------

void TFrm_ModelSpace::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A caller may have run start before showing the window, to learn whether it opens at all;
    // otherwise the first show does it.
    if (!m_started)
        start();
}

// Runs once per window. Each branch keeps the same order: load or create the template, put the
// model into its mode, rebuild the focus chain, then show the bars. A failure leaves before the
// mode begins and closes the window through the timer.
void TFrm_ModelSpace::start()
{
    if (m_started)
        return;
    m_started = true;
    switch (m_model->mode()) {
    case WorkspaceRequest::NewTemplate:
        if (!startNewTemplate())
            return closeLater();
        showDesign();
        break;
    case WorkspaceRequest::Design:
        if (!m_model->loadTemplate())
            return closeLater();
        m_model->beginDesign();
        m_surface->updateFocusChain();
        showDesign();
        break;
    // Every mode other than the two above fills a bill.
    default:
        if (!m_model->loadTemplate())
            return closeLater();
        m_model->beginFill();
        m_surface->updateFocusChain();
        showFill();
        break;
    }
}

// Gives false when the operator cancels or the file cannot be read, and the window then closes
// without newTemplateConfirmed having been called. Both ways in, a blank form or an imported file,
// meet again at that call.
bool TFrm_ModelSpace::startNewTemplate()
{
    Messages &msg = m_session.messages();
    TemplateRegistry registry(m_session.connection());
    const auto categories = registry.categories();
    // The failure is reported, and the dialog still opens with whatever categories came back.
    if (!categories.ok())
        msg.error(QStringLiteral("数据表操作失败！"));

    if (!m_request.import) {
        NewTemplateForm form(categories.value, m_session.pixelsPerInch());
        TFrm_NewModel dialog(form, fileDialogs(), this);
        if (runDialog(dialog) != QDialog::Accepted)
            return false;
        form.apply(m_surface->model());
    } else {
        ImportTemplateForm form(categories.value, m_request.category.toInt(),
            m_session.paths().iniDir(), m_session.paths().home());
        TFrm_ImportModel dialog(form, m_surface->model(), fileDialogs(), msg, this);
        if (runDialog(dialog) != QDialog::Accepted)
            return false;
        TemplateReadOptions options;
        options.preserveIdentity = true;
        // Reads straight into the surface of this window. That is acceptable on failure because
        // the window closes instead of going on with a partly read template.
        const Result<TemplateReadReport> read = m_surface->readTemplate(form.path, options);
        if (!read.ok()) {
            msg.information(QStringLiteral("错误信息:") + read.error(), QStringLiteral("提示"));
            return false;
        }
        // A damaged file becomes a template only when the operator says so; No
        // closes the workspace before anything is registered.
        if (!ImportTemplateForm::confirmRead(read.value(), msg))
            return false;
    }
    m_model->newTemplateConfirmed();
    m_model->beginDesign();
    m_surface->updateFocusChain();
    return true;
}

void TFrm_ModelSpace::showDesign()
{
    setWindowTitle(m_model->caption());
    m_designBar->show();
    m_toolsBar->show();
    m_fillBar->hide();
    m_bottomBar->hide();
    m_hRuler->show();
    m_vRuler->show();
    m_elementList->show();
    m_elementList->refresh();
    m_designStatus->show();
    m_designStatus->refresh();
    button(QStringLiteral("另存"))->setEnabled(m_model->saveAsAllowed());
    // A kept revision is looked at, never changed: nothing here can save it.
    button(QStringLiteral("版本"))->setEnabled(m_model->saveAsAllowed());
    // A kept revision also gets its number in the title, so that it cannot be mistaken for the
    // current template.
    if (m_model->viewOnly()) {
        setWindowTitle(
            QStringLiteral("%1 - 第%2版（只读）").arg(m_model->caption()).arg(m_request.revision));
        for (const QString &caption : { QStringLiteral("模板属性"), QStringLiteral("保存") })
            button(caption)->setEnabled(false);
        m_toolsBar->setEnabled(false);
    }
    // The controls are a child of this window without a member of their own, so they are found by
    // type.
    if (auto *backdrop = findChild<DesignBackdropControls *>())
        backdrop->refresh();
    // Laid out before resizing, because the window's height is taken from the panel's.
    layoutPanel();
    resize(1024, m_panel->height() + 120);
    m_rulerTimer->start();
    m_paletteTimer->start();
    // Keys and mouse moves go to the child widgets, so the filter sits on the application to see
    // them first. The flag lets releaseKeys take it off exactly once.
    if (!m_keysCaptured) {
        qApp->installEventFilter(this);
        m_keysCaptured = true;
    }
}

void TFrm_ModelSpace::showFill()
{
    setWindowTitle(m_model->caption());
    m_designBar->hide();
    m_toolsBar->hide();
    m_fillBar->show();
    m_hRuler->hide();
    m_vRuler->hide();
    m_elementList->hide();
    m_designStatus->hide();
    m_hRuler->clearBar();
    m_vRuler->clearBar();
    showPrintedElements();

    button(QStringLiteral("保存(&S)"))->setEnabled(m_request.saveAllowed);
    // Set on the action, not on the button, for the tool bar to follow.
    m_designAction->setVisible(m_model->designOffered());
    m_surface->setEnabled(m_request.surfaceEnabled);
    tellRendering();

    const WorkspaceSettings &s = m_model->settings();
    // Without the blockers, each setValue would report to the model halfway through. With stored
    // shifts of 3 and 5 and both boxes at 0, the first line would send setShifts(3, 0).
    const QSignalBlocker b1(m_leftShift), b2(m_topShift), b3(m_saveCustomer), b4(m_savePurpose),
        b5(m_maximise);
    m_leftShift->setValue(s.shiftLeftMm);
    m_topShift->setValue(s.shiftTopMm);
    m_saveCustomer->setChecked(s.saveCustomer);
    m_savePurpose->setChecked(s.savePurpose);
    m_maximise->setChecked(s.maximised);
    m_bottomBar->show();

    layoutPanel();
    // The width has a floor: a panel of 700 gives 820, one of 900 gives 970.
    resize(std::max(820, m_panel->width() + 70), m_panel->height() + 120);
    if (!m_keysCaptured) {
        qApp->installEventFilter(this);
        m_keysCaptured = true;
    }
    if (s.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Comes last, when the settings, the hidden elements and the record are in place. Printing may
    // also ask for the window to close.
    if (m_request.printAtOnce)
        printBill();
}

// A surface of 800 by 400 gives a panel of 850 by 500 in fill mode, with the surface at 25, 25; in
// design mode the panel is 850 by 450 and the surface lies at 50, 50 beside the rulers. The hidden
// rulers are sized in fill mode too.
void TFrm_ModelSpace::layoutPanel()
{
    const QSize surface = m_surface->size();
    if (m_model && !m_model->designMode()) {
        m_panel->resize(surface.width() + 50, surface.height() + 100);
        m_surface->move(FillOffset, FillOffset);
    } else {
        m_panel->resize(surface.width() + 50, surface.height() + 50);
        m_surface->move(SurfaceOffset, SurfaceOffset);
    }
    m_hRuler->setGeometry(0, 0, m_panel->width(), RulerHeight);
    m_vRuler->setGeometry(0, 0, RulerWidth, m_panel->height());
    pinRulers();
}

void TFrm_ModelSpace::pinRulers()
{
    // Along its length a ruler scrolls with the surface; across it stays in view, over
    // the surface, the horizontal one over the vertical one's top as the corner.
    const int x = m_scroll->horizontalScrollBar()->value();
    const int y = m_scroll->verticalScrollBar()->value();
    // Scrolled by 120 downwards, the horizontal ruler moves to y 120 of the panel, which is the
    // top of the view.
    m_vRuler->move(x, 0);
    m_hRuler->move(0, y);
    // The last one raised lies on top, so this order makes the horizontal ruler cover the corner.
    m_vRuler->raise();
    m_hRuler->raise();
}

// The mark in the model tells RunWorkspace not to open the window at all. If it is already on
// screen, the timer closes it once the current event is done.
void TFrm_ModelSpace::closeLater()
{
    m_model->closeItself();
    m_closeTimer->start();
}

// Called by done and again by the destructor; the flag makes the second call do nothing.
void TFrm_ModelSpace::releaseKeys()
{
    if (m_keysCaptured) {
        qApp->removeEventFilter(this);
        m_keysCaptured = false;
    }
}

// Dialogs opened here go through this method, so a runner that was set can drive them without
// exec.
int TFrm_ModelSpace::runDialog(QDialog &dialog)
{
    if (m_runDialog)
        return m_runDialog(dialog);
    return dialog.exec();
}

FileDialogs &TFrm_ModelSpace::fileDialogs()
{
    if (FileDialogs *d = m_session.fileDialogs())
        return *d;
    if (!m_ownDialogs)
        m_ownDialogs = std::make_unique<QtFileDialogs>(this);
    return *m_ownDialogs;
}

ReportOutput &TFrm_ModelSpace::output()
{
    // An output that was set is used as it is and stays its owner's; otherwise one engine is
    // created on demand and serves later prints too.
    if (m_output)
        return *m_output;
    if (!m_ownOutput)
        m_ownOutput = std::make_unique<EngineReportOutput>();
    return *m_ownOutput;
}

// --- closing
// --------------------------------------------------------------------------------------------------

void TFrm_ModelSpace::done(int r)
{
    // Accepting, rejecting and the title bar's close button all arrive here. A refusal returns
    // before anything is stopped, so timers and keys go on working in the open window.
    if (!m_model->confirmClose())
        return;
    // Tells finishWith that the close went through.
    m_closing = true;
    m_closeTimer->stop();
    m_rulerTimer->stop();
    m_paletteTimer->stop();
    releaseKeys();
    QDialog::done(r);
}

void TFrm_ModelSpace::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the workspace: the operator closes it with a button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- design tool bar
// ----------------------------------------------------------------------------------------------

void TFrm_ModelSpace::templateProperties()
{
    m_surface->showProperties();
}

void TFrm_ModelSpace::saveTemplate()
{
    // The surface stays marked as modified when saving fails. Title and buttons are brought up to
    // date in both cases, because they only repeat what the model says now.
    if (m_model->saveTemplate())
        m_surface->setModified(false);
    setWindowTitle(m_model->caption());
    button(QStringLiteral("另存"))->setEnabled(m_model->saveAsAllowed());
    button(QStringLiteral("版本"))->setEnabled(m_model->saveAsAllowed());
}

void TFrm_ModelSpace::saveTemplateAs()
{
    if (!m_model->saveAsAllowed())
        return;
    TemplateRegistry registry(m_session.connection());
    SaveAsTemplateForm form(registry, m_model->tableName());
    TFrm_SaveAsModel dialog(form, m_session.messages(), this);
    // The result is not needed: the form does the saving, and this window stays on its own
    // template.
    runDialog(dialog);
}

void TFrm_ModelSpace::exportTemplate()
{
    const QString name = m_surface->modelName();
    QString path = fileDialogs().saveFile(QStringLiteral("保存模板"),
        m_session.paths().modelDir() + u'/' + name + QStringLiteral(".mf"),
        QStringLiteral("*.mf(模板名称) (*.mf)"));
    if (path.isEmpty())
        return;
    // Only a name without any ending is completed: bill becomes bill.mf, while bill.txt stays as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mf");
    const Status st = m_model->exportTemplate(path);
    if (!st.ok())
        m_session.messages().information(
            QStringLiteral("错误信息:") + st.error(), QStringLiteral("提示"));
}

void TFrm_ModelSpace::showRevisions()
{
    // A revision is opened in a window of this same class, and this check keeps that window from
    // opening a list of its own.
    if (m_model->mode() != WorkspaceRequest::Design || m_model->viewOnly())
        return;
    const QString table = m_model->tableName();
    // Shows one revision in a second workspace above this one, with the same dialog runner. It is
    // started before it is shown, so a revision that cannot be loaded opens no window.
    auto view = [this, table](int number) {
        WorkspaceRequest request;
        request.mode = WorkspaceRequest::Design;
        request.tableName = table;
        request.displayName = m_model->caption();
        request.revision = number;
        TFrm_ModelSpace viewer(m_session, request, this);
        viewer.setDialogRunner(m_runDialog);
        viewer.start();
        if (!viewer.model().closingItself())
            runDialog(viewer);
    };
    // Runs in this window, not in the viewer. After a restore the surface counts as unmodified; on
    // failure both the mark and the title stay, and the list dialog gets false.
    auto restore = [this](int number) {
        if (!m_model->restoreRevision(number))
            return false;
        m_surface->setModified(false);
        setWindowTitle(m_model->caption());
        return true;
    };
    Tfrm_revisions dialog(m_session, table, view, restore, this);
    runDialog(dialog);
}

// The surface learns which kind of element to place next, and the model which tool was picked. An
// index outside the tool list changes nothing.
void TFrm_ModelSpace::chooseTool(int index)
{
    const QList<ElementTool> &tools = ElementTools();
    if (index < 0 || index >= tools.size())
        return;
    m_surface->setPendingKind(tools.at(index).className);
    m_model->chooseTool(index);
}

// Polled while designing: when the surface has no kind pending any more, the checked tool falls
// back to the first. Checking a button from code emits no clicked, so chooseTool is not run again.
void TFrm_ModelSpace::resetPalette()
{
    if (m_surface->pendingKind().isEmpty() && m_tools->checkedId() != 0)
        m_tools->button(0)->setChecked(true);
}

// Polled, so the bars keep up while an element is dragged or resized and vanish when none is
// current.
void TFrm_ModelSpace::updateRulerBars()
{
    TMyElement *e = m_model->designMode() ? m_surface->model().currentElement() : nullptr;
    if (!e) {
        m_hRuler->clearBar();
        m_vRuler->clearBar();
        return;
    }
    // toScreen applies the zoom, which gives the ruler pixels setBar wants. An element at 100 on
    // the screen and 80 wide gets a bar from 151 with length 80; the vertical bar has no extra
    // pixel.
    const QRect r = m_surface->toScreen(e->bounds());
    m_hRuler->setBar(r.left() + SurfaceOffset + 1, r.width());
    m_vRuler->setBar(r.top() + SurfaceOffset, r.height());
}

// --- fill tool bar
// -------------------------------------------------------------------------------------------------

void TFrm_ModelSpace::finishWith(int code)
{
    // Kept because done may be refused. The new code is set before closing so that it is in place
    // when the caller reads it.
    const int before = m_model->result();
    m_model->setResult(code);
    done(QDialog::Accepted);
    // Kept open by the save question: a later close must not carry this code.
    if (!m_closing)
        m_model->setResult(before);
}

void TFrm_ModelSpace::saveBill()
{
    m_model->saveBill(true);
    tellRendering();
}

void TFrm_ModelSpace::previewBill()
{
    m_model->preview(output(), this);
    m_statusLine->setText(m_model->printStatus());
    tellRendering();
}

void TFrm_ModelSpace::printBill()
{
    m_model->print(output());
    m_statusLine->setText(m_model->printStatus());
    tellRendering();
    // Left to the timer because printBill may be running from showFill, before the window is on
    // screen; RunWorkspace then sees the mark in the model and skips exec.
    if (m_model->closingItself())
        m_closeTimer->start();
}

void TFrm_ModelSpace::setPrintItems()
{
    IniFile ini(m_model->settingsPath());
    Tfrm_setprintitem dialog(ini, m_model->captionList(), m_session.messages(), this);
    // A cancelled dialog leaves both the model's list and the elements on screen alone.
    if (runDialog(dialog) == QDialog::Accepted) {
        m_model->applyPrintItems();
        showPrintedElements();
    }
}

void TFrm_ModelSpace::setCompanyLink()
{
    if (RunCompanyLinkDialog(m_session, m_surface->model(), m_model->tableName(), this))
        m_model->companyLinkChanged();
}

void TFrm_ModelSpace::shiftsChanged()
{
    // Both values are sent whichever box changed, as the model takes them as a pair.
    m_model->setShifts(m_leftShift->value(), m_topShift->value());
}

// Elements of other kinds keep the visibility they have. Both states are set, so an element hidden
// before reappears once it is no longer in the set.
void TFrm_ModelSpace::showPrintedElements()
{
    const QSet<TMyElement *> &hidden = m_model->hiddenElements();
    for (TMyElement *e : m_surface->model().elements())
        if (printitems::isDataKind(e->kind()))
            if (TMyElementView *v = m_surface->viewOf(e))
                v->setVisible(!hidden.contains(e));
}

// Hands the surface the current table and record. Repeated after saving, previewing and printing,
// since the record's number may have changed by then.
void TFrm_ModelSpace::tellRendering()
{
    m_surface->setDataTableName(m_model->tableName());
    m_surface->setRecordId(m_model->recordId());
}

// --- keys
// ------------------------------------------------------------------------------------------------------------

bool TFrm_ModelSpace::eventFilter(QObject *watched, QEvent *event)
{
    // Pointer events are only watched and always passed on, so drawing and dragging are not
    // disturbed.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave) {
        trackPointer(qobject_cast<QWidget *>(watched), event);
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    // The filter sees the keys of the whole application. Those meant for another window, such as a
    // dialog above this one, are left to it.
    if (!w || w->window() != this || !isVisible())
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // True swallows the key, so the widget that has the focus does not act on it a second time.
    if (m_model->designMode() ? handleDesignKey(key) : handleEnterKey(watched, key))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFrm_ModelSpace::trackPointer(QWidget *w, QEvent *event)
{
    // Only the surface and what lies inside it count; moves over bars and rulers are ignored.
    if (!w || !m_model->designMode() || (w != m_surface && !m_surface->isAncestorOf(w)))
        return;
    QWidget *area = m_surface->drawArea();
    if (event->type() == QEvent::Leave) {
        // Leaving an element's view may just mean entering the drawing area around it, so only
        // leaving the area itself clears the position.
        if (w == area)
            m_designStatus->setPointer(std::nullopt);
        return;
    }
    // moves over an element reach the drawing area too, or the element while dragged
    const QPoint at
        = area->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition()).toPoint();
    // A drag goes on sending moves after the pointer has left the area, and these clear the
    // display. Inside it, toSurface turns the zoomed position into surface pixels.
    if (area->rect().contains(at))
        m_designStatus->setPointer(m_surface->toSurface(at));
    else
        m_designStatus->setPointer(std::nullopt);
}

bool TFrm_ModelSpace::handleDesignKey(QKeyEvent *event)
{
    TMyElement *e = m_surface->model().currentElement();
    // Without a current element and its sizer, the key goes on to the focused widget.
    if (!e || !m_surface->model().currentSizer())
        return false;
    // arrows over several selected elements, or with Ctrl (a millimetre), act on the
    // whole selection, whose locked elements stay; one element alone keeps the old keys
    static const QHash<int, QPoint> arrows { { Qt::Key_Left, QPoint(-1, 0) },
        { Qt::Key_Right, QPoint(1, 0) }, { Qt::Key_Up, QPoint(0, -1) },
        { Qt::Key_Down, QPoint(0, 1) } };
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (arrows.contains(event->key()) && m_surface->isSelected(e)
        && (ctrl || m_surface->selection().size() > 1)) {
        // With two elements selected, the right arrow moves both by one pixel; with Ctrl the step
        // is one millimetre in pixels. Shift is handed on for the surface to interpret.
        m_surface->nudgeSelection(arrows.value(event->key()) * (ctrl ? MmToPixels(1) : 1),
            event->modifiers() & Qt::ShiftModifier);
        return true;
    }
    // designKey changes the element directly, so its bounds are taken beforehand; recordFrameDrag
    // needs the old and the new ones.
    const QRect before = e->bounds();
    if (!m_model->designKey(event->key(), event->modifiers()))
        return false;
    // The frame around the element has to be told that the bounds have moved; it may be absent.
    if (TSizerControl *frame = m_surface->sizerControl())
        frame->syncGeometry();
    m_surface->recordFrameDrag(e, before, e->bounds());
    if (TMyElementView *v = m_surface->viewOf(e))
        v->update();
    return true;
}

bool TFrm_ModelSpace::handleEnterKey(QObject *watched, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Elsewhere, as on a button of the bars, Enter keeps its usual meaning.
    if (!isElementWidget(qobject_cast<QWidget *>(watched), m_surface))
        return false;
    // as the Tab key would
    focusNextPrevChild(true);
    // Swallowed, so that the dialog does not also treat Enter as a press of its default button.
    return true;
}

// --- the callers' entry
// --------------------------------------------------------------------------------------------

int RunWorkspace(Session &session, const WorkspaceRequest &request)
{
    // Started before exec, so a window that failed to load or has already printed and finished
    // does not appear; its result code is still returned.
    return RunWorkspace(session, request, [](TFrm_ModelSpace &window) {
        window.start();
        if (!window.model().closingItself())
            window.exec();
    });
}

int RunWorkspace(Session &session, const WorkspaceRequest &request, const WorkspaceRunner &run)
{
    // Taken once, before any window of this loop opens, so that each of them gets the same parent.
    QWidget *parent = QApplication::activeWindow();
    WorkspaceRequest next = request;
    // Ends when a bill window closes with a code other than the design one. The designer's own
    // code is not looked at: after it, the bill is opened again in any case.
    for (;;) {
        TFrm_ModelSpace window(session, next, parent);
        run(window);
        if (window.resultCode() != WorkspaceDesignTemplate)
            return window.resultCode();
        // The design gets a window of its own; the bill comes back on the template
        // as the design left it.
        TFrm_ModelSpace designer(session, window.model().designRequest(), parent);
        run(designer);
        // Built while both windows still exist, as they are destroyed at the end of this round.
        // Table and caption come from the designer, the rest from the bill's own model.
        next = window.model().fillAgainRequest(
            designer.model().tableName(), designer.model().caption());
    }
}

} // namespace kvx
