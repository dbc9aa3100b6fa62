/*
 * Reads template rows from the registry table, loads a row's stored template into a surface, and
 * copies a template under a new name. Queries put names through the connection's dialect and bind
 * values as parameters, and each row passes through rowFrom. Loading merges the row's position and
 * category into the stored bytes before they are parsed. Copying works in a fixed order: check the
 * name, insert the row, name the copy after its new ID, then create its data table. Database
 * errors come back in the result, so callers must test the error before using the value.
 */
#include "templates/file/templateregistry.h"

#include "common/core/controlchars.h"
#include "common/db/dataset.h"
#include "common/db/textlimits.h"
#include "templates/file/templatesections.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kvx {

namespace {

const QString kTable = QStringLiteral("T_Models");
// Marks a refusal of ours among the engine's error codes.
const QString kRefusalCode = QStringLiteral("kvx-refused");

// Reads the record the dataset stands on, so the caller must have a current row. Columns are
// fetched by name, which lets the table and the view share this function whatever their column
// order.
TemplateRow rowFrom(const db::Dataset &ds)
{
    TemplateRow r;
    r.id = ds.value(QStringLiteral("ID")).toLongLong();
    r.fileName = ds.asString(QStringLiteral("FileName"));
    r.modelName = ds.asString(QStringLiteral("ModelName"));
    r.modelSpace = ds.asInteger(QStringLiteral("ModelSpace"));
    r.modelIdx = ds.asInteger(QStringLiteral("ModelIdx"));
    r.mTop = ds.asInteger(QStringLiteral("MTop"));
    r.mLeft = ds.asInteger(QStringLiteral("MLeft"));
    r.backPic = ds.asString(QStringLiteral("BackPic"));
    r.obj = ds.asBytes(QStringLiteral("Obj"));
    r.ext1 = ds.asString(QStringLiteral("Ext1"));
    r.ext2 = ds.asString(QStringLiteral("Ext2"));
    return r;
}

} // namespace

QString TemplateNameRefusal(const QString &name, int limit)
{
    // Tested before the length, so a name that breaks both rules gets this message.
    if (HasControlCharacter(name))
        return QStringLiteral("模板名称不能包含控制字符");
    // The limit itself is allowed: with a limit of 50, a name of 50 characters passes and one of
    // 51 is refused.
    if (limit > 0 && db::CharacterCount(name) > limit)
        return QStringLiteral("模板名称不能超过%1个字符").arg(limit);
    return QString();
}

db::DbError TemplateRefusal(const QString &message)
{
    // The kind is only Other, which plain database errors can have too; the native code is what
    // IsTemplateRefusal recognises.
    return db::DbError(db::DbErrorKind::Other, message, kRefusalCode);
}

bool IsTemplateRefusal(const db::DbError &error)
{
    return error.isError() && error.nativeCode() == kRefusalCode;
}

TemplateRegistry::TemplateRegistry(db::Connection &connection)
    : m_c(connection)
{
}

db::DbResult<std::optional<TemplateRow>> TemplateRegistry::findByFileName(const QString &fileName)
{
    db::DbResult<std::optional<TemplateRow>> out;
    db::Dataset ds(m_c);
    const auto &d = m_c.dialect();
    out.error = ds.open(QStringLiteral("select * from %1 where %2 = ?")
                            .arg(d.ident(kTable), d.ident(QStringLiteral("FileName"))),
        { fileName });
    if (out.error.isError())
        return out;
    // A missing row is not an error: the result then has no error and an empty optional, and
    // callers must test both. Of several matching rows the first is taken.
    if (!ds.isEmpty())
        out.value = rowFrom(ds);
    return out;
}

db::DbResult<std::optional<TemplateRow>> TemplateRegistry::findById(qint64 id)
{
    db::DbResult<std::optional<TemplateRow>> out;
    db::Dataset ds(m_c);
    const auto &d = m_c.dialect();
    out.error = ds.open(QStringLiteral("select * from %1 where %2 = ?")
                            .arg(d.ident(kTable), d.ident(QStringLiteral("ID"))),
        { id });
    if (out.error.isError())
        return out;
    // As in findByFileName, an unknown ID gives an empty optional without an error.
    if (!ds.isEmpty())
        out.value = rowFrom(ds);
    return out;
}

db::DbResult<QList<TemplateRow>> TemplateRegistry::shownTemplates(const QString &accountSet)
{
    return shownRows(kTable, accountSet);
}

db::DbResult<QList<TemplateRow>> TemplateRegistry::shownTemplatesOfView(const QString &accountSet)
{
    return shownRows(QStringLiteral("v_Models"), accountSet);
}

db::DbResult<QList<TemplateRow>> TemplateRegistry::shownRows(
    const QString &relation, const QString &accountSet)
{
    db::DbResult<QList<TemplateRow>> out;
    db::Dataset ds(m_c);
    const auto &d = m_c.dialect();
    // Both public lists come through here and differ only in the relation read. Ordering by ID
    // keeps the list stable between calls.
    out.error
        = ds.open(QStringLiteral("select * from %1 where %2 = ? and %3 = ? order by %4")
                      .arg(d.ident(relation), d.ident(QStringLiteral("Ext1")),
                          d.ident(QStringLiteral("ModelSpace")), d.ident(QStringLiteral("ID"))),
            { QStringLiteral("显示"), accountSet });
    if (out.error.isError())
        return out;
    for (ds.first(); !ds.eof(); ds.next())
        out.value.append(rowFrom(ds));
    return out;
}

db::DbResult<QList<TemplateCategory>> TemplateRegistry::categories()
{
    db::DbResult<QList<TemplateCategory>> out;
    db::Dataset ds(m_c);
    const auto &d = m_c.dialect();
    // %1 stands twice in the text and both places get the code column, so the list is sorted by
    // code.
    out.error
        = ds.open(QStringLiteral("select %1, %2 from %3 order by %1")
                      .arg(d.ident(QStringLiteral("种类编码")), d.ident(QStringLiteral("种类名称")),
                          d.ident(QStringLiteral("tb_pjzl"))));
    if (out.error.isError())
        return out;
    // Fields are read by position, so 0 and 1 must follow the order of the select list above.
    for (ds.first(); !ds.eof(); ds.next())
        out.value.append({ ds.asInteger(0), ds.asString(1) });
    return out;
}

db::DbResult<int> TemplateRegistry::modelNameLimit()
{
    db::DbResult<int> out;
    const db::DbResult<QHash<QString, int>> lengths = m_c.dialect().textLengths(m_c, kTable);
    out.error = lengths.error;
    // The lookup key is lower case, unlike the column's usual spelling. A column missing from the
    // hash gives 0, which TemplateNameRefusal takes as no limit.
    out.value = lengths.value.value(QStringLiteral("modelname"), 0);
    return out;
}

Result<TemplateReadReport> TemplateRegistry::load(
    const QString &fileName, SurfaceModel &surface, const TemplateReadOptions &options)
{
    const auto row = findByFileName(fileName);
    if (row.error.isError())
        return Result<TemplateReadReport>::failure(row.error.text());
    if (!row.value)
        return Result<TemplateReadReport>::failure(QStringLiteral("模板不存在"));
    // The merged bytes exist only in memory; the row's Obj in the database stays as it is.
    const QByteArray staged = TemplateFile::withRegistryPanel(
        row.value->obj, row.value->mTop, row.value->mLeft, row.value->modelIdx);
    return TemplateFile::read(surface, TemplateSections::parse(staged), options);
}

db::DbResult<TemplateRow> TemplateRegistry::saveAs(
    const QString &sourceFileName, const QString &newName)
{
    db::DbResult<TemplateRow> out;
    const QString name = newName.trimmed();
    const auto &d = m_c.dialect();

    // SQLite would store any length and PostgreSQL fail with its own words.
    const db::DbResult<int> limit = modelNameLimit();
    // An unknown limit stops the copy, because 0 would be read as permission for any length.
    if (!limit.ok()) {
        out.error = limit.error;
        return out;
    }
    if (const QString refusal = TemplateNameRefusal(name, limit.value); !refusal.isEmpty()) {
        out.error = TemplateRefusal(refusal);
        return out;
    }

    db::Dataset src(m_c);
    out.error = src.open(QStringLiteral("select * from %1 where %2 = ?")
                             .arg(d.ident(kTable), d.ident(QStringLiteral("FileName"))),
        { sourceFileName });
    if (out.error.isError())
        return out;
    // This error carries no refusal code, so IsTemplateRefusal is false for it.
    if (src.isEmpty()) {
        out.error = db::DbError(db::DbErrorKind::Other, QStringLiteral("模板不存在"));
        return out;
    }

    // The copy's file carries its own name.
    TemplateSections file = TemplateSections::parse(src.asBytes(QStringLiteral("Obj")));
    // Only the parsed copy changes; the source row keeps its own name. A Panel section is added if
    // the stored file has none.
    file.setText(QStringLiteral("Panel"), QStringLiteral("ModelName"), name);
    const QByteArray obj = file.serialize();

    QStringList columns;
    QVariantList values;
    // Columns are taken from the record itself, so ones unknown to TemplateRow are copied too.
    // Columns and values must grow together, since the insert pairs them by position.
    for (int i = 0; i < src.fieldCount(); ++i) {
        const QString col = src.fieldNames().at(i);
        // The new row must get an ID of its own, which the insert returns. The comparison ignores
        // case because the spelling of column names can differ between databases.
        if (col.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        columns << col;
        if (col.compare(QLatin1String("ModelName"), Qt::CaseInsensitive) == 0)
            values << name;
        else if (col.compare(QLatin1String("Obj"), Qt::CaseInsensitive) == 0)
            values << obj;
        else
            values << src.value(i);
    }
    const QString idColumn = m_c.resolveColumn(kTable, QStringLiteral("ID"));
    // FileName is still the source's in this insert, as the new one is built from the ID that the
    // insert returns.
    const auto id = d.insertReturningId(
        m_c, kTable, columns, values, idColumn.isEmpty() ? QStringLiteral("ID") : idColumn);
    if (id.error.isError()) {
        out.error = id.error;
        return out;
    }
    // Its file also names its own table, so that nothing reading the file alone
    // takes the original's bills or bill numbers for the copy's.
    const QString newFile = QStringLiteral("t%1").arg(id.value);
    // With a new ID of 42, FileName and the Panel's MFileName both become "t42". Obj is therefore
    // written a second time: its first version was stored before the ID was known.
    file.setText(QStringLiteral("Panel"), QStringLiteral("MFileName"), newFile);
    out.error = m_c.exec(QStringLiteral("update %1 set %2 = ?, %3 = ? where %4 = ?")
                             .arg(d.ident(kTable), d.ident(QStringLiteral("FileName")),
                                 d.ident(m_c.resolveColumn(kTable, QStringLiteral("Obj"))),
                                 d.ident(QStringLiteral("ID"))),
        { newFile, file.serialize(), id.value });
    if (out.error.isError())
        return out;

    // The bill data table: same columns, no rows, StateIdx NOT NULL default 0. A
    // template never saved with data has no table yet; the first save creates it.
    if (m_c.hasTable(sourceFileName)) {
        db::DbError e = d.copyTable(m_c, sourceFileName, newFile, true);
        // The column is altered only if the copy succeeded and the table has one; resolveColumn
        // gives an empty name for a missing column. The resolved spelling is then used for the
        // change.
        if (!e.isError() && !m_c.resolveColumn(newFile, QStringLiteral("StateIdx")).isEmpty()) {
            db::ColumnDef state;
            state.name = m_c.resolveColumn(newFile, QStringLiteral("StateIdx"));
            state.type = db::ColumnType::Integer;
            state.notNull = true;
            state.defaultValue = 0;
            e = d.alterColumn(m_c, newFile, state);
        }
        if (e.isError()) {
            // Without its table the copy is no template: take the row back. The
            // copy's failure is what the caller hears, not a cleanup failing after it.
            (void)d.dropTable(m_c, newFile);
            (void)m_c.exec(QStringLiteral("delete from %1 where %2 = ?")
                               .arg(d.ident(kTable), d.ident(QStringLiteral("ID"))),
                { id.value });
            out.error = e;
            return out;
        }
    }

    // Read back from the database, so the caller gets the row as stored, including columns set by
    // the update.
    const auto row = findByFileName(newFile);
    out.error = row.error;
    if (row.value)
        out.value = *row.value;
    return out;
}

} // namespace kvx
