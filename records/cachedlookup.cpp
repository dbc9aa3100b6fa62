#include "records/cachedlookup.h"

#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "workspace/billmasterdata.h"

#include <algorithm>

namespace kvx {

namespace {

const QString Purposes = QStringLiteral("用途");
const QString CustomerName = QStringLiteral("客户名称");

} // namespace

QString CachedElementLookup::key(
    const QString &table, const QString &field, const QString &conditions)
{
    return table + u'\x1f' + field + u'\x1f' + conditions;
}

QStringList CachedElementLookup::comboItems(
    const QString &table, const QString &field, const QString &conditions)
{
    const QString k = key(table, field, conditions);
    if (const auto it = m_items.constFind(k); it != m_items.constEnd())
        return *it;
    const QStringList items = m_source.comboItems(table, field, conditions);
    m_items.insert(k, items);
    return items;
}

QStringList CachedElementLookup::ticketNumbers(const QString &templateFileName)
{
    if (const auto it = m_ticketNumbers.constFind(templateFileName);
        it != m_ticketNumbers.constEnd())
        return *it;
    const QStringList numbers = m_source.ticketNumbers(templateFileName);
    m_ticketNumbers.insert(templateFileName, numbers);
    return numbers;
}

Result<QList<ElementLookup::Match>> CachedElementLookup::rowsByKey(
    const QString &table, const QString &field, const QString &keyField, const QString &value)
{
    return m_source.rowsByKey(table, field, keyField, value);
}

Result<QString> CachedElementLookup::fieldById(
    const QString &table, const QString &field, const QVariant &id)
{
    return m_source.fieldById(table, field, id);
}

std::optional<QVariant> CachedElementLookup::chooseRow(
    const QString &table, const QString &keyField, const QString &value, const QString &caption)
{
    return m_source.chooseRow(table, keyField, value, caption);
}

void CachedElementLookup::addItem(const QString &table, const QString &field, const QString &value)
{
    const auto it = m_items.find(key(table, field, QString()));
    if (it == m_items.end() || it->contains(value))
        return;
    // The lists come ordered by the field.
    it->insert(std::lower_bound(it->begin(), it->end(), value), value);
}

void CachedElementLookup::forgetTable(const QString &table)
{
    const QString prefix = table + u'\x1f';
    for (auto it = m_items.begin(); it != m_items.end();)
        it = it.key().startsWith(prefix) ? m_items.erase(it) : std::next(it);
}

void CachedElementLookup::billSaved(
    const SurfaceModel &surface, bool customerSaved, bool purposeSaved)
{
    // The customer save writes the last customer table its drop-downs name.
    QString customerTable;
    for (const TMyElement *e : surface.elements())
        if (const auto *box = elementCast<TMyComboBox>(e); box && IsCustomerTable(box->tableName()))
            customerTable = box->tableName();

    bool forgetCustomers = false;
    bool forgetPurposes = false;
    for (const TMyElement *e : surface.elements()) {
        const auto *box = elementCast<TMyComboBox>(e);
        if (!box)
            continue;
        if (box->isTicketNo()) {
            if (!box->text().isEmpty())
                for (QStringList &numbers : m_ticketNumbers)
                    numbers.removeAll(box->text());
            continue;
        }
        const QString table = box->tableName();
        const bool customer = customerSaved && !customerTable.isEmpty() && table == customerTable;
        const bool purpose = purposeSaved && table == Purposes;
        if (!customer && !purpose)
            continue;
        // Only the main drop-down keeps its list when a bill opens (the others get an
        // empty one), so only its list has to follow the customer rows.
        if (customer && !box->isMainIdx())
            continue;
        const QString value = purpose ? box->text().trimmed() : box->text();
        if (value.isEmpty())
            continue;
        const bool stored = box->conditions().trimmed().isEmpty()
            && box->fieldName().compare(purpose ? Purposes : CustomerName, Qt::CaseInsensitive)
                == 0;
        if (stored)
            addItem(table, box->fieldName(), value);
        else if (customer)
            forgetCustomers = true; // another column or a restricted list: read again
        else
            forgetPurposes = true;
    }
    if (forgetCustomers)
        forgetTable(customerTable);
    if (forgetPurposes)
        forgetTable(Purposes);
}

void CachedElementLookup::clear()
{
    m_items.clear();
    m_ticketNumbers.clear();
}

} // namespace kvx
