#pragma once

// Cells as "type:value" texts, so that a check of what a workbook holds also sees each
// value's type: a double 3 and an integer 3 do not look alike.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace workbooktest {

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

inline QString typed(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("null");
    if (v.typeId() == QMetaType::QDate)
        return QStringLiteral("date:") + v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return QStringLiteral("datetime:") + v.toDateTime().toString(Qt::ISODate);
    return QString::fromLatin1(v.typeName()) + u':' + v.toString();
}

inline QStringList typedRows(const QList<QVariantList> &rows)
{
    QStringList out;
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << typed(v);
        out << cells.join(u'|');
    }
    return out;
}

} // namespace workbooktest
