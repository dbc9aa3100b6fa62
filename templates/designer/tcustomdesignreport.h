#pragma once

#include "common/core/result.h"
#include "templates/designer/alignment.h"
#include "templates/designer/copypastecontroller.h"
#include "templates/designer/designclipboard.h"
#include "templates/designer/designerservices.h"
#include "templates/designer/designmenucontroller.h"
#include "templates/designer/selectioncontroller.h"
#include "templates/designer/tabordercontroller.h"
#include "templates/designer/tsizercontrol.h"
#include "templates/elements/tmyelement.h"
#include "templates/file/templatefile.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class QMenu;
class QAction;
class QTimer;
class QShortcut;
class QUndoStack;

namespace kvx {

class Session;
class SurfaceModel;
class TMyElementView;
class TPropertyWindow;
class TSizerControl;
class DbMasterDataCatalog;

// The white area the elements sit on, with the background picture stretched over it.
class DesignDrawArea : public QWidget
{
    Q_OBJECT
public:
    explicit DesignDrawArea(class TCustomDesignReport *surface);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TCustomDesignReport *m_surface;
};

// The state of the surface's own properties, for undo.
struct SurfaceState
{
    QString backImgPath, modelName, mFileName;
    bool printBackImg = false;
    int modelIdx = 0, mLeft = 0, mTop = 0, width = 0, height = 0;
    QByteArray backgroundJpeg;
    bool operator==(const SurfaceState &) const = default;
};

// The designer surface: shows a SurfaceModel with one view per element, creates
// elements chosen in the toolbar, selects them with a TSizerControl, offers the
// popup menu, the clipboard, the property window "属性", the tab-order dialog,
// undo and redo and zoom. The model holds all state.
class TCustomDesignReport : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomDesignReport(const DesignerServices &services, QWidget *parent = nullptr);
    // Services from the session: its messages, file dialogs, connection (master
    // data lists) and the clipboard file in its program folder.
    explicit TCustomDesignReport(Session &session, QWidget *parent = nullptr);
    ~TCustomDesignReport() override;

    SurfaceModel &model() { return *m_model; }
    const SurfaceModel &model() const { return *m_model; }
    const DesignerServices &services() const { return m_services; }
    DesignDrawArea *drawArea() const { return m_drawArea; }

    // --- template properties ------------------------------------------------------
    QString backImgPath() const;
    // Loads an existing picture as background and sizes the surface to it.
    void setBackImgPath(const QString &path);
    bool printBackImg() const;
    void setPrintBackImg(bool on);
    QString modelName() const;
    void setModelName(const QString &name);
    QString mFileName() const;
    void setMFileName(const QString &name);
    int modelIdx() const;
    void setModelIdx(int idx);
    int mLeft() const;
    void setMLeft(int v);
    int mTop() const;
    void setMTop(int v);
    SurfaceState surfaceState() const;
    void restoreSurfaceState(const SurfaceState &state);

    // The bill being printed (print rendering).
    QString dataTableName() const { return m_dataTable; }
    void setDataTableName(const QString &t) { m_dataTable = t; }
    QVariant recordId() const { return m_recordId; }
    void setRecordId(const QVariant &id) { m_recordId = id; }

    // --- modes ----------------------------------------------------------------------
    // Design mode: menu, frames and the property window work. Fill mode: every
    // element gets JustPrint, the menu is detached and the window hidden.
    void setDesignMode(bool designing);
    bool designMode() const { return m_designMode; }

    // --- template file ----------------------------------------------------------------
    Result<TemplateReadReport> readTemplate(
        const QString &path, const TemplateReadOptions &options = {});
    Result<TemplateReadReport> readTemplate(
        const TemplateSections &file, const TemplateReadOptions &options = {});
    Status writeTemplate(const QString &path) const;

    // --- creation -----------------------------------------------------------------------
    // Class name of the element the next press creates ("TMyEdit"); empty for none.
    void setPendingKind(const QString &className);
    QString pendingKind() const { return m_pendingKind; }
    // Creates the pending kind at a surface point (a press on the drawing area).
    TMyElement *createPendingAt(const QPoint &surfacePos);
    TMyElement *createElementAt(ElementKind kind, const QPoint &surfacePos);

    // --- menu and its actions -----------------------------------------------------------
    QMenu *popupMenu() const { return m_menu->menu(); }
    QAction *menuAction(const QString &caption) const { return m_menu->action(caption); }
    // Enables the items for the element (nullptr: the surface itself) and opens the
    // menu at the global position; surfacePos is where a paste puts the element.
    void showPopup(TMyElement *target, const QPoint &globalPos, const QPoint &surfacePos)
    {
        m_menu->showPopup(target, globalPos, surfacePos);
    }
    // The enabling rules alone.
    void preparePopup(TMyElement *target) { m_menu->prepare(target); }
    TMyElement *menuTarget() const { return m_menu->target(); }

    bool pastePossible() const { return m_copyPaste->pastePossible(); }
    DesignClipboard clipboard() const { return m_copyPaste->clipboard(); }
    Status copyElement(TMyElement *element) { return m_copyPaste->copyElement(element); }
    TMyElement *pasteAt(const QPoint &surfacePos) { return m_copyPaste->pasteAt(surfacePos); }
    // Ctrl+C and Ctrl+V: the current element, and a paste at the pointer when it is
    // over the drawing area, else just below and right of the copied element.
    Status copyCurrent() { return m_copyPaste->copyCurrent(); }
    TMyElement *pasteFromKeyboard() { return m_copyPaste->pasteFromKeyboard(); }
    void setElementLocked(TMyElement *element, bool locked);
    // Asks "删除组件确认?" first; true when the element was deleted.
    bool deleteWithQuestion(TMyElement *element);
    void deleteElement(TMyElement *element);
    // The tab-order dialog (modal).
    void execTabOrderDialog() { m_tabOrder->execDialog(); }

    // --- selection ------------------------------------------------------------------------
    // The selected elements in the order picked; the current one (the last clicked,
    // the one the frame and the property window follow) is currentSelected().
    QList<TMyElement *> selection() const { return m_selection->elements(); }
    TMyElement *currentSelected() const { return m_selection->current(); }
    bool isSelected(const TMyElement *element) const { return m_selection->contains(element); }
    // extend: the element joins the selection (and becomes current); else it is the
    // only one selected.
    void select(TMyElement *element, bool extend) { m_selection->select(element, extend); }
    // Shift+click: a selected element leaves the selection, another joins it.
    void toggleSelected(TMyElement *element) { m_selection->toggle(element); }
    // The last one listed becomes current.
    void selectElements(const QList<TMyElement *> &elements)
    {
        m_selection->selectElements(elements);
    }
    void clearSelection() { m_selection->clear(); }

    // Operations over the whole selection, each one undo step. Locked elements stay
    // where they are; the current element is the reference of align and same size.
    // Asks "删除组件确认?" once; true when the selection was deleted.
    bool deleteSelectionWithQuestion() { return m_selection->deleteWithQuestion(); }
    void deleteSelection() { m_selection->deleteAll(); }
    void alignSelection(AlignEdge edge) { m_selection->align(edge); }
    void matchSelectionSize(SizeMatch match) { m_selection->matchSize(match); }
    void distributeSelection(Qt::Orientation o) { m_selection->distribute(o); }
    // Arrow keys: move by delta, or (resize) grow by it; quick repeats merge into one step.
    void nudgeSelection(const QPoint &delta, bool resize) { m_selection->nudge(delta, resize); }
    SelectionController *selectionController() const { return m_selection.get(); }

    // --- grid -----------------------------------------------------------------------------
    bool gridVisible() const { return m_selection->gridVisible(); }
    void setGridVisible(bool on) { m_selection->setGridVisible(on); }
    bool snapToGrid() const { return m_selection->snapToGrid(); }
    void setSnapToGrid(bool on) { m_selection->setSnapToGrid(on); }
    // The snapping step in millimetres (1 by default).
    double gridStepMm() const { return m_selection->gridStepMm(); }
    void setGridStepMm(double mm) { m_selection->setGridStepMm(mm); }

    // --- property window ------------------------------------------------------------------
    TPropertyWindow *propertyWindow() const { return m_propertyWindow; }
    void showProperties(); // the surface's own
    void showPropertiesFor(TMyElement *element); // an element's
    // Sets a property as the property window does: side effects, the duplicate
    // caption refusal, undo, and the not-saved mark.
    Status setElementProperty(TMyElement *element, const QString &name, const QVariant &value);
    Status setSurfaceProperty(const QString &name, const QVariant &value);
    QVariant surfaceProperty(const QString &name) const;
    static QStringList surfacePropertyNames();

    // --- comfort ------------------------------------------------------------------------------
    QUndoStack *undoStack() const { return m_undo; }
    double zoom() const { return m_zoom; }
    // 0.5 to 4; geometry in the model stays unscaled.
    void setZoom(double factor);
    // The zoom levels offered by the zoom box and stepped through by Ctrl++ / Ctrl+-, in %.
    static const QList<int> &zoomSteps();
    void zoomIn();
    void zoomOut();
    static constexpr double MinZoom = 0.5;
    static constexpr double MaxZoom = 4.0;
    QPoint toSurface(const QPoint &drawAreaPos) const;
    QRect toScreen(const QRect &surfaceRect) const;

    bool isModified() const { return m_modified; }
    void setModified(bool on);

    // --- views -----------------------------------------------------------------------------
    TMyElementView *viewOf(const TMyElement *element) const;
    TSizerControl *sizerControl() const { return m_sizerControl; }

    // Tab positions of the elements that have one (edits, drop-downs, tick boxes,
    // amount cells, number boxes): consecutive from 0. Date elements are stops of the
    // focus chain too; their TabOrder is their index in the whole chain.
    static bool hasTabPosition(ElementKind kind)
    {
        return TabOrderController::hasTabPosition(kind);
    }
    void normalizeTabOrder() { m_tabOrder->normalize(); }
    void updateFocusChain() { m_tabOrder->updateFocusChain(); }

    // Used by the undo commands.
    void markModified();
    // Positions in the whole chain (chainPosition), -1 for the end.
    void takeTabPosition(TMyElement *element, int position) // others shift back
    {
        m_tabOrder->takePosition(element, position);
    }
    void releaseTabPosition(TMyElement *element) // others close the gap
    {
        m_tabOrder->releasePosition(element);
    }
    int chainPosition(const TMyElement *element) const // -1 when it is no stop
    {
        return m_tabOrder->chainPosition(element);
    }
    void recordFrameDrag(TMyElement *element, const QRect &before, const QRect &after);

signals:
    // A change the template file would carry (the workspace marks it unsaved).
    void templateModified();
    void designModeChanged(bool designing);
    // The shown size changed with the zoom.
    void zoomChanged(double factor);
    // The selected elements or the current one among them changed.
    void selectionChanged();
    // Grid shown, snapping or step changed.
    void gridChanged();

private:
    void init();
    void onElementAdded(TMyElement *element);
    void onElementRemoved(TMyElement *element);
    void onSizerChanged();
    void followCurrentElement();
    void relayout();
    void placeView(TMyElementView *view);
    void syncSizerFrame();

    DesignerServices m_services;
    std::unique_ptr<DbMasterDataCatalog> m_ownCatalog;
    std::unique_ptr<SurfaceModel> m_model;
    DesignDrawArea *m_drawArea = nullptr;
    QHash<const TMyElement *, TMyElementView *> m_views;
    QPointer<TSizerControl> m_sizerControl;
    std::unique_ptr<DesignMenuController> m_menu;
    std::unique_ptr<CopyPasteController> m_copyPaste;
    std::unique_ptr<TabOrderController> m_tabOrder;
    std::unique_ptr<SelectionController> m_selection;
    TPropertyWindow *m_propertyWindow = nullptr;
    QTimer *m_followTimer = nullptr;
    QPointer<TMyElement> m_followed;
    QUndoStack *m_undo = nullptr;
    QList<QShortcut *> m_designShortcuts;
    QString m_pendingKind;
    bool m_designMode = true;
    bool m_modified = false;
    double m_zoom = 1.0;
    QString m_dataTable;
    QVariant m_recordId;
};

} // namespace kvx
