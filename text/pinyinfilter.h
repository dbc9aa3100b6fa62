#pragma once

#include <QString>
#include <QStringList>

namespace kvx {

// The item list of a drop-down searched by pinyin initials while the operator
// types letters. The initials (flags 100: initials, unknown characters dropped,
// other characters kept) are worked out once when the items are set, so each typed
// letter costs one substring scan per item.
class PinyinFilter
{
public:
    static constexpr int kFlags = 100;

    PinyinFilter() = default;
    explicit PinyinFilter(const QStringList &items) { setItems(items); }

    void setItems(const QStringList &items);
    const QStringList &items() const { return m_items; }
    const QStringList &initials() const { return m_initials; }

    // Items whose initials contain the typed text upper-cased, in item order;
    // empty when none matches (the caller then shows the full list again).
    QStringList filter(const QString &typed) const;

private:
    QStringList m_items;
    QStringList m_initials;
};

} // namespace kvx
