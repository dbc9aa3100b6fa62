/*
 * Fills a bill's drop-downs from linked database rows, replays their change handling, and loads
 * table rows for choice windows. The company link is read from a template's settings file and
 * applied by applyCompany, which looks up each main drop-down's column in the linked row and
 * selects that value. Selections go through the drop-down's own change handling, so that dependent
 * fields follow. TableRows is separate: load takes a copy of the query result, and the accessors
 * then read it by index.
 */
#include "workspace/linkedfields.h"

#include "app/paths.h"
#include "common/db/connection.h"
#include "common/ini/inifile.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "text/comboitems.h"
#include "workspace/billmasterdata.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kvx {

namespace {
const QString CompanyTable = QStringLiteral("公司资料");

QList<TMyComboBox *> combos(const SurfaceModel &surface)
{
    QList<TMyComboBox *> out;
    for (TMyElement *e : surface.elements())
        if (TMyComboBox *box = elementCast<TMyComboBox>(e))
            out << box;
    return out;
}

// With accepted false (a new bill's default), a missing or empty value leaves the drop-down alone.
// With accepted true, an empty value clears it, and the exit handling runs as if the user had left
// the field.
void applyCompany(SurfaceModel &surface, const CompanyLink &link, bool accepted)
{
    ElementLookup *lookup = surface.lookup();
    if (!lookup)
        return;
    for (TMyComboBox *box : CompanyMainCombos(surface)) {
        const Result<QString> value = lookup->fieldById(CompanyTable, box->fieldName(), link.rowId);
        if (!accepted) {
            // A missing row or a null value leaves the new bill as it is.
            if (!value.ok() || value->isEmpty())
                continue;
            SelectComboItem(*box, *value);
            continue;
        }
        if (!value.ok())
            continue;
        SelectComboItem(*box, link.cancelled ? QString() : *value);
        box->leave();
    }
}
} // namespace

QString TemplateSettingsPath(const Paths &paths, const QString &table)
{
    return paths.iniDir() + u'/' + table + QStringLiteral(".ini");
}

void RunComboChange(TMyComboBox &box)
{
    box.textEdited(box.text());
}

void SelectComboItem(TMyComboBox &box, const QString &value)
{
    // An empty value is not searched for, so it clears the selection even if the list holds an
    // empty item. With items A and B, the value "B" gives index 1 and is chosen, while "C" gives
    // -1 and ends as an empty text.
    const int index = value.isEmpty() ? -1 : int(box.items().indexOf(value));
    if (index >= 0)
        box.chooseItem(index);
    else
        box.textEdited(QString());
}

void PrepareCustomerCombos(SurfaceModel &surface)
{
    for (TMyComboBox *box : combos(surface))
        if (IsCustomerTable(box->tableName()) && !box->isMainIdx()) {
            // The text is read before the list is emptied and put back afterwards, so that it
            // survives the change of items.
            const QString text = box->text();
            box->setItems({});
            box->setText(text);
        }
}

void ReplayComboChanges(SurfaceModel &surface)
{
    for (TMyComboBox *box : combos(surface))
        if (!IsCustomerTable(box->tableName()))
            RunComboChange(*box);
}

CompanyLink ReadCompanyLink(const QString &settingsPath)
{
    return CompanyLink::read(IniFile(settingsPath));
}

Status WriteCompanyLink(const QString &settingsPath, const CompanyLink &link)
{
    IniFile ini(settingsPath);
    if (!link.write(ini))
        return Status::failure(ini.lastError());
    return Status::success();
}

QList<TMyComboBox *> CompanyMainCombos(const SurfaceModel &surface)
{
    QList<TMyComboBox *> out;
    // A drop-down without a field name is left out because applyCompany would have no column to
    // look up for it.
    for (TMyComboBox *box : combos(surface))
        if (box->tableName() == CompanyTable && box->isMainIdx() && !box->fieldName().isEmpty())
            out << box;
    return out;
}

void ApplyCompanyDefault(SurfaceModel &surface, const CompanyLink &link)
{
    if (link.cancelled)
        return;
    applyCompany(surface, link, false);
}

void ApplyCompanyLink(SurfaceModel &surface, const CompanyLink &link)
{
    applyCompany(surface, link, true);
}

Status TableRows::load(db::Connection &c, const QString &table, const QString &keyField,
    const QString &value, const QString &accountSet, bool shareMasterData)
{
    // Old results are dropped first, so a failed load leaves an empty object instead of the
    // previous table's rows.
    m_columns.clear();
    m_rows.clear();
    m_idColumn = -1;
    // The table name becomes part of the SQL text and cannot be bound as a parameter, so it must
    // pass the name check and exist.
    if (!db::Dialect::isSafeName(table) || !c.hasTable(table))
        return Status::failure(QStringLiteral("unknown table ") + table);
    const db::Dialect &d = c.dialect();
    QString where;
    QVariantList params;
    if (!keyField.isEmpty()) {
        const QString key = c.resolveColumn(table, keyField);
        if (key.isEmpty())
            return Status::failure(QStringLiteral("unknown column ") + keyField);
        where = d.ident(key) + QStringLiteral("=?");
        params << value;
    }
    // Each condition appends its value right after its placeholder, which keeps params in the
    // order of the question marks. With a key column K and an account set the clause is K=? and
    // 帐套编号=?, bound to the value and then the account set.
    const QString account = c.resolveColumn(table, QStringLiteral("帐套编号"));
    if (!shareMasterData && !account.isEmpty()) {
        where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + d.ident(account)
            + QStringLiteral("=?");
        params << AccountSetValue(accountSet);
    }
    const QString id = c.resolveColumn(table, QStringLiteral("id"));
    QString sql = QStringLiteral("select * from ") + d.ident(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    // Without an id column the rows come in whatever order the database returns them.
    if (!id.isEmpty())
        sql += QStringLiteral(" order by ") + d.ident(id);
    QSqlQuery q(c.database());
    if (db::DbError e = c.query(q, sql, params); e.isError())
        return e.status();
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        m_columns << rec.fieldName(i);
        // The m_idColumn < 0 test keeps the first match should the result have several such
        // columns.
        if (rec.fieldName(i).compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0
            && m_idColumn < 0)
            m_idColumn = i;
    }
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        m_rows << row;
    }
    return Status::success();
}

QVariant TableRows::value(int row, int column) const
{
    // Out-of-range indexes give an invalid QVariant, so callers may ask without a selected row
    // (-1), and text then returns an empty string.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QVariant();
    return m_rows.at(row).at(column);
}

QString TableRows::text(int row, int column) const
{
    const QVariant v = value(row, column);
    return v.isNull() ? QString() : v.toString();
}

QVariant TableRows::rowId(int row) const
{
    return m_idColumn < 0 ? QVariant() : value(row, m_idColumn);
}

QVector<int> CompanyGridWidths(int columnCount)
{
    // A negative count is raised to 0, because a vector cannot have a negative size.
    QVector<int> widths(qMax(0, columnCount), 100);
    // The limit of 8 also keeps the seven writes below inside the vector. For 9 columns the result
    // is 0, 0, 180, 50, 180, 200, 200, 100, 100.
    if (columnCount >= 8) {
        const int fixed[] = { 0, 0, 180, 50, 180, 200, 200 };
        for (int i = 0; i < 7; ++i)
            widths[i] = fixed[i];
    }
    return widths;
}

} // namespace kvx
