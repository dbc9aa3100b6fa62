// dorvel-orders: the order document window on a PostgreSQL database.
//   dorvel-orders --host /run/postgresql --database shop --user clerk [--mode 1]

#include "invoiceschema.h"
#include "orderschema.h"
#include "tfrminvoice.h"
#include "tfrmorder.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/globalparaunit.h>

#include <QApplication>
#include <QCommandLineParser>

// Opens one of two document windows on a PostgreSQL database, chosen by --invoice. The steps run
// in a fixed order: options, connection settings, the operator's rights in the shared globals,
// tables and module registration, then the list of document keys the window starts from. The
// database steps come after the settings because they work on the data module's connection. A
// failed step ends the program with code 1 before a window shows; otherwise the event loop's
// result is returned.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orders and their lines"));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server or socket folder"),
        QStringLiteral("host"), QStringLiteral("localhost"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port"),
        QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database"),
        QStringLiteral("name"), QStringLiteral("postgres"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User"),
        QStringLiteral("name"), QStringLiteral("postgres"));
    const QCommandLineOption password(
        QStringLiteral("password"), QStringLiteral("Password"), QStringLiteral("password"));
    const QCommandLineOption mode(QStringLiteral("mode"),
        QStringLiteral("0 new order, 1 edit the first order, 3 browse"), QStringLiteral("mode"),
        QStringLiteral("0"));
    const QCommandLineOption invoice(
        QStringLiteral("invoice"), QStringLiteral("The invoice window instead of the orders"));
    parser.addOptions({ host, port, database, user, password, mode, invoice });
    // process() ends the program itself on --help or an unknown option, so no database work starts
    // in those cases.
    parser.process(app);

    dorvel::TConnectionSettings settings;
    settings.host = parser.value(host);
    settings.port = parser.value(port).toInt();
    settings.database = parser.value(database);
    settings.user = parser.value(user);
    settings.password = parser.value(password);
    dorvel::DMMain().setConnectionSettings(settings);

    // The host's part: who signed in and what they may do in module "0101", the order
    // window's: add, change and delete.
    dorvel::TGlobals &g = dorvel::globals();
    g.gstrDateType = QStringLiteral("SQLSever");
    g.gstrOperaterCode = QStringLiteral("0001");
    g.gstrsystemright
        = { QStringLiteral("010101"), QStringLiteral("010102"), QStringLiteral("010103") };
    // The count has to follow the list: 3 here, and 6 once the invoice rights are appended, which
    // is why it is set again there.
    g.Gintlen = qint32(g.gstrsystemright.size());
    g.gstrIniFileName = QStringLiteral("orders-grid.ini");

    // The package's own tables (sql/dorvel-schema.sql) must be in the database already.
    if (parser.isSet(invoice)) {
        // Module "0201": the invoice window; operator 0001 may audit and book invoices
        // once the database grants it (XT_VP_TicketStatusRight).
        g.gstrsystemright << QStringLiteral("020101") << QStringLiteral("020102")
                          << QStringLiteral("020103");
        g.Gintlen = qint32(g.gstrsystemright.size());
        if (!CreateInvoiceTables() || !RegisterInvoiceModule(QStringLiteral("0201")))
            return 1;
        auto *bill = new TFrmInvoice;
        if (!bill->ListInvoices())
            return 1;
        bill->Tag = parser.value(mode).toInt();
        // Mode 1 with a filled list starts at index 0, the lowest serial. With no invoices there
        // is nothing to open, so whatever mode was asked for becomes 0, a new document.
        if (bill->Tag != 0 && !bill->aryMasterKeys.isEmpty())
            bill->intCurrent = 0;
        else
            bill->Tag = 0;
        bill->show();
        return app.exec();
    }
    if (!CreateOrderTables() || !RegisterOrderModule(QStringLiteral("0101")))
        return 1;
    auto *window = new TFrmOrder;
    if (!window->ListOrders())
        return 1;
    window->Tag = parser.value(mode).toInt();
    // Mode 1 needs an order to edit: it takes index 0, the first order number, or falls back to 0,
    // a new order, when the list is empty.
    if (window->Tag == 1 && !window->aryMasterKeys.isEmpty())
        window->intCurrent = 0;
    else if (window->Tag == 1)
        window->Tag = 0;
    window->show();
    return app.exec();
}
