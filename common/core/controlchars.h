#pragma once

#include <QString>

namespace kvx {

// Characters that act on the text around them instead of showing themselves: C0
// controls, DEL, C1 controls (ESC and CSI start terminal sequences), the line and
// paragraph separators and the bidirectional marks, embeddings, overrides and
// isolates (they reorder what a reader sees).
constexpr bool IsControlCharacter(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E
        || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

inline bool HasControlCharacter(const QString &text)
{
    for (const QChar ch : text)
        if (IsControlCharacter(ch.unicode()))
            return true;
    return false;
}

// The text with every control character written as \n, \r, \t, \xNN or \uNNNN, so
// that an echoed value shows what it holds and cannot steer the terminal. Line feeds
// stay when keepLineFeeds (a message of several lines).
inline QString EscapeControlCharacters(const QString &text, bool keepLineFeeds = false)
{
    if (!HasControlCharacter(text))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!IsControlCharacter(c) || (keepLineFeeds && c == u'\n'))
            out.append(ch);
        else if (c == u'\n')
            out.append(QLatin1String("\\n"));
        else if (c == u'\r')
            out.append(QLatin1String("\\r"));
        else if (c == u'\t')
            out.append(QLatin1String("\\t"));
        else
            out.append((c <= 0xFF ? QLatin1String("\\x") : QLatin1String("\\u"))
                + QString::number(int(c), 16).toUpper().rightJustified(c <= 0xFF ? 2 : 4, u'0'));
    }
    return out;
}

} // namespace kvx
