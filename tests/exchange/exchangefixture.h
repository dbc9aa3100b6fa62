/*
 * Gives the exchange tests a ready table, workbooks to import and a way to read back what an
 * import left. A test runs KVX_EXCHANGE_FIXTURE first, which sets up the application fixture and
 * then calls createTable. After that writeBook puts input files in the home folder, and count and
 * column query the table. These helpers share the session, home folder and connection of
 * AppFixture, so they work only after the macro has run.
 */
#pragma once

#include "admin/masterdatastore.h"
#include "common/workbook/workbookwriter.h"
#include "tests/app/appfixture.h"

#include <QDir>

namespace kvx::test {

// A program folder with a master-data table 银行网点 (网点, 行号, 备注, all varchar(30))
// and workbooks written where the test asks.
class ExchangeFixture : public AppFixture
{
public:
    static QString table() { return QStringLiteral("银行网点"); }

    // Stops at the first failure and puts the database error and the outcome's message in why,
    // which is written only then. Columns added before the failure stay.
    bool createTable(QString *why)
    {
        session->login().accountSetNumber = QStringLiteral("1");
        session->login().operatorCode = QStringLiteral("1");
        MasterDataStore store(*session);
        if (const MasterDataOutcome o = store.addTable(table()); !o.ok()) {
            *why = o.error.text() + o.message();
            return false;
        }
        // The order matters: the mapping test expects these columns in table order.
        for (const QString &c :
            { QStringLiteral("网点"), QStringLiteral("行号"), QStringLiteral("备注") })
            if (const MasterDataOutcome o = store.addColumn(table(), c); !o.ok()) {
                *why = o.error.text() + o.message();
                return false;
            }
        return true;
    }

    // Writes rows (the first is the heading row) as a workbook of the file's format.
    QString writeBook(const QString &name, const QList<QVariantList> &rows)
    {
        const QString path = home->filePath(name);
        workbook::WorkbookWriter w(
            path, workbook::WorkbookWriter::formatFor(path), QStringLiteral("Sheet1"));
        for (const QVariantList &r : rows)
            w.addRow(r);
        // A failed write gives only a warning and the path is returned all the same, so the test
        // notices it when it opens the book.
        const auto done = w.finish();
        if (!done.ok())
            qWarning("writeBook %s: %s", qPrintable(name), qPrintable(done.error()));
        return path;
    }

    qint64 count(const QString &where = QString(), const QVariantList &params = {})
    {
        // The condition goes into the SQL as it stands; values belong in params, one for each
        // question mark.
        return scalar(QStringLiteral("select count(*) from ") + id(table())
                + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
            params)
            .toLongLong();
    }

    // One column of the table in id order, as text ("<null>" for null).
    QStringList column(const QString &name, const QString &tableName = QString())
    {
        QSqlQuery q;
        const QString t = tableName.isEmpty() ? table() : tableName;
        // Ordering by ID lets a test compare the list with the rows in the order they were
        // inserted.
        const db::DbError e = conn().query(q,
            QStringLiteral("select %1 from %2 order by %3")
                .arg(id(name), id(t), id(QStringLiteral("ID"))));
        if (e.isError())
            qWarning("%s", qPrintable(e.text()));
        QStringList out;
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
        return out;
    }
};

} // namespace kvx::test

// This is a macro because QFAIL returns from the function it stands in, which ends the test at
// once when the table cannot be made. The braces keep why_ out of the test's scope.
#define KVX_EXCHANGE_FIXTURE(fixture)                                                              \
    KVX_APP_FIXTURE(fixture);                                                                      \
    {                                                                                              \
        QString why_;                                                                              \
        if (!(fixture).createTable(&why_))                                                         \
            QFAIL(qPrintable(why_));                                                               \
    }
