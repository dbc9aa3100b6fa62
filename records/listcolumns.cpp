/*
 * Maps a list kind to its two ini sections, turns saved keys into the columns to load, and edits
 * those sections. Key order is column order; the value "y" is written but not read here. Methods
 * that change a section reload the ini first, so they act on what another window last wrote, and
 * they return failed() at the first write that does not succeed. width() reads without reloading.
 */
#include "records/listcolumns.h"

#include "workspace/billtable.h"

namespace kvx {

namespace {
const QString kYes = QStringLiteral("y");
}

QString ListColumnSection(BillListKind kind)
{
    return kind == BillListKind::PreIssued ? QStringLiteral("listnoprint") : QStringLiteral("list");
}

QString ListWidthSection(BillListKind kind)
{
    return kind == BillListKind::PreIssued ? QStringLiteral("listwidth2")
                                           : QStringLiteral("listwidth1");
}

// With the table columns ID, StateIdx, Reasons, Ext1, Ext2, A, B and the keys "b", "ID", "B", "x",
// only B is chosen, and the result is the fixed columns followed by B. With just "ID" and "x"
// nothing is chosen, so the fallback applies.
QStringList LoadColumns(const QStringList &tableColumns, const QStringList &keys)
{
    QStringList chosen;
    for (const QString &key : keys) {
        for (const QString &col : tableColumns) {
            if (col.compare(key, Qt::CaseInsensitive) != 0)
                continue;
            if (!IsBillFixedColumn(col) && !chosen.contains(col, Qt::CaseInsensitive))
                chosen << col;
            break;
        }
    }
    if (chosen.isEmpty())
        return WithoutRevisionColumn(tableColumns);
    return BillFixedColumns() + chosen;
}

QStringList ChooserColumns(const QStringList &tableColumns)
{
    // Counts on the fixed columns standing first in the table; a table with no further columns
    // gives an empty list.
    return WithoutRevisionColumn(tableColumns.mid(BillFixedColumns().size()));
}

ListColumnSettings::ListColumnSettings(const QString &settingsPath, BillListKind kind)
    : m_kind(kind)
    , m_ini(settingsPath)
{
}

Status ListColumnSettings::failed()
{
    return Status::failure(
        QStringLiteral("cannot write %1: %2").arg(m_ini.path(), m_ini.lastError()));
}

QStringList ListColumnSettings::keys()
{
    // Another window (the chooser, the other list) may have written the file.
    m_ini.reload();
    return m_ini.keys(section());
}

Result<ListColumnSettings::AddRefusal> ListColumnSettings::add(const QString &column)
{
    m_ini.reload();
    // A column already present is a successful result holding Already, so a caller must look at
    // the value as well as at failure.
    if (m_ini.valueExists(section(), column))
        return AddRefusal::Already;
    if (!m_ini.writeString(section(), column, kYes))
        return failed();
    return AddRefusal::None;
}

QString ListColumnSettings::alreadyText()
{
    return QStringLiteral("您选择的打印列名称已经在右边列表中了！");
}

Result<bool> ListColumnSettings::remove(const QString &column)
{
    m_ini.reload();
    if (!m_ini.valueExists(section(), column))
        return false;
    if (!m_ini.deleteKey(section(), column))
        return failed();
    return true;
}

Status ListColumnSettings::all(const QStringList &columns)
{
    return rewrite(columns);
}

Status ListColumnSettings::none()
{
    m_ini.reload();
    if (!m_ini.sectionExists(section()))
        return Status::success();
    return m_ini.eraseSection(section()) ? Status::success() : failed();
}

Status ListColumnSettings::rewrite(const QStringList &loadedColumns)
{
    m_ini.reload();
    // Erasing first drops keys that name no loaded column and lets the rest follow the grid's
    // order.
    if (m_ini.sectionExists(section()) && !m_ini.eraseSection(section()))
        return failed();
    for (const QString &col : loadedColumns) {
        if (IsBillFixedColumn(col))
            continue;
        if (!m_ini.writeString(section(), col, kYes))
            return failed();
    }
    return Status::success();
}

int ListColumnSettings::width(const QString &column)
{
    return m_ini.readInteger(ListWidthSection(m_kind), column, DefaultListColumnWidth);
}

Status ListColumnSettings::saveWidths(const QList<QPair<QString, int>> &widths)
{
    m_ini.reload();
    const QString section = ListWidthSection(m_kind);
    // A column missing from the given widths loses its saved one and falls back to the default.
    if (m_ini.sectionExists(section) && !m_ini.eraseSection(section))
        return failed();
    for (const auto &w : widths)
        if (!m_ini.writeInteger(section, w.first, w.second))
            return failed();
    return Status::success();
}

} // namespace kvx
