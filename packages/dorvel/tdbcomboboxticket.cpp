/*
 * Re-reads the list from the database at each drop-down, which also brings back the names that
 * chosen stripped from the entries after the last pick. The typed or bound text is carried over
 * each reload, whether or not the new list contains it.
 */
#include "tdbcomboboxticket.h"

#include "editnewlookup_p.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/packagemessages.h>

#include "common/ui/messages.h"

#include <QSqlQuery>
#include <QStringList>

namespace dorvel {

TDBComboBoxTicket::TDBComboBoxTicket(QWidget *parent)
    : QComboBox(parent)
{
    // The bound code may be one the list does not hold (yet).
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &TDBComboBoxTicket::chosen);
}

TDBComboBoxTicket::~TDBComboBoxTicket() = default;

bool TDBComboBoxTicket::LoadUsers()
{
    const TDMMain &dm = DMMain();
    QSqlQuery q(editnew::lookupDatabase(m_connection));
    bool ok = q.prepare(
        QStringLiteral("select * from %1 where %2 = ? and %3 = ? order by "
                       "%4 desc, %5")
            .arg(dm.ident(QStringLiteral("XT_VD_TicketUse")), dm.ident(QStringLiteral("票据编码")),
                dm.ident(QStringLiteral("票据状态")), dm.ident(QStringLiteral("使用频度")),
                dm.ident(QStringLiteral("职员编码"))));
    if (ok) {
        q.addBindValue(m_ticketCode);
        q.addBindValue(m_ticketStatus);
        ok = q.exec();
    }
    // Returns before the list is touched, so showPopup still opens with the previous entries.
    if (!ok) {
        messages().show(
            QStringLiteral("错误"), QStringLiteral("数据库错误!"), kvx::MessageIcon::Error);
        return false;
    }
    QStringList entries;
    while (q.next())
        entries << q.value(QStringLiteral("职员编码")).toString() + QLatin1Char(':')
                + q.value(QStringLiteral("职员姓名")).toString();
    // Refilling the box would lose the code shown in it, so the text is kept aside and restored
    // with signals blocked.
    const QString text = currentText();
    const QSignalBlocker quiet(this);
    clear();
    addItems(entries);
    setEditText(text);
    return true;
}

void TDBComboBoxTicket::showPopup()
{
    LoadUsers();
    QComboBox::showPopup();
}

void TDBComboBoxTicket::chosen(int index)
{
    // Entries without a colon are already bare codes, so there is nothing to strip.
    if (index < 0 || !itemText(index).contains(QLatin1Char(':')))
        return;
    // Strips each entry, not only the chosen one: "0012:Li" becomes "0012". Positions do not
    // change, so index still points at the choice afterwards.
    for (int i = 0; i < count(); ++i) {
        const QString entry = itemText(i);
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            setItemText(i, entry.left(colon));
    }
    setCurrentIndex(index);
    setEditText(itemText(index));
}

} // namespace dorvel
