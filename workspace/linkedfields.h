#pragma once

#include "app/localsettings.h"
#include "common/core/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace kvx {

class Paths;
class SurfaceModel;
class TMyComboBox;
namespace db {
class Connection;
}

// The per-template settings file (Ini/ + table name + ".ini").
QString TemplateSettingsPath(const Paths &paths, const QString &table);

// Runs a drop-down's change handling for the text it shows, as a change would
// (mirroring, linked fill, number boxes).
void RunComboChange(TMyComboBox &box);
// Selects the item equal to the value, or no item (an empty text) when the list lacks
// it, and runs the change handling.
void SelectComboItem(TMyComboBox &box, const QString &value);

// Opening a bill: drop-downs on a customer table that are not its main index get an
// empty list and keep their text, so they only show what the linked fill puts there.
void PrepareCustomerCombos(SurfaceModel &surface);
// Opening an existing bill: every drop-down not bound to a customer table runs its
// change handling once for its stored value.
void ReplayComboChanges(SurfaceModel &surface);

// The company row a template is linked to (settings keys gs/yzgsid and gs/qxgl).
CompanyLink ReadCompanyLink(const QString &settingsPath);
Status WriteCompanyLink(const QString &settingsPath, const CompanyLink &link);

// The drop-downs on 公司资料 that are its main index and name a column.
QList<TMyComboBox *> CompanyMainCombos(const SurfaceModel &surface);
// New bill: unless the link is cancelled, every company main drop-down selects its
// column of the linked row (when the row exists and the value is not null) and runs
// its change handling, which fills the other company drop-downs.
void ApplyCompanyDefault(SurfaceModel &surface, const CompanyLink &link);
// After "设置关联项 " was accepted: the same from the accepted row, selecting no item
// when the link is cancelled, followed by each drop-down's exit handling.
void ApplyCompanyLink(SurfaceModel &surface, const CompanyLink &link);

// Rows of a table for the two choice windows: every column, as the grid shows them.
class TableRows
{
public:
    // The rows whose keyField equals the value (empty keyField: all rows), limited to
    // the account set unless master data are shared or the table has no 帐套编号.
    Status load(db::Connection &c, const QString &table, const QString &keyField,
        const QString &value, const QString &accountSet, bool shareMasterData);
    QStringList columns() const { return m_columns; }
    int rowCount() const { return int(m_rows.size()); }
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    // The row's `id` column (any case); invalid without one.
    QVariant rowId(int row) const;

private:
    QStringList m_columns;
    QVector<QVariantList> m_rows;
    int m_idColumn = -1;
};

// Grid widths of the company list: with 8 columns or more the first two are hidden
// (width 0) and columns 3 to 7 are 180, 50, 180, 200, 200 wide; otherwise 100 each.
QVector<int> CompanyGridWidths(int columnCount);

} // namespace kvx
