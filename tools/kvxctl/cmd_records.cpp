/*
 * Lists the bills of one template as JSON or CSV, and voids, unvoids or deletes a single bill by
 * its record id. runList turns the command line into a BillListQuery, loads a BillListModel with
 * it and writes the rows one by one through json() or csv(). The other three commands share
 * runOnRecord, which checks the arguments and calls the matching function on the session. Both
 * paths open the folder through BillContext, after the command line has been accepted. Exit code 2
 * means bad arguments, 1 a failed or refused operation.
 */
#include "tools/kvxctl/billcontext.h"
#include "tools/kvxctl/command.h"

#include "records/billlistmodel.h"
#include "records/billquery.h"
#include "records/billstates.h"
#include "records/listcolumns.h"
#include "workspace/billtable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cstdio>

namespace {

using kvxctl::BillContext;

// Writes without a line end of its own (CSV rows end in CRLF).
void write(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

// Gives one value as JSON text, used for the column names as well as the cells. The type decides
// the form: numbers and booleans stay bare, and types without a case of their own, such as dates,
// become strings.
QString json(const QVariant &v)
{
    QJsonValue value;
    // A null QVariant can still carry a type, so isNull is asked first; a null integer would
    // otherwise come out as 0 instead of null.
    switch (v.isNull() ? QMetaType::UnknownType : v.metaType().id()) {
    case QMetaType::UnknownType:
        value = QJsonValue(QJsonValue::Null);
        break;
    case QMetaType::Bool:
        value = v.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        value = v.toLongLong();
        break;
    case QMetaType::Double:
        value = v.toDouble();
        break;
    default:
        value = v.toString();
        break;
    }
    // A one-element array is the one way QJsonDocument writes a bare value.
    const QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: ["a"] becomes "a", and [12] becomes 12.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// RFC 4180: fields with a comma, a quote or a line break are quoted, quotes doubled.
QString csv(const QVariant &v)
{
    // A null becomes an empty field, just as an empty text does; CSV readers can't tell them
    // apart, while json() keeps them distinct.
    if (v.isNull())
        return QString();
    QString text = v.metaType().id() == QMetaType::Bool
        ? (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"))
        : v.toString();
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n')
        || text.contains(u'\r')) {
        // Doubling comes before the outer quotes are added, or those would be doubled too: a"b,c
        // becomes "a""b,c".
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

// Accepts whole numbers above 0 only. "0", "-5", "12x" and an empty text are refused, and *id is
// written even then, so callers must go by the return value.
bool recordId(const QString &text, qint64 *id)
{
    bool ok = false;
    *id = text.toLongLong(&ok);
    return ok && *id > 0;
}

QString listUsage()
{
    return QStringLiteral("usage: kvxctl bill list --home DIR --table tN "
                          "[--state preissued|printed|voided|all] [--where CAPTION OP VALUE]... "
                          "[--format json|csv]");
}

// kvxctl bill list: a template's bills as a list shows them; columns ID, StateIdx,
// Reasons and then the list's own (section listnoprint for pre-issued bills, list
// otherwise). Rows are read a page at a time, so a large table streams out.
int runList(const QStringList &argsIn)
{
    QStringList args = argsIn;
    QList<kvx::QueryCondition> conditions;
    // Each --where is taken out with its three words before the other options are read, so a VALUE
    // such as "--home" is not mistaken for an option. The search starts again after every removal
    // because the positions have shifted.
    for (qsizetype i = args.indexOf(QStringLiteral("--where")); i >= 0;
         i = args.indexOf(QStringLiteral("--where"))) {
        // Three words must follow: with --where at 0 in a list of 3, 0 + 3 >= 3 and the condition
        // is incomplete.
        if (i + 3 >= args.size()) {
            kvxctl::err(listUsage());
            return 2;
        }
        const QString column = args.at(i + 1);
        const QString opText = args.at(i + 2);
        const QString value = args.at(i + 3);
        args.remove(i, 4);
        const std::optional<kvx::QueryOperator> op = kvx::ParseQueryOperator(opText);
        if (!op) {
            kvxctl::err(QStringLiteral("unknown operator %1: one of %2")
                            .arg(kvxctl::shown(opText), kvx::QueryOperatorTexts().join(u' ')));
            return 2;
        }
        // A fresh query for every condition, used only to have it refused or accepted on its own;
        // the accepted ones are collected in conditions, which is what the real query gets.
        kvx::BillQuery check(kvx::BillListKind::Printed);
        if (const auto refusal = check.addCondition(column, *op, value);
            refusal != kvx::BillQuery::AddRefusal::None) {
            kvxctl::err(kvx::BillQuery::refusalText(refusal));
            return 2;
        }
        conditions << kvx::QueryCondition { column, *op, value };
    }
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString state
        = kvxctl::option(args, QStringLiteral("--state"), QStringLiteral("printed"));
    const QString format = kvxctl::option(args, QStringLiteral("--format"), QStringLiteral("json"));
    // The default matches the "printed" given to option() above. Only a word outside the four
    // known states clears stateOk.
    kvx::BillStateFilter filter = kvx::BillStateFilter::Printed;
    bool stateOk = true;
    if (state == u"preissued")
        filter = kvx::BillStateFilter::PreIssued;
    else if (state == u"voided")
        filter = kvx::BillStateFilter::Voided;
    else if (state == u"all")
        filter = kvx::BillStateFilter::All;
    else
        stateOk = state == u"printed";
    if (!args.isEmpty() || home.isEmpty() || table.isEmpty() || !stateOk
        || (format != u"json" && format != u"csv")) {
        kvxctl::err(listUsage());
        return 2;
    }

    BillContext bill;
    if (!bill.openSession(home, table))
        return 1;
    kvx::db::Connection &c = bill.session->connection();
    const kvx::db::DbResult<QStringList> cols = c.columns(table);
    if (!cols.ok()) {
        kvxctl::err(cols.error.text());
        return 1;
    }
    // Only pre-issued bills have a column layout of their own; voided and all use the one for
    // printed bills.
    const kvx::BillListKind kind = filter == kvx::BillStateFilter::PreIssued
        ? kvx::BillListKind::PreIssued
        : kvx::BillListKind::Printed;
    kvx::ListColumnSettings settings(bill.settingsPath(), kind);
    const QStringList fixed = kvx::BillFixedColumns();
    kvx::BillListQuery q;
    q.table = table;
    q.filter = kvx::BillFilter { filter, conditions };
    // The first three fixed columns are always written, followed by what LoadColumns returns
    // beyond the fixed ones. This relies on its result beginning with all of the fixed columns:
    // were there 5, its first 5 entries would be dropped and 3 put back. A change to that order
    // would lose or repeat columns.
    q.columns = fixed.mid(0, 3) + kvx::LoadColumns(cols.value, settings.keys()).mid(fixed.size());
    kvx::BillListModel model(c);
    if (const kvx::Status s = model.load(q); !s) {
        kvxctl::err(QStringLiteral("cannot list %1: %2").arg(table, s.error()));
        return 1;
    }

    // Names are taken from the model, not from q.columns, because the cells of rowValues are
    // matched to them by index.
    const QStringList columns = model.columns();
    const int rows = model.rowCount();
    if (format == u"csv") {
        QStringList header;
        for (const QString &col : columns)
            header << csv(col);
        write(header.join(u',') + QStringLiteral("\r\n"));
    } else {
        write(QStringLiteral("["));
    }
    for (int r = 0; r < rows; ++r) {
        const QVariantList values = model.rowValues(r);
        // A row with another number of cells counts as a failed read. The rows before it are
        // flushed so that they precede the error; the JSON array is then left unclosed, and exit
        // code 1 tells the caller to discard the output.
        if (values.size() != columns.size()) {
            std::fflush(stdout);
            kvxctl::err(QStringLiteral("cannot read row %1 of %2: %3")
                            .arg(r + 1)
                            .arg(table, model.lastError()));
            return 1;
        }
        QStringList fields;
        for (int i = 0; i < columns.size(); ++i)
            fields << (format == u"csv" ? csv(values.at(i))
                                        : json(columns.at(i)) + u':' + json(values.at(i)));
        // Each JSON row brings the separator in front of itself, so no comma trails the last one.
        // Two rows give "[{...},\n{...}]" and no rows give "[]"; an empty CSV list is just its
        // header.
        if (format == u"csv")
            write(fields.join(u',') + QStringLiteral("\r\n"));
        else
            write(
                (r > 0 ? QStringLiteral(",\n{") : QStringLiteral("{")) + fields.join(u',') + u'}');
    }
    if (format == u"json")
        write(QStringLiteral("]\n"));
    std::fflush(stdout);
    return 0;
}

// The state commands: one bill of one template by its record id.
int runOnRecord(const QStringList &argsIn, const QString &name, bool takesReason)
{
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString record = kvxctl::option(args, QStringLiteral("--record"));
    // Presence is noted before option() removes the word. It must equal takesReason: void demands
    // --reason, the other two refuse it, and an empty reason is passed on to VoidBill.
    const bool hasReason = args.contains(QStringLiteral("--reason"));
    const QString reason = kvxctl::option(args, QStringLiteral("--reason"));
    qint64 id = 0;
    if (!args.isEmpty() || home.isEmpty() || table.isEmpty() || !recordId(record, &id)
        || hasReason != takesReason) {
        kvxctl::err(QStringLiteral("usage: kvxctl bill %1 --home DIR --table tN --record ID%2")
                        .arg(name, takesReason ? QStringLiteral(" --reason TEXT") : QString()));
        return 2;
    }
    BillContext bill;
    if (!bill.openSession(home, table))
        return 1;
    kvx::Status s;
    // Whatever is neither "void" nor "unvoid" is deleted. A further command sharing this function
    // needs its own branch ahead of the last else.
    if (name == u"void")
        s = kvx::VoidBill(*bill.session, table, id, reason);
    else if (name == u"unvoid")
        s = kvx::UnvoidBill(*bill.session, table, id);
    else
        s = kvx::DeleteBill(*bill.session, table, id);
    // The refusal itself is on stderr already, as its message box.
    return s.ok() ? 0 : 1;
}

} // namespace

KVXCTL_COMMAND("bill list",
    "bill list --home DIR --table tN [--state preissued|printed|voided|all] "
    "[--where CAPTION OP VALUE]... [--format json|csv]   (a template's bills as its list shows "
    "them)",
    runList);
KVXCTL_COMMAND("bill void",
    "bill void --home DIR --table tN --record ID --reason TEXT   (voids a printed bill)",
    [](const QStringList &args) { return runOnRecord(args, QStringLiteral("void"), true); });
KVXCTL_COMMAND("bill unvoid",
    "bill unvoid --home DIR --table tN --record ID   (a voided bill printed again)",
    [](const QStringList &args) { return runOnRecord(args, QStringLiteral("unvoid"), false); });
KVXCTL_COMMAND("bill delete", "bill delete --home DIR --table tN --record ID   (removes a bill)",
    [](const QStringList &args) { return runOnRecord(args, QStringLiteral("delete"), false); });
