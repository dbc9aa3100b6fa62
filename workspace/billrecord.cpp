#include "workspace/billrecord.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/db/connection.h"
#include "common/ui/recordingmessages.h"
#include "templates/elements/amountinput.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"
#include "workspace/billmasterdata.h"
#include "workspace/billnumbers.h"
#include "workspace/billtable.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kvx {

using db::DbError;
using db::DbErrorKind;

QString BillDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate ParseBillDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const QString &format : { QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"),
             QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d"),
             QStringLiteral("yyyy-MM-dd hh:mm:ss"), QStringLiteral("yyyy-MM-ddThh:mm:ss") }) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return QDate();
}

namespace {

void put(QList<BillColumnValue> &out, const QString &column, const QVariant &value)
{
    for (BillColumnValue &v : out)
        if (v.column.compare(column, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    out.append(BillColumnValue { column, value });
}

bool isDataKind(ElementKind k)
{
    return k == ElementKind::Edit || k == ElementKind::ComboBox || k == ElementKind::DatePicker
        || k == ElementKind::NumCode || k == ElementKind::CheckBox;
}

// The stored money-style prefix of an amount cell's value: everything before the
// first digit or ".", trimmed ("￥1234.5" gives "￥").
QString leadingSign(const QString &value)
{
    int i = 0;
    while (i < value.size() && !value.at(i).isDigit() && value.at(i) != u'.')
        ++i;
    return value.left(i).trimmed();
}

QString digitsAndDots(const QString &value)
{
    QString out;
    for (const QChar ch : value)
        if ((ch >= u'0' && ch <= u'9') || ch == u'.')
            out += ch;
    return out;
}

} // namespace

QList<BillColumnValue> BillRecordValues(const SurfaceModel &surface)
{
    QList<BillColumnValue> out;
    for (const TMyElement *e : surface.elements()) {
        switch (e->kind()) {
        case ElementKind::Edit: {
            const auto *edit = static_cast<const TMyEdit *>(e);
            if (!edit->isBigWrite()) {
                put(out, edit->compCaption(), edit->text());
                break;
            }
            put(out, edit->compCaption(), edit->saveMoneyNum());
            if (!edit->commitMoneyCell().isEmpty()) {
                const TMyMoneyCell *cell = surface.findExact<TMyMoneyCell>(edit->commitMoneyCell());
                put(out, edit->commitMoneyCell(),
                    (cell ? cell->moneyStyle() : QString()) + edit->saveMoneyNum());
            }
            break;
        }
        case ElementKind::ComboBox:
            put(out, e->compCaption(), static_cast<const TMyComboBox *>(e)->text());
            break;
        case ElementKind::DatePicker:
            put(out, e->compCaption(), BillDateText(static_cast<const TMyDatePicker *>(e)->date()));
            break;
        case ElementKind::NumCode:
            put(out, e->compCaption(), e->valueText());
            break;
        case ElementKind::CheckBox:
            put(out, e->compCaption(), static_cast<const TMyCheckBox *>(e)->checked());
            break;
        default:
            break;
        }
    }
    return out;
}

Result<qint64> SaveBillRecord(Session &session, const QString &table, qint64 recordId,
    SurfaceModel &surface, const BillSaveOptions &options)
{
    if (const QString message = InvalidAmountMessage(surface); !message.isEmpty()) {
        session.messages().error(message, QStringLiteral("错误"));
        return Result<qint64>::failure(message);
    }
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    auto fail = [&](const DbError &e) {
        ShowSqlError(session.messages(), e);
        return Result<qint64>::failure(e.text());
    };
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return fail(e);
    const db::DbResult<QStringList> cols = c.columns(table);
    if (!cols.ok())
        return fail(cols.error);
    if (cols.value.isEmpty())
        return fail(DbError(DbErrorKind::NoSuchTable, QStringLiteral("no such table: ") + table));

    // Every value needs its column; a missing one fails the whole save before anything
    // is written (an element whose SaveToTable was off when the table was built).
    QStringList names;
    QVariantList values;
    const QList<BillColumnValue> row = BillRecordValues(surface);
    for (const BillColumnValue &v : row) {
        QString real;
        for (const QString &col : cols.value)
            if (col.compare(v.column, Qt::CaseInsensitive) == 0)
                real = col;
        if (real.isEmpty() || IsBillFixedColumn(real)) {
            // An amount cell named by an edit that no longer exists as an element or
            // column is a dangling link, not a reason to refuse the bill.
            const bool danglingCell = real.isEmpty() && !surface.findByCaption(v.column);
            if (danglingCell)
                continue;
            return fail(DbError(DbErrorKind::NoSuchColumn,
                QStringLiteral("field '%1' not found in %2").arg(v.column, table)));
        }
        names << real;
        values << d.toEngineValue(v.value);
    }

    if (const Status s = CheckTextLengths(session.messages(), c, table, names, values); !s)
        return Result<qint64>::failure(s.error());
    const QString ticketColumn = c.resolveColumn(table, QString::fromUtf16(TicketNoCaption));
    QString number;
    bool writesNumber = false;
    for (qsizetype i = 0; !ticketColumn.isEmpty() && i < names.size(); ++i)
        if (names.at(i) == ticketColumn) {
            number = values.at(i).toString();
            writesNumber = true;
        }

    bool anyData = false;
    for (const TMyElement *e : surface.elements())
        anyData = anyData || isDataKind(e->kind());

    // The row, its number, the customer and the purpose are written together or not
    // at all. Messages wait until the transaction has ended, so no box is open while
    // the table is locked.
    qint64 id = recordId;
    RecordingMessages held;
    QString refusal;
    const DbError e = db::inTransaction(c, [&]() -> DbError {
        if (DbError e = d.lockForWrite(c, table); e.isError())
            return e;
        bool exists = false;
        if (id > 0) {
            const db::DbResult<QVariant> n
                = c.scalar(QStringLiteral("select count(*) from %1 where %2=?")
                               .arg(d.ident(table), d.ident(QStringLiteral("ID"))),
                    { id });
            if (!n.ok())
                return n.error;
            exists = n.value.toLongLong() > 0;
        }
        if (anyData && writesNumber && !number.isEmpty()) {
            const db::DbResult<BillNumberClaim> claim
                = ClaimBillNumber(c, table, ticketColumn, number, exists ? id : 0);
            if (!claim.ok())
                return claim.error;
            if (claim.value == BillNumberClaim::UsedRegistered)
                refusal = QStringLiteral("票据号码 %1 已经使用，票据未保存").arg(number);
            else if (claim.value == BillNumberClaim::CarriedByOther)
                refusal = QStringLiteral("票据号码 %1 已有其他票据使用，票据未保存").arg(number);
            if (!refusal.isEmpty())
                return DbError(DbErrorKind::Other, refusal);
        }
        if (anyData) {
            QStringList columns = names;
            QVariantList params = values;
            columns << QString::fromUtf16(StateIdxColumn);
            params << int(BillState::Unprinted);
            if (exists) {
                QStringList sets;
                for (const QString &n : std::as_const(columns))
                    sets << d.ident(n) + QStringLiteral("=?");
                params << id;
                if (DbError e = c.exec(
                        QStringLiteral("update %1 set %2 where %3=?")
                            .arg(d.ident(table), sets.join(u','), d.ident(QStringLiteral("ID"))),
                        params);
                    e.isError())
                    return e;
            } else {
                const db::DbResult<qint64> r
                    = d.insertReturningId(c, table, columns, params, QStringLiteral("ID"));
                if (!r.ok())
                    return r.error;
                id = r.value;
            }
        }
        const QString accountSet = session.login().accountSetNumber;
        if (options.saveCustomer)
            if (const Status s = SaveCustomerFromBill(c, held, surface, accountSet); !s)
                return DbError(DbErrorKind::Other, s.error());
        if (options.savePurpose)
            if (const Status s = SavePurposeFromBill(c, held, surface, accountSet); !s)
                return DbError(DbErrorKind::Other, s.error());
        return DbError();
    });
    for (const RecordingMessages::Shown &m : std::as_const(held.shown))
        session.messages().show(m.caption, m.text, m.icon);
    if (e.isError()) {
        if (!refusal.isEmpty())
            session.messages().error(refusal, QStringLiteral("错误"));
        else if (held.shown.isEmpty())
            ShowSqlError(session.messages(), e);
        return Result<qint64>::failure(e.text());
    }

    if (options.report)
        session.messages().information(QStringLiteral("保存完毕"), QStringLiteral("提示"));
    return id;
}

Result<bool> LoadBillRecord(
    db::Connection &c, const QString &table, qint64 recordId, SurfaceModel &surface)
{
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return Result<bool>::failure(e.text());
    const db::Dialect &d = c.dialect();
    QSqlQuery q(c.database());
    if (DbError e = c.query(q,
            QStringLiteral("select * from %1 where %2=?")
                .arg(d.ident(table), d.ident(QStringLiteral("ID"))),
            { recordId });
        e.isError())
        return Result<bool>::failure(e.text());
    if (!q.next())
        return false;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString column = rec.fieldName(i);
        if (IsBillFixedColumn(column))
            continue;
        TMyElement *e = surface.findByCaption(column);
        if (!e)
            continue;
        const QVariant raw = q.value(i);
        const QString value = raw.isNull() ? QString() : raw.toString();
        switch (e->kind()) {
        case ElementKind::Edit: {
            auto *edit = static_cast<TMyEdit *>(e);
            edit->setText(value);
            if (edit->isBigWrite() || edit->moneyFormt()) {
                edit->setSaveMoneyNum(digitsAndDots(value));
                edit->reformatAmount();
            }
            break;
        }
        case ElementKind::ComboBox:
            static_cast<TMyComboBox *>(e)->setText(value);
            break;
        case ElementKind::DatePicker:
            if (!value.isEmpty()) {
                const QDate date = ParseBillDate(value);
                if (date.isValid())
                    static_cast<TMyDatePicker *>(e)->setDate(date);
            }
            break;
        case ElementKind::NumCode:
            e->setValueText(value.trimmed());
            break;
        case ElementKind::CheckBox:
            e->setValueText(raw.isNull() ? QStringLiteral("0") : raw.toString());
            break;
        case ElementKind::MoneyCell:
            static_cast<TMyMoneyCell *>(e)->setMoneyStyle(leadingSign(value));
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace kvx
