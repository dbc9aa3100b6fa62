/*
 * ASCII character filters for typed text, the arithmetic that spreads a pixel length over grid
 * cells, and a notice with a fixed caption; the functions keep no state.
 */
#include "text/texthelpers.h"

#include "common/ui/messages.h"

#include <algorithm>

namespace kvx {

bool IsPlainNumber(const QString &text)
{
    // all_of is true for an empty range, so the empty text has to be refused here.
    if (text.isEmpty())
        return false;
    return std::all_of(
        text.begin(), text.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; });
}

bool IsLettersOnly(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
        [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

QString DigitsOnly(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.')
            out += c;
    }
    return out;
}

namespace {

QVector<int> splitLength(int length, int parts)
{
    QVector<int> sizes;
    if (parts <= 0)
        return sizes;
    const int base = length / parts - 1;
    // Length 100 in 3 parts: base is 32, spare 1, so the sizes are 33, 32, 32, which with three
    // grid lines make 100.
    int spare = length - (base + 1) * parts;
    sizes.reserve(parts);
    for (int i = 0; i < parts; ++i) {
        int size = base;
        if (spare > 0) {
            ++size;
            --spare;
        }
        // With fewer pixels than parts base is -1, hence the floor at 0.
        sizes.append(std::max(size, 0));
    }
    return sizes;
}

} // namespace

GridSplit SplitGrid(QSize area, int rows, int columns)
{
    GridSplit g;
    g.columnWidths = splitLength(area.width(), columns);
    g.rowHeights = splitLength(area.height(), rows);
    return g;
}

void ShowHint(Messages &messages, const QString &text)
{
    messages.show(QStringLiteral("提示"), text, MessageIcon::Information);
}

} // namespace kvx
