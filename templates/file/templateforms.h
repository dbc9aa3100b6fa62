#pragma once

#include "common/core/result.h"
#include "templates/file/templateregistry.h"

#include <QList>
#include <QSize>
#include <QString>

namespace kvx {

class FileDialogs;
class Messages;
class SurfaceModel;

// Logic of the new-template dialog "设置"; TFrm_NewModel only shows it.
class NewTemplateForm
{
public:
    explicit NewTemplateForm(QList<TemplateCategory> categories, double screenDpi = 96);

    QString modelName = QStringLiteral("新建模板");
    QString backgroundPath;
    int category = 0; // index into categories(), -1 none
    int widthMm = 225;
    int heightMm = 80;

    const QList<TemplateCategory> &categories() const { return m_categories; }
    // A chosen picture: its path, and its size in millimetres.
    void choosePicture(const QString &path, const QSize &pixels);
    // "确定": names, categorises and sizes the surface.
    void apply(SurfaceModel &surface) const;

    static int mmToPixels(int mm, double dpi);
    static int pixelsToMm(int pixels, double dpi);

private:
    QList<TemplateCategory> m_categories;
    double m_dpi;
};

// Logic of the import dialog "导入模板".
class ImportTemplateForm
{
public:
    // settingsFolder holds "conf.ini"; defaultFolder is where the chooser starts
    // when conf.ini names no folder.
    ImportTemplateForm(QList<TemplateCategory> categories, int currentCategoryCode,
        QString settingsFolder, QString defaultFolder);

    QString modelName = QStringLiteral("新建模板");
    int category = -1;
    QString path;

    const QList<TemplateCategory> &categories() const { return m_categories; }
    QString startFolder() const;
    // "...": asks for a file; a chosen file's folder goes to conf.ini [Dr] Path.
    void choose(FileDialogs &dialogs);
    // "确定": checks the fields (messages through `messages`), then sets the surface's
    // ModelIdx and ModelName (the file name up to its first "."). False on a refusal.
    bool accept(SurfaceModel &surface, Messages &messages) const;
    // Reads the chosen file into the surface keeping the identity just set.
    Result<TemplateReadReport> importInto(SurfaceModel &surface) const;
    // After the read: a file with skipped or damaged parts would become a template
    // without them, so the operator is shown what is missing and asked (No
    // preselected). True to go on with the template as read.
    static bool confirmRead(const TemplateReadReport &report, Messages &messages);

    static QString nameFromPath(const QString &path);

private:
    QList<TemplateCategory> m_categories;
    QString m_settingsFolder;
    QString m_defaultFolder;
};

// Logic of the save-as dialog "模板另存为".
class SaveAsTemplateForm
{
public:
    SaveAsTemplateForm(TemplateRegistry &registry, QString sourceFileName);
    // "确定": false when refused (empty name, database error), with its message.
    bool accept(const QString &text, Messages &messages);
    const TemplateRow &created() const { return m_created; }

private:
    TemplateRegistry &m_registry;
    QString m_source;
    TemplateRow m_created;
};

} // namespace kvx
