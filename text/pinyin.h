#pragma once

#include <QByteArray>
#include <QString>

namespace kvx {

// Flag bits of PinyinInitials.
enum PinyinFlag {
    PinyinWholeSyllables = 1, // "Zhong" instead of "Z"
    PinyinMarkUnknown = 2, // a character without a reading gives "?"
    PinyinKeepOthers = 4, // characters that are neither letters nor digits are kept
};

// Pinyin initials of Chinese text, for searching drop-downs by typed letters:
// 中国银行 -> "ZGYH". Letters and digits are kept as they are; the numbered
// symbols of GBK row A2 give their numbers, full-width forms their ASCII
// character, Greek letters a Latin transliteration. A negative `flags` gives the
// empty text. The text is converted to GBK first.
QString PinyinInitials(const QString &text, int flags);
// The same on GBK bytes.
QString PinyinInitials(const QByteArray &gbk, int flags);

namespace pinyin {

// Number of syllables in the list (they are numbered 1..syllableCount()).
int syllableCount();
// Syllable with a capital first letter ("Zhuang"); empty for 0 or out of range.
QString syllable(int number);
// Syllable number of a GBK double-byte code; 0 when it has no reading.
int syllableNumber(unsigned char lead, unsigned char trail);

} // namespace pinyin
} // namespace kvx
