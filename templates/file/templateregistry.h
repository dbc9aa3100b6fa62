#pragma once

#include "common/db/connection.h"
#include "templates/file/templatefile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kvx {

class SurfaceModel;

// One row of the template registry T_Models.
struct TemplateRow
{
    qint64 id = 0;
    QString fileName; // "t" + ID: the bill data table and the settings file
    QString modelName;
    int modelSpace = 0; // account set number
    int modelIdx = 0; // category code
    int mTop = 0;
    int mLeft = 0;
    QString backPic;
    QByteArray obj; // the whole template file
    QString ext1; // "显示" shown, "隐藏" hidden
    QString ext2;
};

// A bill category of tb_pjzl as the dialogs offer it.
struct TemplateCategory
{
    int code = 0; // 种类编码
    QString name; // 种类名称
};

// Why `name` cannot be a template's ModelName, or empty when it can: a control
// character (see common/core/controlchars.h), or more than `limit` characters as the
// column counts them (no limit when `limit` is 0). The text is the operator's message.
QString TemplateNameRefusal(const QString &name, int limit);

// A registry write refused by the product's own rules before the engine saw it; its
// text is the operator's message, shown as it is.
db::DbError TemplateRefusal(const QString &message);
bool IsTemplateRefusal(const db::DbError &error);

// Access to T_Models as the template dialogs and the workspace use it.
class TemplateRegistry
{
public:
    explicit TemplateRegistry(db::Connection &connection);

    db::DbResult<std::optional<TemplateRow>> findByFileName(const QString &fileName);
    db::DbResult<std::optional<TemplateRow>> findById(qint64 id);
    // The account set's templates the main window offers (Ext1 "显示"), by ID.
    db::DbResult<QList<TemplateRow>> shownTemplates(const QString &accountSet);
    // The same rows read through v_Models, as the main window's tiles read them.
    db::DbResult<QList<TemplateRow>> shownTemplatesOfView(const QString &accountSet);
    db::DbResult<QList<TemplateCategory>> categories();
    // The declared length of ModelName in this database; 0 when it declares none.
    db::DbResult<int> modelNameLimit();

    // Loads the row's template into the surface: the row's MTop, MLeft and ModelIdx
    // are written into the Panel of its Obj, which is read from memory. Fails with
    // "模板不存在" when no row has the FileName.
    Result<TemplateReadReport> load(
        const QString &fileName, SurfaceModel &surface, const TemplateReadOptions &options = {});

    // Copies the template under a new name (trimmed): a new row with every column of
    // the source but ID, ModelName = the new name (also in the copied file's Panel),
    // FileName = "t" + the new ID, and an empty copy of the source's bill data table.
    // A name the column cannot hold is refused first (TemplateRefusal). The new row.
    db::DbResult<TemplateRow> saveAs(const QString &sourceFileName, const QString &newName);

private:
    db::DbResult<QList<TemplateRow>> shownRows(const QString &relation, const QString &accountSet);

    db::Connection &m_c;
};

} // namespace kvx
