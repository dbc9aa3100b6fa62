/*
 * Holds the state and rules behind three template dialogs: new, import and save as. The new form
 * converts between millimetres and pixels and writes its fields onto a surface. The import form
 * works in order: choose sets the path, accept checks the fields and gives the surface its
 * identity, importInto reads the file while keeping that identity, and confirmRead asks about an
 * incomplete result. The save-as form hands the copying to the registry and turns its errors into
 * messages.
 */
#include "templates/file/templateforms.h"

#include "common/ini/inifile.h"
#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"
#include "templates/elements/surfacemodel.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace kvx {

// --- new template ----------------------------------------------------------------

NewTemplateForm::NewTemplateForm(QList<TemplateCategory> categories, double screenDpi)
    : category(categories.isEmpty() ? -1 : 0)
    , m_categories(std::move(categories))
    , m_dpi(screenDpi)
{
}

int NewTemplateForm::mmToPixels(int mm, double dpi)
{
    // An inch is 25.4 mm. At 96 dpi the default 225 by 80 mm gives 850.39 and 302.36, rounded to
    // 850 by 302 pixels.
    return int(std::lround(mm * dpi / 25.4));
}

int NewTemplateForm::pixelsToMm(int pixels, double dpi)
{
    // The inverse, also rounded: 850 pixels at 96 dpi give 224.9, so 225 mm again.
    return int(std::lround(pixels / (dpi / 25.4)));
}

void NewTemplateForm::choosePicture(const QString &path, const QSize &pixels)
{
    backgroundPath = path;
    // The lower bound keeps a tiny picture from having no size: one pixel at 96 dpi is 0.26 mm and
    // would round to 0.
    widthMm = qBound(1, pixelsToMm(pixels.width(), m_dpi), 32767);
    heightMm = qBound(1, pixelsToMm(pixels.height(), m_dpi), 32767);
}

void NewTemplateForm::apply(SurfaceModel &surface) const
{
    surface.setModelName(modelName);
    // With no category chosen (-1) the surface keeps the ModelIdx it has.
    if (category >= 0 && category < m_categories.size())
        surface.setModelIdx(m_categories.at(category).code);
    // A picture that has vanished since it was chosen is passed over without a message; the size
    // taken from it still applies.
    if (!backgroundPath.isEmpty() && QFileInfo::exists(backgroundPath))
        surface.setBackImgPath(backgroundPath);
    surface.setSize(mmToPixels(widthMm, m_dpi), mmToPixels(heightMm, m_dpi));
}

// --- import --------------------------------------------------------------------

ImportTemplateForm::ImportTemplateForm(QList<TemplateCategory> categories, int currentCategoryCode,
    QString settingsFolder, QString defaultFolder)
    : m_categories(std::move(categories))
    , m_settingsFolder(std::move(settingsFolder))
    , m_defaultFolder(std::move(defaultFolder))
{
    // The first match wins. Without one category stays -1, which accept refuses until the operator
    // picks an entry.
    for (int i = 0; i < m_categories.size(); ++i) {
        if (m_categories.at(i).code == currentCategoryCode) {
            category = i;
            break;
        }
    }
}

QString ImportTemplateForm::startFolder() const
{
    IniFile conf(QDir(m_settingsFolder).filePath(QStringLiteral("conf.ini")));
    const QString folder = conf.readString(QStringLiteral("Dr"), QStringLiteral("Path"));
    return folder.isEmpty() ? m_defaultFolder : folder;
}

void ImportTemplateForm::choose(FileDialogs &dialogs)
{
    const QString chosen
        = dialogs.openFile(QStringLiteral("导入模板"), startFolder(), QStringLiteral(" (*.mf)"));
    // An empty answer leaves both the path and the remembered folder as they were.
    if (chosen.isEmpty())
        return;
    path = chosen;
    IniFile conf(QDir(m_settingsFolder).filePath(QStringLiteral("conf.ini")));
    conf.writeString(
        QStringLiteral("Dr"), QStringLiteral("Path"), QFileInfo(chosen).absolutePath());
}

QString ImportTemplateForm::nameFromPath(const QString &p)
{
    const QString file = QFileInfo(p).fileName();
    // The first dot ends the name: "sales.v2.mf" gives "sales", and ".mf" gives an empty name.
    const qsizetype dot = file.indexOf(QLatin1Char('.'));
    return dot < 0 ? file : file.left(dot);
}

bool ImportTemplateForm::accept(SurfaceModel &surface, Messages &messages) const
{
    if (modelName.trimmed().isEmpty()) {
        messages.information(QStringLiteral("请输入模板名称!"));
        return false;
    }
    if (category < 0 || category >= m_categories.size()) {
        messages.information(QStringLiteral("请选择模板类别!"));
        return false;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        messages.information(QStringLiteral("请选择有效的导入文件!"));
        return false;
    }
    // Nothing is set until every check has passed. importInto runs after this and relies on it,
    // since it ignores the identity stored in the file.
    surface.setModelIdx(m_categories.at(category).code);
    surface.setModelName(nameFromPath(path));
    return true;
}

Result<TemplateReadReport> ImportTemplateForm::importInto(SurfaceModel &surface) const
{
    TemplateReadOptions o;
    o.preserveIdentity = true;
    return TemplateFile::read(surface, path, o);
}

bool ImportTemplateForm::confirmRead(const TemplateReadReport &report, Messages &messages)
{
    if (report.clean())
        return true;
    return messages.question(report.message() + QStringLiteral("\n\n仍要导入这个不完整的模板吗？"));
}

// --- save as -------------------------------------------------------------------

SaveAsTemplateForm::SaveAsTemplateForm(TemplateRegistry &registry, QString sourceFileName)
    : m_registry(registry)
    , m_source(std::move(sourceFileName))
{
}

bool SaveAsTemplateForm::accept(const QString &text, Messages &messages)
{
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        messages.information(QStringLiteral("模板名称不能为空"));
        return false;
    }
    const auto r = m_registry.saveAs(m_source, name);
    if (r.error.isError()) {
        // Our own refusal is tested first: its kind is Other, so it would otherwise end in the
        // general message below.
        if (IsTemplateRefusal(r.error))
            messages.information(r.error.text());
        else if (r.error.kind() == db::DbErrorKind::DuplicateValue
            || r.error.kind() == db::DbErrorKind::DuplicateKey)
            messages.information(QStringLiteral("模板名称已存在，请更换一个名称再尝试保存"));
        else
            messages.error(QStringLiteral("数据表操作失败！"));
        return false;
    }
    // Set on success alone, so after a refusal created() returns what it held before.
    m_created = r.value;
    messages.information(QStringLiteral("模板另存成功!"));
    return true;
}

} // namespace kvx
