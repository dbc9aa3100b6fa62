#include "common/codec/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kvx::gbk {

namespace {

// Opening a converter costs microseconds while a reused one takes tens of
// nanoseconds, and the length rules run per character of every printed field. The
// converters are stateless, so each call starts clean, as a new one would.
QStringEncoder &encoder()
{
    thread_local QStringEncoder e("GBK", QStringConverter::Flag::Stateless);
    return e;
}

QStringDecoder &decoder()
{
    thread_local QStringDecoder d("GBK", QStringConverter::Flag::Stateless);
    return d;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

qsizetype encodedSize(QStringView text)
{
    QStringEncoder &e = encoder();
    if (!e.isValid())
        return text.size(); // as encode's Latin-1 fallback
    return QByteArray(e.encode(text)).size();
}

} // namespace

QString decode(const char *data, qsizetype size)
{
    QStringDecoder &d = decoder();
    if (!d.isValid())
        return QString::fromLatin1(data, size);
    return d.decode(QByteArrayView(data, size));
}

QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QByteArray encode(const QString &text)
{
    QStringEncoder &e = encoder();
    if (!e.isValid())
        return text.toLatin1();
    return e.encode(text);
}

qsizetype byteLength(const QString &text)
{
    if (isAscii(text))
        return text.size();
    // One pass of the converter counts exactly what encode writes, substitutes and
    // stray surrogates included.
    return encodedSize(text);
}

bool canEncode(const QString &text)
{
    // The converter substitutes silently; a round trip tells.
    return decode(encode(text)) == text;
}

QString leftBytes(const QString &text, qsizetype bytes)
{
    const QStringView view(text);
    qsizetype n = 0; // bytes of text.left(i)
    // A lone high surrogate at the end writes nothing, but a substitute once
    // anything follows it.
    qsizetype pending = 0;
    qsizetype i = 0;
    while (i < view.size()) {
        const QChar c = view.at(i);
        qsizetype units = 1;
        qsizetype b = 1;
        qsizetype nextPending = 0;
        if (c.unicode() >= 0x80) {
            if (c.isHighSurrogate() && i + 1 < view.size() && view.at(i + 1).isLowSurrogate())
                units = 2;
            if (c.isHighSurrogate() && units == 1) {
                b = 0;
                const QChar lowAlone(0xDC00);
                nextPending = encodedSize(QStringView(&lowAlone, 1));
            } else {
                b = encodedSize(view.mid(i, units));
            }
        }
        if (n + pending + b > bytes)
            break;
        n += pending + b;
        pending = nextPending;
        i += units;
    }
    return text.left(i);
}

} // namespace kvx::gbk
