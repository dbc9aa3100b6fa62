#include "common/codec/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kvx::gbk {

QString decode(const char *data, qsizetype size)
{
    QStringDecoder decoder("GBK");
    if (!decoder.isValid())
        return QString::fromLatin1(data, size);
    QString out = decoder.decode(QByteArrayView(data, size));
    return out;
}

QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QByteArray encode(const QString &text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray out = encoder.encode(text);
    return out;
}

static qsizetype charBytes(const QString &text, qsizetype i, qsizetype *units)
{
    const QChar c = text.at(i);
    *units = 1;
    if (c.unicode() < 0x80)
        return 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return encode(text.mid(i, 2)).size();
    }
    return encode(QString(c)).size();
}

qsizetype byteLength(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i).unicode() < 0x80) {
            ++n;
            ++i;
            continue;
        }
        qsizetype units = 1;
        n += charBytes(text, i, &units);
        i += units;
    }
    return n;
}

bool canEncode(const QString &text)
{
    // The converter substitutes silently; a round trip tells.
    return decode(encode(text)) == text;
}

QString leftBytes(const QString &text, qsizetype bytes)
{
    qsizetype n = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units = 1;
        const qsizetype b = charBytes(text, i, &units);
        if (n + b > bytes)
            break;
        n += b;
        i += units;
    }
    return text.left(i);
}

} // namespace kvx::gbk
