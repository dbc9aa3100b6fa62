#pragma once

#include <QByteArray>
#include <QString>

namespace kvx {

// Text is GBK (code page 936) at every file and database boundary of the product.
namespace gbk {

// Decodes GBK bytes; invalid or truncated sequences become U+FFFD, never a crash.
QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype size);

// Encodes to GBK; characters GBK cannot hold become the converter's substitute.
QByteArray encode(const QString &text);

// Length of the text in GBK bytes: two for a Chinese character, one for ASCII.
qsizetype byteLength(const QString &text);

// True when every character of the text has a GBK encoding.
bool canEncode(const QString &text);

// The first `bytes` GBK bytes of the text, never splitting a double-byte character.
QString leftBytes(const QString &text, qsizetype bytes);

} // namespace gbk
} // namespace kvx
