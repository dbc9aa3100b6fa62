/*
 * Derives a bill data table's columns from a surface's elements, creates or alters the table to
 * match, and registers new templates whose table is named after their registry row.
 * RegisterNewTemplate inserts the row, stores the serialised surface in it and calls
 * SyncBillTable, which falls back to CreateBillTable when no table exists under either name.
 * Captions become column names, so they are checked before a statement is built from them, and
 * names are compared without regard to case. Errors travel up as DbError, and
 * TemplateSaveErrorText words them for the user.
 */
#include "workspace/billtable.h"

#include "app/schema.h"
#include "common/ui/messages.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templatefile.h"
#include "templates/file/templateregistry.h"

namespace kvx {

using db::ColumnDef;
using db::ColumnType;
using db::DbError;
using db::DbErrorKind;

QStringList BillFixedColumns()
{
    return { QStringLiteral("ID"), QStringLiteral("StateIdx"), QStringLiteral("Reasons"),
        QStringLiteral("Ext1"), QStringLiteral("Ext2") };
}

bool IsBillFixedColumn(const QString &column)
{
    // The revision column is tested apart because BillFixedColumns lists just the columns that
    // start the table.
    return BillFixedColumns().contains(column, Qt::CaseInsensitive)
        || column.compare(schema::billRevisionColumn(), Qt::CaseInsensitive) == 0;
}

QStringList WithoutRevisionColumn(const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        if (c.compare(schema::billRevisionColumn(), Qt::CaseInsensitive) != 0)
            out << c;
    return out;
}

bool IsReservedColumnName(const QString &column)
{
    static const QStringList rowIds { QStringLiteral("rowid"), QStringLiteral("oid"),
        QStringLiteral("_rowid_") };
    return IsBillFixedColumn(column) || rowIds.contains(column, Qt::CaseInsensitive);
}

namespace {

// Used both for a new table and for a column added later, so an element gets the same definition
// either way.
ColumnDef elementColumn(const TMyElement &e)
{
    if (e.kind() == ElementKind::CheckBox)
        return ColumnDef::of(e.compCaption(), ColumnType::Boolean, 0, false, false);
    return ColumnDef::of(e.compCaption(), ColumnType::Text, 50);
}

// Elements without SaveToTable are skipped, since their captions never become columns. The first
// bad caption ends the check and is the one reported.
DbError checkCaptions(const SurfaceModel &surface)
{
    for (const TMyElement *e : surface.elements()) {
        if (!e->saveToTable())
            continue;
        if (DbError err = db::Dialect::checkName(e->compCaption()); err.isError())
            return err;
        // A fixed column taken twice, or the row id under an element's name.
        if (IsReservedColumnName(e->compCaption()))
            return DbError(DbErrorKind::InvalidName,
                QStringLiteral("reserved column name: %1").arg(e->compCaption()));
    }
    return DbError();
}

bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// Gives the name as the database spells it, which the later statements then use, or an empty
// string when no table matches.
QString realTableName(db::Connection &c, const QString &table)
{
    const db::DbResult<QStringList> all = c.tables();
    if (all.ok())
        for (const QString &t : all.value)
            if (t.compare(table, Qt::CaseInsensitive) == 0)
                return t;
    return QString();
}

} // namespace

QList<ColumnDef> BillTableColumns(const SurfaceModel &surface)
{
    // Six system columns come first and the element columns follow. A surface with three elements,
    // two of them with SaveToTable, therefore gives 6 + 2 = 8 columns.
    QList<ColumnDef> cols { ColumnDef::of(QStringLiteral("ID"), ColumnType::Counter, 0, true),
        ColumnDef::of(QStringLiteral("StateIdx"), ColumnType::Integer, 0, true, 0),
        ColumnDef::of(QStringLiteral("Reasons"), ColumnType::Text, 100),
        ColumnDef::of(QStringLiteral("Ext1"), ColumnType::Text, 50),
        ColumnDef::of(QStringLiteral("Ext2"), ColumnType::Text, 50),
        schema::billRevisionColumnDef() };
    for (const TMyElement *e : surface.elements())
        if (e->saveToTable())
            cols << elementColumn(*e);
    return cols;
}

DbError CreateBillTable(db::Connection &c, const QString &table, const SurfaceModel &surface)
{
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return e;
    if (DbError e = checkCaptions(surface); e.isError())
        return e;
    return c.exec(c.dialect().createTableSql(table, BillTableColumns(surface)));
}

DbError SyncBillTable(db::Connection &c, const QString &tableBefore, const QString &tableAfter,
    const SurfaceModel &surface)
{
    // Both names are checked before the database is read, because tableAfter may go into a create
    // or a rename.
    for (const QString &name : { tableBefore, tableAfter })
        if (DbError e = db::Dialect::checkName(name); e.isError())
            return e;
    if (DbError e = checkCaptions(surface); e.isError())
        return e;

    QString table = realTableName(c, tableBefore);
    if (table.isEmpty()) {
        // A table already under the new name (an earlier save that stopped after the
        // registry update) is brought in line instead of being created twice.
        table = realTableName(c, tableAfter);
        // With no table under either name there is nothing to compare, so the new table is built
        // directly from the surface and the steps below are skipped.
        if (table.isEmpty())
            return CreateBillTable(c, tableAfter, surface);
    }

    const db::Dialect &d = c.dialect();
    return db::inTransaction(c, [&]() -> DbError {
        // This list is read once and not refreshed after the drops. That holds because a dropped
        // column matches no caption and is never a fixed one, so the lookups further down cannot
        // mistake a dropped column for a present one.
        const db::DbResult<QStringList> cols = c.columns(table);
        if (!cols.ok())
            return cols.error;
        QStringList captions;
        // Captions of all elements count here, also those without SaveToTable. Switching
        // SaveToTable off thus keeps the column and its data; the column goes only when no element
        // carries its caption any more.
        for (const TMyElement *e : surface.elements())
            captions << e->compCaption();
        for (const QString &col : cols.value) {
            if (IsBillFixedColumn(col) || containsName(captions, col))
                continue;
            if (DbError e = d.dropColumn(c, table, col); e.isError())
                return e;
        }
        // A table the start-up upgrade did not reach (restored, copied in) gets it here.
        if (!containsName(cols.value, schema::billRevisionColumn()))
            if (DbError e = d.addColumn(c, table, schema::billRevisionColumnDef()); e.isError())
                return e;
        // Example: the table has A and B, and the surface has B and C with SaveToTable and D
        // without. A was dropped above, B stays, C is added here and D is skipped.
        for (const TMyElement *e : surface.elements()) {
            if (!e->saveToTable() || containsName(cols.value, e->compCaption()))
                continue;
            if (DbError err = d.addColumn(c, table, elementColumn(*e)); err.isError())
                return err;
        }
        // Names that differ only in case count as the same table, so "t5" is not renamed to "T5".
        // A table found under the new name needs no rename either.
        if (table != tableAfter && table.compare(tableAfter, Qt::CaseInsensitive) != 0)
            return d.renameTable(c, table, tableAfter);
        return DbError();
    });
}

DbError CopyBillTableStructure(db::Connection &c, const QString &source, const QString &table)
{
    const db::Dialect &d = c.dialect();
    return db::inTransaction(c, [&]() -> DbError {
        if (DbError e = d.copyTable(c, source, table, true); e.isError())
            return e;
        // StateIdx is defined again after the copy so that its default does not depend on what
        // copyTable carries over. A row inserted without a state then starts at 0, which is
        // BillState::Unprinted.
        return d.alterColumn(
            c, table, ColumnDef::of(QStringLiteral("StateIdx"), ColumnType::Integer, 0, true, 0));
    });
}

int TemplateNameLimit()
{
    // Taken from the schema definition, so the limit follows a change of the column's size there.
    // Without a ModelName column the result is 0.
    for (const ColumnDef &col : schema::tableColumns(QStringLiteral("T_Models")))
        if (col.name == QLatin1String("ModelName"))
            return col.size;
    return 0;
}

db::DbResult<QString> RegisterNewTemplate(db::Connection &c, SurfaceModel &surface, int accountSet)
{
    db::DbResult<QString> out;
    // Before the engine: SQLite would store any length, PostgreSQL fail in its words.
    if (const QString refusal = TemplateNameRefusal(surface.modelName(), TemplateNameLimit());
        !refusal.isEmpty()) {
        // Wrapped as a refusal so that TemplateSaveErrorText shows this text as it is.
        out.error = TemplateRefusal(refusal);
        return out;
    }
    const db::Dialect &d = c.dialect();
    const QString models = QStringLiteral("T_Models");
    out.error = db::inTransaction(c, [&]() -> DbError {
        // The file name contains the row's ID, which exists only after the insert. The row
        // therefore goes in with the placeholder "temp" and is completed by the update below; for
        // ID 12 the name becomes "t12".
        const db::DbResult<qint64> id = d.insertReturningId(c, models,
            { QStringLiteral("FileName"), QStringLiteral("ModelName"),
                QStringLiteral("ModelSpace") },
            { QStringLiteral("temp"), surface.modelName(), accountSet }, QStringLiteral("ID"));
        if (!id.ok())
            return id.error;
        const QString fileName = QStringLiteral("t") + QString::number(id.value);
        // Must come before toSections, so that the surface being serialised already carries its
        // final name.
        surface.setMFileName(fileName);
        const QByteArray obj = TemplateFile::toSections(surface).serialize();
        // The bound values must keep the order of the columns: seven values for %2 to %8, then the
        // ID for the where clause.
        if (DbError e = c.exec(
                QStringLiteral("update %1 set %2=?, %3=?, %4=?, %5=?, %6=?, %7=?, %8=? where %9=?")
                    .arg(d.ident(models), d.ident(QStringLiteral("FileName")),
                        d.ident(QStringLiteral("ModelName")), d.ident(QStringLiteral("ModelIdx")),
                        d.ident(QStringLiteral("MTop")), d.ident(QStringLiteral("MLeft")),
                        d.ident(QStringLiteral("BackPic")), d.ident(QStringLiteral("Obj")),
                        d.ident(QStringLiteral("ID"))),
                { fileName, surface.modelName(), surface.modelIdx(), surface.mTop(),
                    surface.mLeft(), surface.backImgPath(), obj, id.value });
            e.isError())
            return e;
        out.value = fileName;
        // Both names are the same, so no rename can follow. Normally no such table exists yet and
        // the call ends in CreateBillTable, within this transaction.
        return SyncBillTable(c, fileName, fileName, surface);
    });
    // The name was set inside the transaction, before the table step. If that step or the
    // transaction fails, it has to be cleared, or the caller would get the name of a template that
    // was not registered.
    if (out.error.isError())
        out.value.clear();
    return out;
}

QString TemplateSaveErrorText(const DbError &error)
{
    // Tested before the kind, because a refusal already carries its own wording for the user.
    if (IsTemplateRefusal(error))
        return error.text();
    switch (error.kind()) {
    case DbErrorKind::DuplicateKey:
    case DbErrorKind::DuplicateValue:
        return QStringLiteral("模板名称已存在，请更换一个名称再尝试保存");
    // Reached for captions that checkCaptions rejects, such as an element named "rowid".
    case DbErrorKind::InvalidName:
        return QStringLiteral("不合法的组件名，请保证组件名没有非法字符，保存失败");
    default:
        return QStringLiteral("错误信息:") + error.text();
    }
}

void ReportTemplateSaveError(Messages &messages, const DbError &error)
{
    messages.information(TemplateSaveErrorText(error), QStringLiteral("提示"));
}

} // namespace kvx
