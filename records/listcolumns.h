#pragma once

// Which columns the bill lists show, in which order and width: the sections list,
// listnoprint, listwidth1 and listwidth2 of a template's settings file, and the
// column chooser's operations on them (Tfrm_setprintcolumn).
//
//   ListColumnSettings settings(TemplateSettingsPath(paths, table), BillListKind::Printed);
//   const QStringList columns = LoadColumns(tableColumns, settings.keys());
//   ... load the rows of `columns` ...
//   settings.rewrite(loadedColumns);            // keys naming no column drop out
//   settings.width(column);                     // 60 when not saved
//   settings.saveWidths({{column, width}, ...}); // before a sort, a query, "所有记录"
//
//   Chooser: left = ChooserColumns(tableColumns), right = settings.keys();
//   add / remove / all / none write at once; read keys() again afterwards.

#include "common/core/result.h"
#include "common/ini/inifile.h"
#include "records/billquery.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kvx {

// "list" / "listnoprint"
QString ListColumnSection(BillListKind kind);
// "listwidth1" / "listwidth2"
QString ListWidthSection(BillListKind kind);
inline constexpr int DefaultListColumnWidth = 60;

// The columns a list selects: ID, StateIdx, Reasons, Ext1, Ext2 and then every key
// that names a column of the table (case-insensitively, in the table's spelling), in
// key order; all columns of the table but the revision column when no key names one.
// Keys naming a fixed column or a column already taken are skipped.
QStringList LoadColumns(const QStringList &tableColumns, const QStringList &keys);
// The columns the chooser offers: the table's columns after the first five, without
// the revision column.
QStringList ChooserColumns(const QStringList &tableColumns);

class ListColumnSettings
{
public:
    ListColumnSettings(const QString &settingsPath, BillListKind kind);

    BillListKind kind() const { return m_kind; }
    const QString &path() const { return m_ini.path(); }
    QString section() const { return ListColumnSection(m_kind); }

    // The section's keys in file order (read from the file each time).
    QStringList keys();

    enum class AddRefusal { None, Already };
    // ">": the column as key "y" at the end. Already present (any case): refused.
    Result<AddRefusal> add(const QString &column);
    // "您选择的打印列名称已经在右边列表中了！"
    static QString alreadyText();
    // "<": deletes the key; false when there was none.
    Result<bool> remove(const QString &column);
    // ">>": the section erased and every column written, in the given order.
    Status all(const QStringList &columns);
    // "<<": every key deleted.
    Status none();

    // After a load: the section erased and "y" written for each column the list
    // loaded after the five fixed ones, in grid order.
    Status rewrite(const QStringList &loadedColumns);

    // The width of a column in the list (section listwidth1 / listwidth2).
    int width(const QString &column);
    // Rewrites the width section whole: erased, then one key per grid column.
    Status saveWidths(const QList<QPair<QString, int>> &widths);

private:
    Status failed();

    BillListKind m_kind;
    IniFile m_ini;
};

} // namespace kvx
