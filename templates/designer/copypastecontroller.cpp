/*
 * Copies one design element to a clipboard file and pastes it back as an undoable command. The
 * shortcuts work out the element or the position, then go through the same copyElement and pasteAt
 * as other callers. m_pastePossible gates pasting: a successful copy sets it, and an unreadable
 * clipboard or the removal of the copied original clears it.
 */
#include "templates/designer/copypastecontroller.h"

#include "common/ui/messages.h"
#include "templates/designer/designcommands.h"
#include "templates/designer/elementview.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/designer/tsizercontrol.h"
#include "templates/elements/surfacemodel.h"

#include <QCursor>
#include <QShortcut>
#include <QUndoStack>

namespace kvx {

CopyPasteController::CopyPasteController(TCustomDesignReport &surface)
    : m_surface(surface)
{
}

// The shortcuts belong to the surface but their lambdas capture this controller, so it must live
// as long as they can fire.
QList<QShortcut *> CopyPasteController::createShortcuts()
{
    auto shortcut = [this](QKeySequence::StandardKey key, auto fn) {
        auto *s = new QShortcut(key, &m_surface);
        // Limits the keys to focus inside the surface, so copy and paste keep their usual meaning
        // elsewhere.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(s, &QShortcut::activated, &m_surface, fn);
        return s;
    };
    return {
        // a failed copy has shown its message
        shortcut(QKeySequence::Copy, [this] { (void)copyCurrent(); }),
        shortcut(QKeySequence::Paste, [this] { pasteFromKeyboard(); }),
    };
}

DesignClipboard CopyPasteController::clipboard() const
{
    return DesignClipboard(m_surface.services().clipboardFile);
}

// A failed copy leaves m_pastePossible as it was.
Status CopyPasteController::copyElement(TMyElement *e)
{
    if (!e)
        return Status::failure(QStringLiteral("no element"));
    Status s = clipboard().copy(*e);
    if (s)
        m_pastePossible = true;
    else if (Messages *messages = m_surface.services().messages)
        messages->error(QStringLiteral("无法写入剪贴文件：%1").arg(s.error()));
    return s;
}

TMyElement *CopyPasteController::pasteAt(const QPoint &pos)
{
    if (!m_pastePossible || !m_surface.designMode())
        return nullptr;
    const auto snap = clipboard().read();
    if (!snap.ok()) {
        m_pastePossible = false;
        return nullptr;
    }
    // The command captures this snapshot by value, so running it does not depend on what the
    // clipboard file holds by then.
    const ElementSnapshot s = snap.value();
    TCustomDesignReport *surface = &m_surface;
    auto *cmd = new AddElementCommand(
        surface,
        [surface, s, pos]() -> TMyElement * {
            TMyElement *e = s.create(surface->model(), pos, false);
            if (e && TMyElement::isInputKind(e->kind()))
                surface->takeTabPosition(e, -1);
            return e;
        },
        QStringLiteral("粘贴"));
    QUndoStack *undo = m_surface.undoStack();
    undo->push(cmd);
    // The stack owns the command and may delete it during push, so cmd is only compared as a
    // pointer until it is found as the last one executed.
    TMyElement *e
        = undo->count() && undo->command(undo->index() - 1) == cmd ? cmd->created() : nullptr;
    if (e) {
        m_surface.markModified();
        if (TMyElementView *v = m_surface.viewOf(e))
            v->raise();
        // Raised after the new view, otherwise the view would cover the sizer.
        if (TSizerControl *sizer = m_surface.sizerControl())
            sizer->raise();
    }
    return e;
}

Status CopyPasteController::copyCurrent()
{
    TMyElement *e = m_surface.model().currentElement();
    if (!e)
        return Status::failure(QStringLiteral("no element"));
    return copyElement(e);
}

TMyElement *CopyPasteController::pasteFromKeyboard()
{
    if (!m_pastePossible || !m_surface.designMode())
        return nullptr;
    const DesignDrawArea *drawArea = m_surface.drawArea();
    const QPoint pointer = drawArea->mapFromGlobal(QCursor::pos());
    QPoint at;
    if (drawArea->rect().contains(pointer)) {
        at = m_surface.toSurface(pointer);
    } else {
        // With the pointer outside the drawing area the copy goes beside the original: one stored
        // at (40, 60) lands at (50, 70).
        const auto snap = clipboard().read();
        at = snap.ok() ? snap.value().pos + QPoint(10, 10) : QPoint(10, 10);
    }
    TMyElement *e = pasteAt(at);
    // pasteAt leaves the selection alone, so the keyboard path selects the new element itself.
    if (e)
        m_surface.model().select(e);
    return e;
}

void CopyPasteController::elementDeleted(const TMyElement *e)
{
    // a deleted original can no longer be pasted
    if (!e->name().isEmpty() && e->name() == clipboard().storedName())
        m_pastePossible = false;
}

void CopyPasteController::modelAboutToClear(const SurfaceModel &model)
{
    // loading deletes every element: a deleted original can no longer be pasted
    const QString copied = clipboard().storedName();
    // Has to run while the elements still exist, because the original is looked up by name in the
    // model.
    if (!copied.isEmpty() && model.findByName(copied))
        m_pastePossible = false;
}

} // namespace kvx
