#pragma once

#include "tests/workspace/billfixture.h"

#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmyedit.h"
#include "templates/file/templateregistry.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"
#include "workspace/linkedfields.h"

#include <QVariantMap>

namespace kvx::test {

// A registered template whose bill table has the columns the lists work on:
// 收款人, 金额, 大写金额 and 票据号码 (text), 加急 (a check box) and Remark (text), in that
// order.
class RecordsFixture : public AppFixture
{
public:
    // Creates the program folder, the database and the template; false with a reason.
    bool createTemplate(QString *why, bool withAmountWords = true)
    {
        session->login().accountSetNumber = QStringLiteral("1");
        session->login().operatorCode = QStringLiteral("1");
        SurfaceModel s;
        s.setModelName(QStringLiteral("转账支票"));
        addElement<TMyEdit>(s, QStringLiteral("收款人"));
        addElement<TMyEdit>(s, QStringLiteral("金额"));
        if (withAmountWords)
            addElement<TMyEdit>(s, QStringLiteral("大写金额"));
        addElement<TMyComboBox>(s, QString::fromUtf16(TicketNoCaption));
        addElement<TMyCheckBox>(s, QStringLiteral("加急"));
        addElement<TMyEdit>(s, QStringLiteral("Remark"));
        const db::DbResult<QString> t = RegisterNewTemplate(conn(), s, 1);
        if (!t.ok()) {
            *why = t.error.text();
            return false;
        }
        table = t.value;
        return true;
    }

    // Inserts a bill with the given state and column values; its ID, 0 on failure.
    qint64 addBill(int state, const QVariantMap &values = {})
    {
        QStringList columns { QStringLiteral("StateIdx") };
        QVariantList params { state };
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns << it.key();
            params << it.value();
        }
        const db::DbResult<qint64> id = conn().dialect().insertReturningId(
            conn(), table, columns, params, QStringLiteral("ID"));
        if (!id.ok())
            qWarning("addBill: %s", qPrintable(id.error.text()));
        return id.ok() ? id.value : 0;
    }

    // Registers numbers for the template as unused (票据标志 0) or used.
    bool registerNumbers(const QStringList &numbers, int flag = 0)
    {
        for (const QString &n : numbers)
            if (!insertRow(*this, QStringLiteral("tb_ticketno"),
                    { QStringLiteral("票据序号"), QStringLiteral("票据标志"),
                        QStringLiteral("票据模板名") },
                    { n, flag, table }))
                return false;
        return true;
    }

    int numberFlag(const QString &number)
    {
        const QVariant v
            = scalar(QStringLiteral("select %1 from %2 where %3=? and %4=?")
                         .arg(id(QStringLiteral("票据标志")), id(QStringLiteral("tb_ticketno")),
                             id(QStringLiteral("票据序号")), id(QStringLiteral("票据模板名"))),
                { number, table });
        return v.isNull() ? -1 : v.toInt();
    }

    QVariant cell(qint64 rowId, const QString &column)
    {
        return scalar(QStringLiteral("select %1 from %2 where %3=?")
                          .arg(id(column), id(table), id(QStringLiteral("ID"))),
            { rowId });
    }

    QString settingsPath() const { return TemplateSettingsPath(session->paths(), table); }

    QString table;
};

} // namespace kvx::test

// The app fixture and the template for the row's "engine" column.
#define KVX_RECORDS_FIXTURE(fixture)                                                               \
    KVX_APP_FIXTURE(fixture);                                                                      \
    {                                                                                              \
        QString why_;                                                                              \
        if (!(fixture).createTemplate(&why_))                                                      \
            QFAIL(qPrintable(why_));                                                               \
    }
