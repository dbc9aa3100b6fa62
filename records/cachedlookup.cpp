/*
 * Serves drop-down lists and free ticket numbers from hashes filled on first use, and passes the
 * other lookups straight to the source. After a save, billSaved either queues the stored value in
 * m_pending or drops the table's lists; the next comboItems call merges queued values into the
 * kept list. m_items, m_pending and m_members share the keys built by key(), so a list and its
 * helpers must be dropped together. The bill has to be saved before billSaved is called, because a
 * dropped list is read again from the source.
 */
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
    // The separator keeps the parts apart: without it, table "ab" with field "c" and table "a"
    // with field "bc" would share one entry. It also lets forgetTable match a whole table name by
    // prefix.
    return table + u'\x1f' + field + u'\x1f' + conditions;
}

QStringList CachedElementLookup::comboItems(
    const QString &table, const QString &field, const QString &conditions)
{
    const QString k = key(table, field, conditions);
    if (const auto it = m_items.find(k); it != m_items.end()) {
        // Merged before the return: the stored list grows in place, and the copy handed out must
        // already hold the values queued since the last request.
        addPending(k, *it);
        return *it;
    }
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
    const QString k = key(table, field, QString());
    // A list that was not read yet needs no queued value, since its first read comes after the
    // save.
    if (m_items.contains(k))
        m_pending[k].append(value);
}

void CachedElementLookup::addPending(const QString &k, QStringList &items)
{
    const auto pending = m_pending.find(k);
    if (pending == m_pending.end())
        return;
    // The set is built when a list first grows; from then on the loop below keeps it in step with
    // the list.
    auto members = m_members.find(k);
    if (members == m_members.end())
        members = m_members.insert(k, QSet<QString>(items.cbegin(), items.cend()));
    for (const QString &value : std::as_const(*pending)) {
        // The same name may be queued by several bills: a list A, C with B, B pending becomes A,
        // B, C.
        if (members->contains(value))
            continue;
        members->insert(value);
        // The lists come ordered by the field.
        items.insert(std::lower_bound(items.begin(), items.end(), value), value);
    }
    m_pending.erase(pending);
}

void CachedElementLookup::forgetTable(const QString &table)
{
    const QString prefix = table + u'\x1f';
    // m_members holds another value type and needs its own loop. A set left behind would describe
    // the old list and make addPending skip values that the newly read one lacks.
    for (auto *cache : { &m_items, &m_pending })
        for (auto it = cache->begin(); it != cache->end();)
            it = it.key().startsWith(prefix) ? cache->erase(it) : std::next(it);
    for (auto it = m_members.begin(); it != m_members.end();)
        it = it.key().startsWith(prefix) ? m_members.erase(it) : std::next(it);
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
        // Only an unrestricted list of the very column the save fills can simply take the value;
        // whether a condition admits the new row is not known here.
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
    // Dropped only after the loop, so values queued meanwhile for the same table go too; the next
    // read brings them back from the database.
    if (forgetCustomers)
        forgetTable(customerTable);
    if (forgetPurposes)
        forgetTable(Purposes);
}

void CachedElementLookup::clear()
{
    m_items.clear();
    m_pending.clear();
    m_members.clear();
    m_ticketNumbers.clear();
}

} // namespace kvx
