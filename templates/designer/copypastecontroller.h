#pragma once

#include "common/core/result.h"
#include "templates/designer/designclipboard.h"

#include <QList>
#include <QPoint>

class QShortcut;

namespace kvx {

class SurfaceModel;
class TCustomDesignReport;
class TMyElement;

// Copy and paste of elements on the surface through the clipboard file, with
// Ctrl+C and Ctrl+V. A paste is possible only after a copy in this surface and
// while the copied original is still on it.
class CopyPasteController
{
public:
    explicit CopyPasteController(TCustomDesignReport &surface);

    // Ctrl+C and Ctrl+V, parented to the surface; it enables them by mode.
    QList<QShortcut *> createShortcuts();

    bool pastePossible() const { return m_pastePossible; }
    DesignClipboard clipboard() const;
    Status copyElement(TMyElement *element);
    TMyElement *pasteAt(const QPoint &surfacePos);
    Status copyCurrent();
    TMyElement *pasteFromKeyboard();
    // The element is being deleted.
    void elementDeleted(const TMyElement *element);
    // The model is about to lose every element (a template is read into it).
    void modelAboutToClear(const SurfaceModel &model);

private:
    TCustomDesignReport &m_surface;
    bool m_pastePossible = false;
};

} // namespace kvx
