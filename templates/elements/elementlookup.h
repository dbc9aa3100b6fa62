#pragma once

#include "common/core/result.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace kvx {

namespace db {
class Connection;
}
class Messages;

// The database reads the elements need while a bill is filled: drop-down items,
// pre-generated bill numbers and the values of a master-data row chosen by a key.
// Implementations apply the account-set scope themselves.
class ElementLookup
{
public:
    virtual ~ElementLookup() = default;

    // Distinct non-empty values of `field` in `table`, restricted by `conditions`
    // when not blank, ordered by the field.
    virtual QStringList comboItems(
        const QString &table, const QString &field, const QString &conditions)
        = 0;
    // Unused pre-generated bill numbers of the template (its FileName).
    virtual QStringList ticketNumbers(const QString &templateFileName) = 0;

    // One master-data row that matched a key: its `id` and the looked-up field.
    struct Match
    {
        QVariant id;
        QString value; // empty for a null
    };
    // Rows of `table` whose `keyField` equals `value` (bound), with `field`.
    virtual Result<QList<Match>> rowsByKey(
        const QString &table, const QString &field, const QString &keyField, const QString &value)
        = 0;
    // `field` of the row with this id.
    virtual Result<QString> fieldById(
        const QString &table, const QString &field, const QVariant &id)
        = 0;
    // Lets the operator pick one of the rows matching the key (all columns shown),
    // captioned `caption`; the chosen row's id, or none when cancelled.
    virtual std::optional<QVariant> chooseRow(
        const QString &table, const QString &keyField, const QString &value, const QString &caption)
        = 0;
};

// The lookups on a database connection. Table and column names come from the
// template (captions, master-data registry) and pass the dialect's safe-name check
// and quoting; values are bound. Failures are shown once as "数据表操作失败！".
class DbElementLookup : public ElementLookup
{
public:
    // accountSet: the current account set number; shareMasterData: the system
    // works without account sets for master data (no 帐套编号 filter).
    DbElementLookup(
        db::Connection &connection, QString accountSet, bool shareMasterData, Messages *messages);

    using RowChooser = std::function<std::optional<QVariant>(const QString &table,
        const QString &keyField, const QString &value, const QString &caption)>;
    void setRowChooser(RowChooser chooser) { m_chooser = std::move(chooser); }

    QStringList comboItems(
        const QString &table, const QString &field, const QString &conditions) override;
    QStringList ticketNumbers(const QString &templateFileName) override;
    Result<QList<Match>> rowsByKey(const QString &table, const QString &field,
        const QString &keyField, const QString &value) override;
    Result<QString> fieldById(
        const QString &table, const QString &field, const QVariant &id) override;
    std::optional<QVariant> chooseRow(const QString &table, const QString &keyField,
        const QString &value, const QString &caption) override;

private:
    void reportFailure(const QString &reason);

    db::Connection &m_connection;
    QString m_accountSet;
    bool m_share = false;
    Messages *m_messages = nullptr;
    RowChooser m_chooser;
};

} // namespace kvx
