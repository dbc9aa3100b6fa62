#pragma once

// A lookup for a run of bills on one template (a batch print, an import): every
// template read of the run (one per bill) asks for the same drop-down lists, which are
// read from the database once and kept. Row lookups by key go to the database each time.
//
//   DbElementLookup db(connection, accountSet, share, &messages);
//   CachedElementLookup lookup(db);
//   surface.setLookup(&lookup);
//   ... after an import row was saved: lookup.billSaved(surface, saveCustomer, savePurpose);

#include "templates/elements/elementlookup.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kvx {

class SurfaceModel;

class CachedElementLookup : public ElementLookup
{
public:
    explicit CachedElementLookup(ElementLookup &source)
        : m_source(source)
    {
    }

    QStringList comboItems(
        const QString &table, const QString &field, const QString &conditions) override;
    QStringList ticketNumbers(const QString &templateFileName) override;
    Result<QList<Match>> rowsByKey(const QString &table, const QString &field,
        const QString &keyField, const QString &value) override;
    Result<QString> fieldById(
        const QString &table, const QString &field, const QVariant &id) override;
    std::optional<QVariant> chooseRow(const QString &table, const QString &keyField,
        const QString &value, const QString &caption) override;

    // Keeps the lists what the database now holds after the surface's bill was saved,
    // without reading them again: its bill number is no longer free, a customer name
    // and a purpose the save stored join their lists, and lists the save may have
    // changed in other ways are read again when next asked for.
    void billSaved(const SurfaceModel &surface, bool customerSaved, bool purposeSaved);

    // Every list is read again when next asked for.
    void clear();

private:
    static QString key(const QString &table, const QString &field, const QString &conditions);
    void addItem(const QString &table, const QString &field, const QString &value);
    void addPending(const QString &k, QStringList &items);
    void forgetTable(const QString &table);

    ElementLookup &m_source;
    QHash<QString, QStringList> m_items;
    // Values saved since a list was last handed out. They join it when it is next asked
    // for: the last bill's elements, which shared the list, are gone by then, so it grows
    // in place instead of being copied for every saved bill.
    QHash<QString, QStringList> m_pending;
    // What a list that has grown holds, so that a new value is checked without a scan.
    QHash<QString, QSet<QString>> m_members;
    QHash<QString, QStringList> m_ticketNumbers;
};

} // namespace kvx
