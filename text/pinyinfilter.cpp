/*
 * Matches typed letters against initials worked out beforehand; items and initials are two lists
 * with the same indexes, which setItems replaces together.
 */
#include "text/pinyinfilter.h"

#include "text/pinyin.h"

namespace kvx {

void PinyinFilter::setItems(const QStringList &items)
{
    m_items = items;
    m_initials.clear();
    m_initials.reserve(items.size());
    for (const QString &item : items)
        m_initials.append(PinyinInitials(item, kFlags));
}

QStringList PinyinFilter::filter(const QString &typed) const
{
    // An empty key matches every item.
    const QString key = typed.toUpper();
    QStringList out;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_initials.at(i).contains(key))
            out.append(m_items.at(i));
    }
    return out;
}

} // namespace kvx
