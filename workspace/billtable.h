#pragma once

#include "common/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kvx {

class Messages;
class SurfaceModel;

// The five columns every bill data table starts with, in table order.
QStringList BillFixedColumns();
// One of them, or the revision column (BillRevisionColumn()): the system's columns, which
// no element takes and no list, import or export shows as a field. Case-insensitive.
bool IsBillFixedColumn(const QString &column);
// The columns without the revision column, in their order.
QStringList WithoutRevisionColumn(const QStringList &columns);
// Names no element column may take: the fixed columns, and the engines' own names
// for a row's identity (rowid, oid, _rowid_: SQLite reads them as its row id,
// PostgreSQL reserves oid). Case-insensitive.
bool IsReservedColumnName(const QString &column);

// Column layout of a new bill data table for the surface: the fixed columns, the
// revision column, then one
// column per element with SaveToTable in element-list order (text of 50, or a
// yes/no column defaulting to false for a check box).
QList<db::ColumnDef> BillTableColumns(const SurfaceModel &surface);

// Creates the bill data table. A caption that is no valid column name or a reserved
// one fails with an InvalidName error before anything is created.
db::DbError CreateBillTable(db::Connection &c, const QString &table, const SurfaceModel &surface);

// Brings the table's columns in line with the elements after a template save and moves
// it from `tableBefore` to `tableAfter` when they differ. Columns no element names are
// dropped with their data; elements with SaveToTable and no column get one at the end.
// Everything runs in one transaction: on failure the table is left as it was.
db::DbError SyncBillTable(db::Connection &c, const QString &tableBefore, const QString &tableAfter,
    const SurfaceModel &surface);

// An empty table with the source's columns (save-as), StateIdx keeping its default 0.
db::DbError CopyBillTableStructure(db::Connection &c, const QString &source, const QString &table);

// The length of the registry's ModelName as the schema declares it.
int TemplateNameLimit();

// First save of a new template: registers it in T_Models (ModelName, ModelSpace,
// ModelIdx, MTop, MLeft, BackPic, the template file in Obj) under FileName "t" + its
// new ID, which comes from the insert itself, and creates its bill data table. One
// transaction: a failure leaves neither row nor table. A name the registry cannot
// hold (TemplateNameRefusal) is refused before. Sets the surface's MFileName and
// gives it back.
db::DbResult<QString> RegisterNewTemplate(db::Connection &c, SurfaceModel &surface, int accountSet);

// The message box text for a failed template save, chosen by the kind of failure.
QString TemplateSaveErrorText(const db::DbError &error);
// Shows it with the caption "提示".
void ReportTemplateSaveError(Messages &messages, const db::DbError &error);

} // namespace kvx
