/*
 * Builds the designer's context menu once and adapts it each time it is shown. showPopup() records
 * the clicked element and position and sets which entries are enabled; the handlers run later and
 * read that record. An element about to go away must be reported through forget(), so that no
 * handler acts on it. Entries are found by their caption, which therefore serves as the key
 * between the tables, the connections and the enabling code.
 */
#include "templates/designer/designmenucontroller.h"

#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/sizermodel.h"
#include "templates/elements/surfacemodel.h"

#include <QAction>
#include <QMenu>

namespace kvx {

namespace {
// the product's items first; the align submenu follows them
const char16_t *const kMenuItems[] = { u"复制", u"粘贴", u"-", u"锁定", u"解锁", u"-", u"删除",
    u"-", u"属性", u"设置TabOrder", u"-", u"对齐" };

// The align submenu: over two or more selected elements, distribute over three.
struct LayoutItem
{
    const char16_t *caption;
    // Number of selected elements from which the entry is enabled.
    int minimum;
    // A null pointer marks a separator. The lambdas capture nothing, which is what lets them
    // convert to plain function pointers.
    void (*run)(TCustomDesignReport &);
};
const LayoutItem kLayoutItems[] = {
    { u"左对齐", 2, [](TCustomDesignReport &s) { s.alignSelection(AlignEdge::Left); } },
    { u"右对齐", 2, [](TCustomDesignReport &s) { s.alignSelection(AlignEdge::Right); } },
    { u"顶端对齐", 2, [](TCustomDesignReport &s) { s.alignSelection(AlignEdge::Top); } },
    { u"底端对齐", 2, [](TCustomDesignReport &s) { s.alignSelection(AlignEdge::Bottom); } },
    { u"水平居中", 2,
        [](TCustomDesignReport &s) { s.alignSelection(AlignEdge::HorizontalCentre); } },
    { u"垂直居中", 2, [](TCustomDesignReport &s) { s.alignSelection(AlignEdge::VerticalCentre); } },
    { u"-", 0, nullptr },
    { u"等宽", 2, [](TCustomDesignReport &s) { s.matchSelectionSize(SizeMatch::Width); } },
    { u"等高", 2, [](TCustomDesignReport &s) { s.matchSelectionSize(SizeMatch::Height); } },
    { u"-", 0, nullptr },
    { u"水平等距", 3, [](TCustomDesignReport &s) { s.distributeSelection(Qt::Horizontal); } },
    { u"垂直等距", 3, [](TCustomDesignReport &s) { s.distributeSelection(Qt::Vertical); } },
};
} // namespace

DesignMenuController::DesignMenuController(TCustomDesignReport &surface)
    : m_surface(surface)
{
    build();
}

void DesignMenuController::build()
{
    // Parented to the surface, which deletes the menu with itself.
    m_menu = new QMenu(&m_surface);
    m_menu->setObjectName(QStringLiteral("PopupMenu"));
    for (const char16_t *item : kMenuItems) {
        const QString text = QString::fromUtf16(item);
        if (text == QLatin1String("-")) {
            m_menu->addSeparator();
            continue;
        }
        // The submenu has to exist before the layout items below are added to it.
        if (text == QStringLiteral("对齐")) {
            m_layoutMenu = m_menu->addMenu(text);
            m_layoutMenu->setObjectName(text);
            m_layoutMenu->menuAction()->setObjectName(text);
            continue;
        }
        QAction *a = m_menu->addAction(text);
        a->setObjectName(text);
    }
    for (const LayoutItem &item : kLayoutItems) {
        const QString text = QString::fromUtf16(item.caption);
        if (!item.run) {
            m_layoutMenu->addSeparator();
            continue;
        }
        QAction *a = m_layoutMenu->addAction(text);
        a->setObjectName(text);
        // The function pointer is copied into the lambda, since the loop variable is gone when the
        // action fires. The mode is tested at that moment, not when the menu is built.
        QObject::connect(a, &QAction::triggered, &m_surface, [this, run = item.run] {
            if (m_surface.designMode())
                run(m_surface);
        });
    }
    TCustomDesignReport *surface = &m_surface;
    QObject::connect(action(QStringLiteral("复制")), &QAction::triggered, surface, [this] {
        if (TMyElement *e = target())
            (void)m_surface.copyElement(e); // a failed copy has shown its message
    });
    QObject::connect(action(QStringLiteral("粘贴")), &QAction::triggered, surface,
        [this] { m_surface.pasteAt(m_pos); });
    QObject::connect(action(QStringLiteral("锁定")), &QAction::triggered, surface, [this] {
        if (TMyElement *e = target())
            m_surface.setElementLocked(e, true);
    });
    QObject::connect(action(QStringLiteral("解锁")), &QAction::triggered, surface, [this] {
        if (TMyElement *e = target())
            m_surface.setElementLocked(e, false);
    });
    QObject::connect(action(QStringLiteral("删除")), &QAction::triggered, surface, [this] {
        TMyElement *e = target();
        // A target inside a selection of several stands for all of them; a target outside the
        // selection is deleted alone and the selection is left as it is.
        if (e && m_surface.isSelected(e) && m_surface.selection().size() > 1)
            m_surface.deleteSelectionWithQuestion(); // the whole selection, asked once
        else if (e)
            m_surface.deleteWithQuestion(e);
    });
    QObject::connect(action(QStringLiteral("属性")), &QAction::triggered, surface, [this] {
        // The flag is tested first because target() is null both for the bare surface and for an
        // element that was forgotten; in the second case nothing should open.
        if (m_forSurface)
            m_surface.showProperties();
        else if (TMyElement *e = target())
            m_surface.showPropertiesFor(e);
    });
    QObject::connect(action(QStringLiteral("设置TabOrder")), &QAction::triggered, surface,
        [this] { m_surface.execTabOrderDialog(); });
}

// Compares the full text in the main menu first, then in the submenu, so captions must be unique
// across both. Callers here use the result unchecked, so a caption changed in the tables must be
// changed in them too.
QAction *DesignMenuController::action(const QString &caption) const
{
    for (QMenu *menu : { m_menu, m_layoutMenu })
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && a->text() == caption)
                return a;
    return nullptr;
}

TMyElement *DesignMenuController::target() const
{
    return m_forSurface ? nullptr : m_target.data();
}

void DesignMenuController::prepare(TMyElement *target)
{
    m_forSurface = target == nullptr;
    m_target = target;
    // Starts from everything enabled, because the entries still carry the state of the previous
    // popup.
    for (QAction *a : m_menu->actions())
        a->setEnabled(true);
    if (!target) {
        for (const char16_t *t : { u"复制", u"锁定", u"解锁", u"删除" })
            action(QString::fromUtf16(t))->setEnabled(false);
        // On the bare surface pasting depends on an earlier copy; over an element it is switched
        // off below.
        action(QStringLiteral("粘贴"))->setEnabled(m_surface.pastePossible());
    } else {
        // The current sizer's lock state takes precedence; the element's own is used only when
        // there is no sizer.
        SizerModel *s = m_surface.model().currentSizer();
        const bool locked = s ? s->locked() : target->lock();
        // Only the entry that would change something stays enabled: a locked element offers
        // unlocking, an unlocked one locking.
        action(locked ? QStringLiteral("锁定") : QStringLiteral("解锁"))->setEnabled(false);
        action(QStringLiteral("粘贴"))->setEnabled(false);
        action(QStringLiteral("设置TabOrder"))->setEnabled(false);
    }
    // the selection the target belongs to (a right press keeps it)
    const qsizetype selected
        = target && m_surface.isSelected(target) ? m_surface.selection().size() : 0;
    // A target outside the selection counts as 0 and disables the submenu. With two selected,
    // aligning and equal sizes are available, while distributing needs a third element.
    m_layoutMenu->menuAction()->setEnabled(selected >= 2);
    for (const LayoutItem &item : kLayoutItems)
        if (item.run)
            action(QString::fromUtf16(item.caption))->setEnabled(selected >= item.minimum);
}

void DesignMenuController::showPopup(
    TMyElement *target, const QPoint &globalPos, const QPoint &surfacePos)
{
    // fill mode: the menu is detached
    if (!m_surface.designMode())
        return;
    prepare(target);
    // Kept for the paste handler, as popup() returns before the user has chosen an entry.
    m_pos = surfacePos;
    m_menu->popup(globalPos);
}

// Clears only the remembered target and leaves m_forSurface alone, so an open menu doesn't start
// treating the click as one on the surface.
void DesignMenuController::forget(const TMyElement *element)
{
    if (m_target == element)
        m_target = nullptr;
}

void DesignMenuController::hide()
{
    m_menu->hide();
}

} // namespace kvx
