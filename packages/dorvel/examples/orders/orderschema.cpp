/*
 * Sets up what the order window needs in the database: two tables, a view over the lines and an
 * entry in the module table. The definitions are a plain list that CreateOrderTables runs one by
 * one on the data module's connection, worded so that they can run again at each start.
 */
#include "orderschema.h"

#include <Dorvel/foundation/datalinkunit.h>

#include <QSqlError>
#include <QSqlQuery>

// The sequence matters: order_lines refers to orders, and the view reads order_lines. The view
// computes amount, so 3 pieces at 2.5 list as 7.5 without a stored column.
QStringList OrderSchemaSql()
{
    return {
        QStringLiteral("create table if not exists orders ("
                       "order_no varchar(20) primary key, "
                       "order_date date not null, "
                       "customer varchar(40) not null, "
                       "note varchar(100))"),
        QStringLiteral("create table if not exists order_lines ("
                       "order_no varchar(20) not null references orders, "
                       "line_no integer not null, "
                       "item varchar(40) not null, "
                       "quantity integer not null default 0, "
                       "price double precision not null default 0, "
                       "primary key (order_no, line_no))"),
        QStringLiteral(
            "create or replace view order_lines_view as "
            "select order_no, line_no, item, quantity, price, quantity * price as amount "
            "from order_lines order by order_no, line_no"),
    };
}

bool CreateOrderTables()
{
    // Definitions run unprepared: the server prepares data statements only.
    QSqlQuery query(dorvel::DMMain().adoConnMain());
    const QStringList statements = OrderSchemaSql();
    for (const QString &sql : statements) {
        if (!query.exec(sql)) {
            qWarning("dorvel-orders: %s", qPrintable(query.lastError().text()));
            return false;
        }
    }
    return true;
}

bool RegisterOrderModule(const QString &moduleCode)
{
    QSqlQuery query(dorvel::DMMain().adoConnMain());
    // A row that clashes with a unique key is passed over without an error, so registering again
    // is not a failure.
    return dorvel::DMMain().AdoQueryOpen(
        QStringLiteral("insert into \"XT_VP_MoudleForm\" (\"模块编码\", \"实例名\") values (?, ?) "
                       "on conflict do nothing"),
        { moduleCode, QStringLiteral("TFrmOrder") }, query, QStringLiteral("1"));
}
