#pragma once

#include "tests/app/appfixture.h"

#include "templates/elements/surfacemodel.h"

#include <QSqlQuery>

namespace kvx::test {

// The "engine" column with one row per engine.
inline void engineRows()
{
    QTest::addColumn<db::Engine>("engine");
    EngineFixture::addEngineRows();
}

// A new listed element with the caption, kept in the bill table when `save`.
template <typename T> T *addElement(SurfaceModel &surface, const QString &caption, bool save = true)
{
    auto *e = static_cast<T *>(surface.createElement(T::Kind));
    const Status renamed = surface.renameCaption(e, caption);
    Q_ASSERT(renamed.ok());
    e->setSaveToTable(save);
    return e;
}

inline QStringList tableColumns(AppFixture &f, const QString &table)
{
    const db::DbResult<QStringList> cols = f.conn().columns(table);
    return cols.ok() ? cols.value : QStringList { QStringLiteral("<error>") };
}

// Inserts a row of named columns; false (with a warning) on failure.
inline bool insertRow(
    AppFixture &f, const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList names, marks;
    for (const QString &c : columns) {
        names << f.id(c);
        marks << QStringLiteral("?");
    }
    return f.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(f.id(table), names.join(u','), marks.join(u',')),
        values);
}

inline qint64 rowCount(AppFixture &f, const QString &table, const QString &where = QString(),
    const QVariantList &params = {})
{
    return f
        .scalar(
            QStringLiteral("select count(*) from %1%2")
                .arg(f.id(table), where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
            params)
        .toLongLong();
}

} // namespace kvx::test
