#include "templates/designer/designmenucontroller.h"

#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/sizermodel.h"
#include "templates/elements/surfacemodel.h"

#include <QAction>
#include <QMenu>

namespace kvx {

namespace {
const char16_t *const kMenuItems[]
    = { u"复制", u"粘贴", u"-", u"锁定", u"解锁", u"-", u"删除", u"-", u"属性", u"设置TabOrder" };
} // namespace

DesignMenuController::DesignMenuController(TCustomDesignReport &surface)
    : m_surface(surface)
{
    build();
}

void DesignMenuController::build()
{
    m_menu = new QMenu(&m_surface);
    m_menu->setObjectName(QStringLiteral("PopupMenu"));
    for (const char16_t *item : kMenuItems) {
        const QString text = QString::fromUtf16(item);
        if (text == QLatin1String("-")) {
            m_menu->addSeparator();
            continue;
        }
        QAction *a = m_menu->addAction(text);
        a->setObjectName(text);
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
        if (TMyElement *e = target())
            m_surface.deleteWithQuestion(e);
    });
    QObject::connect(action(QStringLiteral("属性")), &QAction::triggered, surface, [this] {
        if (m_forSurface)
            m_surface.showProperties();
        else if (TMyElement *e = target())
            m_surface.showPropertiesFor(e);
    });
    QObject::connect(action(QStringLiteral("设置TabOrder")), &QAction::triggered, surface,
        [this] { m_surface.execTabOrderDialog(); });
}

QAction *DesignMenuController::action(const QString &caption) const
{
    for (QAction *a : m_menu->actions())
        if (a->text() == caption)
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
    for (QAction *a : m_menu->actions())
        a->setEnabled(true);
    if (!target) {
        for (const char16_t *t : { u"复制", u"锁定", u"解锁", u"删除" })
            action(QString::fromUtf16(t))->setEnabled(false);
        action(QStringLiteral("粘贴"))->setEnabled(m_surface.pastePossible());
    } else {
        SizerModel *s = m_surface.model().currentSizer();
        const bool locked = s ? s->locked() : target->lock();
        action(locked ? QStringLiteral("锁定") : QStringLiteral("解锁"))->setEnabled(false);
        action(QStringLiteral("粘贴"))->setEnabled(false);
        action(QStringLiteral("设置TabOrder"))->setEnabled(false);
    }
}

void DesignMenuController::showPopup(
    TMyElement *target, const QPoint &globalPos, const QPoint &surfacePos)
{
    // fill mode: the menu is detached
    if (!m_surface.designMode())
        return;
    prepare(target);
    m_pos = surfacePos;
    m_menu->popup(globalPos);
}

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
