/*
 * Shows a SurfaceModel as a scaled widget and turns mouse, keyboard and property edits into
 * changes of that model. The model's signals drive the widgets: an added element gets a view, a
 * removed one loses it, and a changed sizer replaces the selection frame. Edits that can be undone
 * compare the state before and after, push a command and set the modified mark. Geometry in the
 * model is unscaled; toSurface and toScreen convert at the border using the zoom. init() needs the
 * services filled in first, and the destructor takes the widgets off the model before the model
 * goes.
 */
#include "templates/designer/tcustomdesignreport.h"

#include "app/session.h"
#include "common/ui/messages.h"
#include "templates/designer/designbackdrop.h"
#include "templates/designer/designcommands.h"
#include "templates/designer/elementview.h"
#include "templates/designer/masterdatacatalog.h"
#include "templates/designer/propertygrid.h"
#include "templates/designer/tsizercontrol.h"
#include "templates/elements/sizermodel.h"
#include "templates/elements/surfacemodel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace kvx {

namespace {
// The one property setElementProperty sends through the model instead of its own setter, because a
// rename can be refused.
const QString kCompCaption = QStringLiteral("CompCaption");
} // namespace

// --- drawing area ----------------------------------------------------------------------------

DesignDrawArea::DesignDrawArea(TCustomDesignReport *surface)
    : QWidget(surface)
    , m_surface(surface)
{
    setObjectName(QStringLiteral("DrawArea"));
    // A click on the empty area takes the focus, which also brings the surface's shortcuts into
    // reach, since they work only while the focus is inside it.
    setFocusPolicy(Qt::ClickFocus);
}

// Paints from back to front: white, background, grid, band. A different order would let the white
// fill or the background cover the grid.
void DesignDrawArea::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    DesignBackdrop::paintBackground(p, *m_surface);
    m_surface->selectionController()->paintGrid(p, event->rect());
    DesignBackdrop::paintBand(p, *m_surface);
}

// A pending kind goes before selecting. createPendingAt clears it, so one choice creates at most
// one element and the next press starts a rubber band again.
void DesignDrawArea::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = m_surface->toSurface(event->position().toPoint());
    if (!m_surface->pendingKind().isEmpty())
        m_surface->createPendingAt(pos);
    else if (m_surface->designMode())
        m_surface->selectionController()->beginRubberBand(
            pos, event->modifiers() & Qt::ShiftModifier);
}

void DesignDrawArea::mouseMoveEvent(QMouseEvent *event)
{
    // During a move button() is always NoButton; the held buttons are in buttons().
    if (event->buttons() & Qt::LeftButton)
        m_surface->selectionController()->rubberBandTo(
            m_surface->toSurface(event->position().toPoint()));
}

void DesignDrawArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_surface->selectionController()->endRubberBand(
            m_surface->toSurface(event->position().toPoint()));
    if (event->button() == Qt::RightButton) {
        // The menu opens at the unscaled widget position, while a paste needs the surface point,
        // so both are passed. The null target stands for the surface itself.
        const QPoint pos = event->position().toPoint();
        m_surface->showPopup(nullptr, mapToGlobal(pos), m_surface->toSurface(pos));
    }
}

// --- surface ------------------------------------------------------------------------------------

TCustomDesignReport::TCustomDesignReport(const DesignerServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    init();
}

// The services must be complete before init(), which hands the messages and the lookup to the
// model. The catalog is owned here because m_services keeps only a raw pointer to it.
TCustomDesignReport::TCustomDesignReport(Session &session, QWidget *parent)
    : QWidget(parent)
{
    m_ownCatalog = std::make_unique<DbMasterDataCatalog>(session.connection());
    m_services.messages = &session.messages();
    m_services.fileDialogs = session.fileDialogs();
    m_services.catalog = m_ownCatalog.get();
    m_services.clipboardFile = designerClipboardFile(session.paths().home());
    init();
}

// Members are destroyed before ~QWidget deletes the child widgets. Views, frame and property
// window are children that refer to the model, so they are detached or deleted here while it still
// exists. The timer stops first because its handler reads the model.
TCustomDesignReport::~TCustomDesignReport()
{
    m_followTimer->stop();
    // the stack's clearing on its way out must not reach the window being torn down
    disconnect(m_undo, nullptr, this, nullptr);
    // views and the frame go before the model they show
    disconnect(m_model.get(), nullptr, this, nullptr);
    m_selection.reset();
    if (m_sizerControl)
        delete m_sizerControl.data();
    for (TMyElementView *v : std::as_const(m_views))
        v->detach();
    m_model->forgetSelection();
    delete m_propertyWindow;
    m_propertyWindow = nullptr;
}

// Both constructors end here. Model, drawing area and undo stack come before the controllers,
// which receive the surface by reference and can reach all three through it.
void TCustomDesignReport::init()
{
    setObjectName(QStringLiteral("DesignReport"));
    m_model = std::make_unique<SurfaceModel>();
    m_model->setMessages(m_services.messages);
    m_model->setLookup(m_services.lookup);
    m_model->setDesigning(true);
    m_drawArea = new DesignDrawArea(this);
    m_undo = new QUndoStack(this);

    connect(m_model.get(), &SurfaceModel::elementAdded, this, &TCustomDesignReport::onElementAdded);
    connect(m_model.get(), &SurfaceModel::elementAboutToBeRemoved, this,
        &TCustomDesignReport::onElementRemoved);
    connect(m_model.get(), &SurfaceModel::sizerChanged, this, &TCustomDesignReport::onSizerChanged);
    // A new background can bring a new surface size, so the layout is redone before the repaint.
    connect(m_model.get(), &SurfaceModel::backgroundChanged, this, [this] {
        relayout();
        m_drawArea->update();
    });

    m_menu = std::make_unique<DesignMenuController>(*this);
    m_copyPaste = std::make_unique<CopyPasteController>(*this);
    m_tabOrder = std::make_unique<TabOrderController>(*this);
    m_selection = std::make_unique<SelectionController>(*this);
    m_propertyWindow = new TPropertyWindow(*this, this);
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(100);
    connect(m_followTimer, &QTimer::timeout, this, &TCustomDesignReport::followCurrentElement);
    m_followTimer->start();

    // Fires while the focus is in this surface or one of its children, so two open surfaces do not
    // compete for the same key. Returns the shortcut so that setDesignMode can switch it.
    auto shortcut = [this](QKeySequence::StandardKey key, auto fn) {
        auto *s = new QShortcut(key, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, fn);
        return s;
    };
    // in fill mode these keys belong to the elements' own text editing
    m_designShortcuts = {
        shortcut(QKeySequence::Undo, [this] { m_undo->undo(); }),
        shortcut(QKeySequence::Redo, [this] { m_undo->redo(); }),
    };
    m_designShortcuts += m_copyPaste->createShortcuts();
    // Not kept in m_designShortcuts, so zooming by key works in fill mode too.
    shortcut(QKeySequence::ZoomIn, [this] { zoomIn(); });
    shortcut(QKeySequence::ZoomOut, [this] { zoomOut(); });
    // an undo or redo changes what the property window shows
    connect(m_undo, &QUndoStack::indexChanged, this, [this] {
        // Undoing may move the element under the frame, so the frame is realigned before the grid
        // is read again. An empty grid has nothing to refresh.
        syncSizerFrame();
        if (!m_propertyWindow->grid()->model().isEmpty())
            m_propertyWindow->grid()->refresh();
    });
    relayout();
}

// --- template properties
// --------------------------------------------------------------------------

QString TCustomDesignReport::backImgPath() const
{
    return m_model->backImgPath();
}
// This setter and those below write straight to the model and add no undo step or modified mark
// here. setSurfaceProperty is the way that records a change.
void TCustomDesignReport::setBackImgPath(const QString &path)
{
    m_model->setBackImgPath(path);
}
bool TCustomDesignReport::printBackImg() const
{
    return m_model->printBackImg();
}
void TCustomDesignReport::setPrintBackImg(bool on)
{
    m_model->setPrintBackImg(on);
}
QString TCustomDesignReport::modelName() const
{
    return m_model->modelName();
}
void TCustomDesignReport::setModelName(const QString &name)
{
    m_model->setModelName(name);
}
QString TCustomDesignReport::mFileName() const
{
    return m_model->mFileName();
}
void TCustomDesignReport::setMFileName(const QString &name)
{
    m_model->setMFileName(name);
}
int TCustomDesignReport::modelIdx() const
{
    return m_model->modelIdx();
}
void TCustomDesignReport::setModelIdx(int idx)
{
    m_model->setModelIdx(idx);
}
int TCustomDesignReport::mLeft() const
{
    return m_model->mLeft();
}
void TCustomDesignReport::setMLeft(int v)
{
    m_model->setMLeft(v);
}
int TCustomDesignReport::mTop() const
{
    return m_model->mTop();
}
void TCustomDesignReport::setMTop(int v)
{
    m_model->setMTop(v);
}

// Carries the picture's bytes besides its path, so an undo can bring the picture back even when
// the file has changed or gone.
SurfaceState TCustomDesignReport::surfaceState() const
{
    SurfaceState s;
    s.backImgPath = m_model->backImgPath();
    s.modelName = m_model->modelName();
    s.mFileName = m_model->mFileName();
    s.printBackImg = m_model->printBackImg();
    s.modelIdx = m_model->modelIdx();
    s.mLeft = m_model->mLeft();
    s.mTop = m_model->mTop();
    s.width = m_model->width();
    s.height = m_model->height();
    s.backgroundJpeg = m_model->backgroundJpeg();
    return s;
}

// The order matters: the path may load a file, the saved picture then replaces what was loaded,
// and the size comes last because loading a background sizes the surface to it.
void TCustomDesignReport::restoreSurfaceState(const SurfaceState &s)
{
    m_model->setModelName(s.modelName);
    m_model->setMFileName(s.mFileName);
    m_model->setPrintBackImg(s.printBackImg);
    m_model->setModelIdx(s.modelIdx);
    m_model->setMLeft(s.mLeft);
    m_model->setMTop(s.mTop);
    // the path may load its file again: the picture itself comes from the state
    m_model->setBackImgPath(s.backImgPath);
    if (s.backgroundJpeg.isEmpty())
        m_model->clearBackground();
    else if (m_model->backgroundJpeg() != s.backgroundJpeg)
        m_model->setBackgroundJpeg(s.backgroundJpeg);
    m_model->setSize(s.width, s.height);
    if (m_propertyWindow->grid()->model().showsSurface())
        m_propertyWindow->grid()->refresh();
}

// These names must match the comparisons in surfaceProperty and setSurfaceProperty; a new property
// needs an entry in all three and a field in SurfaceState, or undo will not carry it.
QStringList TCustomDesignReport::surfacePropertyNames()
{
    return { QStringLiteral("BackImgPath"), QStringLiteral("PrintBackImg"),
        QStringLiteral("ModelName"), QStringLiteral("MFileName"), QStringLiteral("ModelIdx"),
        QStringLiteral("MLeft"), QStringLiteral("MTop"), QStringLiteral("Width"),
        QStringLiteral("Height") };
}

QVariant TCustomDesignReport::surfaceProperty(const QString &name) const
{
    const SurfaceState s = surfaceState();
    if (name == QLatin1String("BackImgPath"))
        return s.backImgPath;
    if (name == QLatin1String("PrintBackImg"))
        return s.printBackImg;
    if (name == QLatin1String("ModelName"))
        return s.modelName;
    if (name == QLatin1String("MFileName"))
        return s.mFileName;
    if (name == QLatin1String("ModelIdx"))
        return s.modelIdx;
    if (name == QLatin1String("MLeft"))
        return s.mLeft;
    if (name == QLatin1String("MTop"))
        return s.mTop;
    if (name == QLatin1String("Width"))
        return s.width;
    if (name == QLatin1String("Height"))
        return s.height;
    // An unknown name gives an invalid QVariant rather than an error.
    return {};
}

Status TCustomDesignReport::setSurfaceProperty(const QString &name, const QVariant &value)
{
    // Whole snapshots are compared because one property can change others: a new BackImgPath may
    // also replace the picture and the size. Setting a value that changes nothing adds no undo
    // step.
    const SurfaceState before = surfaceState();
    if (name == QLatin1String("BackImgPath"))
        m_model->setBackImgPath(value.toString());
    else if (name == QLatin1String("PrintBackImg"))
        m_model->setPrintBackImg(value.toBool());
    else if (name == QLatin1String("ModelName"))
        m_model->setModelName(value.toString());
    else if (name == QLatin1String("MFileName"))
        m_model->setMFileName(value.toString());
    else if (name == QLatin1String("ModelIdx"))
        m_model->setModelIdx(value.toInt());
    else if (name == QLatin1String("MLeft"))
        m_model->setMLeft(value.toInt());
    else if (name == QLatin1String("MTop"))
        m_model->setMTop(value.toInt());
    else if (name == QLatin1String("Width"))
        m_model->setSize(std::max(1, value.toInt()), m_model->height());
    else if (name == QLatin1String("Height"))
        m_model->setSize(m_model->width(), std::max(1, value.toInt()));
    else
        return Status::failure(QStringLiteral("the surface has no property ") + name);
    // Width and Height are held to at least 1, and text that is no number converts to 0, so "abc"
    // as Width gives 1.
    const SurfaceState after = surfaceState();
    if (!(before == after)) {
        // The value is already set at this point and push() calls redo() at once, so the command's
        // redo has to cope with a surface that is already in the after state.
        m_undo->push(new SurfaceCommand(this, name, before, after));
        markModified();
    }
    return Status::success();
}

Status TCustomDesignReport::setElementProperty(
    TMyElement *e, const QString &name, const QVariant &value)
{
    if (!e)
        return Status::failure(QStringLiteral("no element"));
    const PropertyDef *d = e->propertyTable().find(name);
    if (!d)
        return Status::failure(e->className() + QStringLiteral(" has no property ") + name);
    // All properties are captured, not just the named one, so that side effects of the setter are
    // part of the same undo step.
    const QVariantMap before = elementProperties(*e);
    const QString oldCaption = e->compCaption();
    Status s
        = d->name == kCompCaption ? m_model->renameCaption(e, value.toString()) : d->set(*e, value);
    // A refused value ends here, before anything reaches the undo stack or the modified mark.
    if (!s)
        return s;
    const QVariantMap after = elementProperties(*e);
    if (before != after) {
        // The command is given the element's name instead of a pointer, and both captions, since a
        // rename changes the caption between undo and redo.
        m_undo->push(new PropertyCommand(
            this, e->name(), d->name, before, after, oldCaption, e->compCaption()));
        markModified();
    }
    syncSizerFrame();
    if (m_propertyWindow->grid()->model().element() == e)
        m_propertyWindow->grid()->refresh();
    return s;
}

// --- modes and files
// ------------------------------------------------------------------------------

void TCustomDesignReport::setDesignMode(bool designing)
{
    m_designMode = designing;
    for (QShortcut *s : std::as_const(m_designShortcuts))
        s->setEnabled(designing);
    m_model->setDesigning(designing);
    m_model->setJustPrintAll(!designing);
    // Leaving design mode drops whatever only makes sense there. Without clearing the pending
    // kind, an unused toolbar choice would still be waiting after the switch back.
    if (!designing) {
        m_menu->hide();
        m_propertyWindow->hide();
        m_model->forgetSelection();
        m_pendingKind.clear();
    }
    // The views are told after the model has its new mode, and the focus chain is rebuilt after
    // the views have adapted.
    for (TMyElementView *v : std::as_const(m_views))
        v->modeChanged();
    updateFocusChain();
    emit designModeChanged(designing);
}

Result<TemplateReadReport> TCustomDesignReport::readTemplate(
    const QString &path, const TemplateReadOptions &options)
{
    const auto file = TemplateSections::load(path);
    // A file that cannot be loaded returns before the surface is touched.
    if (!file.ok())
        return file.status();
    return readTemplate(file.value(), options);
}

Result<TemplateReadReport> TCustomDesignReport::readTemplate(
    const TemplateSections &file, const TemplateReadOptions &options)
{
    // Grid, followed element and clipboard controller let go of the old elements before the read
    // replaces them.
    m_propertyWindow->grid()->showNothing();
    m_followed = nullptr;
    m_copyPaste->modelAboutToClear(*m_model);
    auto r = TemplateFile::read(*m_model, file, options);
    if (!r.ok())
        return r;
    m_model->forgetSelection();
    // The numbers are made consecutive before the stack and the mark are reset, so a freshly read
    // template starts with no undo steps and unmodified. The old steps refer to elements of the
    // previous template.
    normalizeTabOrder();
    m_undo->clear();
    m_modified = false;
    // Comes last because it updates the new views and rebuilds the focus chain from the normalized
    // numbers.
    setDesignMode(!options.forFilling);
    return r;
}

Status TCustomDesignReport::writeTemplate(const QString &path) const
{
    // Leaves the modified mark alone; the caller clears it once the write has succeeded.
    return TemplateFile::write(*m_model, path);
}

// --- creation
// -----------------------------------------------------------------------------------------

void TCustomDesignReport::setPendingKind(const QString &className)
{
    m_pendingKind = className;
}

TMyElement *TCustomDesignReport::createPendingAt(const QPoint &pos)
{
    const auto kind = TMyElement::kindFromClassName(m_pendingKind);
    // Cleared before the checks, so an unknown class name or a press in fill mode uses up the
    // choice as well.
    m_pendingKind.clear();
    if (!kind || !m_designMode)
        return nullptr;
    return createElementAt(*kind, snapToGrid() ? kvx::snapToGrid(pos, gridStepMm()) : pos);
}

TMyElement *TCustomDesignReport::createElementAt(ElementKind kind, const QPoint &pos)
{
    // The creation is passed as a function for the command to run. Taking the tab position (-1,
    // the end) belongs inside it, so that it happens together with the creation.
    auto *cmd = new AddElementCommand(
        this,
        [this, kind, pos]() -> TMyElement * {
            TMyElement *e = m_model->createElement(kind, pos, true);
            if (e && TMyElement::isInputKind(kind))
                takeTabPosition(e, -1);
            return e;
        },
        QStringLiteral("放置 %1").arg(TMyElement::captionWord(kind)));
    // push() runs the command at once and deletes one it does not keep. That is why cmd is only
    // compared with the command below index() until it is known to be on the stack, and created()
    // is called after that.
    m_undo->push(cmd);
    // a refused creation leaves nothing on the stack
    TMyElement *e
        = m_undo->count() && m_undo->command(m_undo->index() - 1) == cmd ? cmd->created() : nullptr;
    if (e) {
        markModified();
        if (TMyElementView *v = viewOf(e))
            v->raise();
    }
    return e;
}

// --- lock, delete
// ----------------------------------------------------------------------------

void TCustomDesignReport::setElementLocked(TMyElement *e, bool locked)
{
    if (!e)
        return;
    // the current frame follows even when the element already had the value
    if (SizerModel *s = m_model->currentSizer()) {
        s->setLocked(locked);
        if (m_sizerControl)
            m_sizerControl->update();
    }
    (void)setElementProperty(e, QStringLiteral("Lock"), locked); // every kind takes Lock
}

bool TCustomDesignReport::deleteWithQuestion(TMyElement *e)
{
    if (!e || !m_designMode)
        return false;
    // Without a message service nobody can be asked, and the element is deleted directly.
    if (m_services.messages && !m_services.messages->question(QStringLiteral("删除组件确认?")))
        return false;
    deleteElement(e);
    return true;
}

void TCustomDesignReport::deleteElement(TMyElement *e)
{
    if (!e)
        return;
    // The clipboard controller hears of it while the element still exists. After the push the
    // pointer is not used again.
    m_copyPaste->elementDeleted(e);
    m_undo->push(new DeleteElementCommand(this, e));
    m_model->forgetSelection();
}

// --- property window
// ----------------------------------------------------------------------------------

void TCustomDesignReport::showProperties()
{
    if (!m_designMode)
        return;
    m_propertyWindow->grid()->showSurface();
    m_propertyWindow->show();
    m_propertyWindow->raise();
}

void TCustomDesignReport::showPropertiesFor(TMyElement *e)
{
    if (!m_designMode)
        return;
    if (!e) {
        showProperties();
        return;
    }
    // When e is the current element, the next timer tick finds it already followed and does not
    // load the grid a second time.
    m_followed = e;
    m_propertyWindow->grid()->showElement(e);
    m_propertyWindow->show();
    m_propertyWindow->raise();
}

// Polled every 100 ms. The grid changes only when the current element does, so a surface page
// opened by showProperties stays until another element becomes current. When the selection ends,
// an element page is emptied but the surface page is kept.
void TCustomDesignReport::followCurrentElement()
{
    TMyElement *current = m_model->currentElement();
    if (current == m_followed.data())
        return;
    m_followed = current;
    if (!m_designMode)
        return;
    if (current)
        m_propertyWindow->grid()->showElement(current);
    else if (!m_propertyWindow->grid()->model().showsSurface())
        m_propertyWindow->grid()->showNothing();
}

// --- views, frame, zoom
// ----------------------------------------------------------------------------------

TMyElementView *TCustomDesignReport::viewOf(const TMyElement *e) const
{
    return m_views.value(e, nullptr);
}

// An element for which no view is created stays out of m_views, and viewOf then returns nullptr
// for it.
void TCustomDesignReport::onElementAdded(TMyElement *e)
{
    TMyElementView *v = createElementView(e, this, m_drawArea);
    if (!v)
        return;
    m_views.insert(e, v);
    // the frame follows every change of its element's bounds (grid, undo, drag)
    connect(e, &TMyElement::boundsChanged, this, [this, e] {
        if (SizerModel *s = m_model->currentSizer(); s && s->element() == e)
            syncSizerFrame();
    });
    // The mode is applied before the view appears. The frame is raised after the view so that its
    // handles stay on top.
    v->modeChanged();
    v->show();
    v->raise();
    if (m_sizerControl)
        m_sizerControl->raise();
}

// Runs while the element is still alive, so each holder of its pointer can drop it. The view is
// detached at once but deleted later, which lets a handler of its own that is still running
// finish.
void TCustomDesignReport::onElementRemoved(TMyElement *e)
{
    if (m_propertyWindow->grid()->model().element() == e)
        m_propertyWindow->grid()->showNothing();
    if (m_followed == e)
        m_followed = nullptr;
    m_menu->forget(e);
    if (TMyElementView *v = m_views.take(e)) {
        v->detach();
        v->deleteLater();
    }
}

void TCustomDesignReport::onSizerChanged()
{
    SizerModel *s = m_model->currentSizer();
    if (m_sizerControl && m_sizerControl->model() != s) {
        // may run inside the old frame's own handler: it goes later
        m_sizerControl->detach();
        m_sizerControl->deleteLater();
        m_sizerControl = nullptr;
    }
    // With no current sizer the old frame is gone and none replaces it. An unchanged sizer keeps
    // its control and only has its geometry updated.
    if (!s)
        return;
    if (!m_sizerControl)
        m_sizerControl = new TSizerControl(this, s, m_drawArea);
    else
        m_sizerControl->syncGeometry();
}

// Lays the frame around the element with Margin on each side, so it is 2 * Margin wider and
// higher. During a drag the frame's own bounds are left alone, or they would be reset under the
// pointer.
void TCustomDesignReport::syncSizerFrame()
{
    SizerModel *s = m_model->currentSizer();
    if (!s || !s->element() || !m_sizerControl)
        return;
    if (!m_sizerControl->dragging()) {
        const QRect want = s->element()->bounds().adjusted(
            -SizerModel::Margin, -SizerModel::Margin, SizerModel::Margin, SizerModel::Margin);
        if (s->frameBounds() != want)
            s->setFrameBounds(want);
    }
    m_sizerControl->syncGeometry();
}

void TCustomDesignReport::recordFrameDrag(TMyElement *e, const QRect &before, const QRect &after)
{
    // A press and release without movement leaves equal bounds and adds no undo step.
    if (!e || before == after)
        return;
    m_undo->push(new BoundsCommand(this, e->name(), before, after));
    markModified();
    if (m_propertyWindow->grid()->model().element() == e)
        m_propertyWindow->grid()->refresh();
}

void TCustomDesignReport::setZoom(double factor)
{
    // Out-of-range factors are clamped, so 10 becomes 4. A request for the zoom already in force
    // causes no relayout and no signal.
    const double z = std::clamp(factor, MinZoom, MaxZoom);
    if (std::abs(z - m_zoom) < 1e-9)
        return;
    m_zoom = z;
    relayout();
    emit zoomChanged(m_zoom);
}

const QList<int> &TCustomDesignReport::zoomSteps()
{
    // Must stay ascending: zoomIn takes the first larger step and zoomOut the first smaller one
    // from the back. The ends match MinZoom and MaxZoom.
    static const QList<int> steps { 50, 75, 100, 125, 150, 200, 300, 400 };
    return steps;
}

// From 110 % the next step is 125; at 400 nothing is larger and the zoom stays. The small
// tolerance keeps rounding in m_zoom * 100 from counting the present step as the next one.
void TCustomDesignReport::zoomIn()
{
    const double percent = m_zoom * 100;
    for (int step : zoomSteps())
        if (step > percent + 1e-6)
            return setZoom(step / 100.0);
}

void TCustomDesignReport::zoomOut()
{
    const double percent = m_zoom * 100;
    for (auto it = zoomSteps().crbegin(); it != zoomSteps().crend(); ++it)
        if (*it < percent - 1e-6)
            return setZoom(*it / 100.0);
}

QPoint TCustomDesignReport::toSurface(const QPoint &p) const
{
    // Floors instead of truncating, because a drag can leave the area to the left or top: at zoom
    // 2, x = -1 gives -1, where truncation would give 0.
    return QPoint(int(std::floor(p.x() / m_zoom)), int(std::floor(p.y() / m_zoom)));
}

QRect TCustomDesignReport::toScreen(const QRect &r) const
{
    // Rounds the edges, not the size, so neighbours stay flush. At zoom 1.5, x 3 and width 3 run
    // from 5 to 9, and a neighbour at x 6 starts at 9; rounding the width to 5 would overlap it.
    // Tiny rectangles keep at least one pixel.
    const int l = int(std::lround(r.x() * m_zoom)), t = int(std::lround(r.y() * m_zoom));
    const int rr = int(std::lround((r.x() + r.width()) * m_zoom));
    const int b = int(std::lround((r.y() + r.height()) * m_zoom));
    return QRect(l, t, std::max(1, rr - l), std::max(1, b - t));
}

void TCustomDesignReport::relayout()
{
    // The widget takes the model's size times the zoom: 800 x 600 at 1.5 becomes 1200 x 900. Views
    // and frame then recompute their own places from the model.
    const QSize size = toScreen(QRect(0, 0, m_model->width(), m_model->height())).size();
    setFixedSize(size);
    m_drawArea->setGeometry(QRect(QPoint(0, 0), size));
    for (TMyElementView *v : std::as_const(m_views))
        v->syncGeometry();
    if (m_sizerControl)
        m_sizerControl->syncGeometry();
    m_drawArea->update();
}

void TCustomDesignReport::setModified(bool on)
{
    // The signal goes out on every call with true, even when the mark was already set; clearing
    // the mark is silent.
    m_modified = on;
    if (on)
        emit templateModified();
}

void TCustomDesignReport::markModified()
{
    setModified(true);
}

} // namespace kvx
