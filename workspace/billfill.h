#pragma once

#include "common/core/result.h"
#include "workspace/linkedfields.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kvx {

class DbElementLookup;
class Session;
class SurfaceModel;
struct TemplateRow;
namespace db {
class Connection;
}

// What the fill window reads from the template's settings file.
struct BillSettings
{
    QString currencySign = QStringLiteral("￥"); // bz/smallbizhong
    QString currencyName; // bz/bigbizhong
    CompanyLink company; // gs/yzgsid, gs/qxgl
    bool saveCustomer = true; // zdh/issavezl
    bool savePurpose = true; // zdh/issaveyt
    static BillSettings read(const QString &settingsPath);
};

// Loads the registered template of the bill data table into the surface for filling,
// with the lookup as its master-data service (the lookup must outlive the surface's
// use). The row, or the failure ("模板不存在" for an unknown table).
Result<TemplateRow> OpenBillTemplate(
    Session &session, const QString &table, SurfaceModel &surface, DbElementLookup &lookup);

// The element set-up of the fill window for a new bill (record id 0): amount names
// and signs, today's date, the cells' currency sign, the customer drop-downs' lists
// and the company default.
void InitNewBill(SurfaceModel &surface, const BillSettings &settings);
// The same for a bill just loaded from its row: amounts are rendered again and the
// drop-downs not bound to a customer table repeat their linked fill.
void InitExistingBill(SurfaceModel &surface, const BillSettings &settings);

// "CAPTION=VALUE" arguments, split at the first "=". Refuses an argument without "="
// or with an empty caption.
Result<QList<QPair<QString, QString>>> ParseAssignments(const QStringList &args);

// Fills the elements named by caption as an operator's typing and leaving each one
// would, in the given order (a later value wins over a linked fill of an earlier
// one): edits get the text (amounts turn into words and spread over their cells),
// drop-downs choose the item or take the typed text and run their linked fill, dates
// take YYYY-MM-DD, check boxes 1/0, true/false, yes/no, number boxes digits, amount
// cells an amount. Every value is checked first: unknown captions and unusable values
// are refused, with the reason, before any element changes. `connection` (optional)
// refuses bill numbers already used by a saved bill.
Status FillBill(SurfaceModel &surface, const QList<QPair<QString, QString>> &values,
    db::Connection *connection = nullptr);

} // namespace kvx
