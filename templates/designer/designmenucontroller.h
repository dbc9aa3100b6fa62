#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>

class QMenu;
class QAction;

namespace kvx {

class TCustomDesignReport;
class TMyElement;

// The surface's popup menu: its items, which of them a target allows, and the
// element (or the surface itself) the chosen item acts on.
class DesignMenuController
{
public:
    explicit DesignMenuController(TCustomDesignReport &surface);

    QMenu *menu() const { return m_menu; }
    // An item of the menu or of its align submenu.
    QAction *action(const QString &caption) const;
    // Enables the items for the element (nullptr: the surface itself) and opens the
    // menu at the global position; surfacePos is where a paste puts the element.
    void showPopup(TMyElement *target, const QPoint &globalPos, const QPoint &surfacePos);
    void prepare(TMyElement *target);
    TMyElement *target() const;
    // The element leaves the surface: no item may act on it any more.
    void forget(const TMyElement *element);
    void hide();

private:
    void build();

    TCustomDesignReport &m_surface;
    QMenu *m_menu = nullptr;
    QMenu *m_layoutMenu = nullptr; // 对齐
    QPointer<TMyElement> m_target;
    bool m_forSurface = true;
    QPoint m_pos;
};

} // namespace kvx
