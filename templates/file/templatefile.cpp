#include "templates/file/templatefile.h"

#include "common/ui/messages.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"
#include "templates/elements/tmypic.h"
#include "templates/file/elementsnapshot.h"
#include "templates/file/elementstream.h"
#include "templates/file/propertystream.h"

namespace kvx {

namespace {

const QString kPanel = QStringLiteral("Panel");

QString compSection(int n)
{
    return QStringLiteral("Comp%1").arg(n);
}

// A picture element's JPEG travels in its section's PicData, never in CompObj.
bool setElementPicture(TMyElement &e, const QByteArray &jpeg)
{
    TMyPic *pic = elementCast<TMyPic>(&e);
    return pic && pic->setPictureJpeg(jpeg);
}

// The first entries and how many more: a damaged file can name thousands, and the
// operator's message box must stay readable.
QStringList firstOf(const QStringList &all)
{
    constexpr qsizetype kShown = 10;
    if (all.size() <= kShown)
        return all;
    QStringList out = all.mid(0, kShown);
    out << QStringLiteral("……另有%1处").arg(all.size() - kShown);
    return out;
}

} // namespace

QString TemplateReadReport::message() const
{
    if (clean())
        return QString();
    QStringList lines;
    if (!skippedSections.isEmpty())
        lines << QStringLiteral("模板文件中有无法识别的组件，已跳过：%1")
                     .arg(firstOf(skippedSections).join(QStringLiteral("，")));
    if (!problems.isEmpty())
        lines << QStringLiteral("模板文件中以下内容已损坏，未能完整读取：\n%1")
                     .arg(firstOf(problems).join(QLatin1Char('\n')));
    return lines.join(QLatin1Char('\n'));
}

TemplateSections TemplateFile::toSections(const SurfaceModel &surface)
{
    TemplateSections file;
    file.setText(kPanel, QStringLiteral("ModelName"), surface.modelName());
    file.setText(kPanel, QStringLiteral("MFileName"), surface.mFileName());
    file.setInteger(kPanel, QStringLiteral("Height"), surface.height());
    file.setInteger(kPanel, QStringLiteral("Width"), surface.width());
    file.setInteger(kPanel, QStringLiteral("ModelIdx"), surface.modelIdx());
    file.setText(kPanel, QStringLiteral("BackImgPath"), surface.backImgPath());
    file.setBool(kPanel, QStringLiteral("PrintBackImg"), surface.printBackImg());
    file.setInteger(kPanel, QStringLiteral("MTop"), surface.mTop());
    file.setInteger(kPanel, QStringLiteral("MLeft"), surface.mLeft());
    if (!surface.backgroundJpeg().isEmpty())
        file.setBinary(kPanel, QStringLiteral("PicData"), surface.backgroundJpeg());

    int n = 0;
    for (const TMyElement *e : surface.elements())
        ElementSnapshot::of(*e).writeSection(file, compSection(n++));
    return file;
}

Status TemplateFile::write(const SurfaceModel &surface, const QString &path)
{
    return toSections(surface).save(path);
}

Result<TemplateReadReport> TemplateFile::read(SurfaceModel &surface, const QString &path,
                                              const TemplateReadOptions &options)
{
    const auto file = TemplateSections::load(path);
    if (!file.ok())
        return file.status();
    return read(surface, file.value(), options);
}

Result<TemplateReadReport> TemplateFile::read(SurfaceModel &surface, const TemplateSections &file,
                                              const TemplateReadOptions &options)
{
    // A file without its Panel section is no template: leave the surface alone.
    if (!file.hasSection(kPanel))
        return Result<TemplateReadReport>::failure(
            QStringLiteral("not a template file: the [Panel] section is missing"));

    TemplateReadReport report;
    surface.clearElements();

    if (!options.preserveIdentity) {
        surface.setModelIdx(file.integer(kPanel, QStringLiteral("ModelIdx"), 0));
        const QString name = file.text(kPanel, QStringLiteral("ModelName"), QStringLiteral("未知模板名"));
        surface.setModelName(name);
        surface.setMFileName(file.text(kPanel, QStringLiteral("MFileName"), name));
    }
    const int height = file.integer(kPanel, QStringLiteral("Height"), 250);
    const int width = file.integer(kPanel, QStringLiteral("Width"), 500);
    surface.setSize(width, height);
    surface.setMTop(file.integer(kPanel, QStringLiteral("MTop"), 0));
    surface.setMLeft(file.integer(kPanel, QStringLiteral("MLeft"), 0));
    surface.clearBackground();
    const auto back = file.binary(kPanel, QStringLiteral("PicData"));
    if (!back.ok())
        report.problems << QStringLiteral("Panel PicData: %1").arg(back.error());
    else if (!back->isEmpty() && !surface.setBackgroundJpeg(back.value()))
        report.problems << QStringLiteral("Panel PicData: not a picture");
    surface.setPrintBackImg(file.boolean(kPanel, QStringLiteral("PrintBackImg"), false));

    for (int n = 0;; ++n) {
        const QString sec = compSection(n);
        if (!file.hasSection(sec))
            break; // the list ends at the first gap
        if (n >= kMaxElements) {
            report.problems << QStringLiteral("%1: more than %2 elements, the rest is not read")
                                   .arg(sec)
                                   .arg(kMaxElements);
            break;
        }
        const QString className = file.text(sec, QStringLiteral("ClassName"));
        TMyElement *e = surface.createElement(className, QPoint(0, 0), false);
        if (!e) {
            report.skippedSections << QStringLiteral("%1 (%2)").arg(sec, className);
            continue;
        }
        e->setName(QString());
        e->setCompCaption(QString());
        const auto obj = file.binary(sec, QStringLiteral("CompObj"));
        if (!obj.ok()) {
            report.problems << QStringLiteral("%1 CompObj: %2").arg(sec, obj.error());
        } else if (!obj->isEmpty()) {
            const tpf::StreamReadResult stream = tpf::readComponentStream(obj.value());
            if (!stream.ok())
                report.problems << QStringLiteral("%1 CompObj: %2").arg(sec, stream.error);
            e->setName(stream.component.name);
            for (const QString &note : applyElementStream(*e, stream.component))
                report.problems << QStringLiteral("%1 %2").arg(sec, note);
        }
        const auto pic = file.binary(sec, QStringLiteral("PicData"));
        if (!pic.ok())
            report.problems << QStringLiteral("%1 PicData: %2").arg(sec, pic.error());
        else if (!pic->isEmpty() && !setElementPicture(*e, pic.value()))
            report.problems << QStringLiteral("%1 PicData: not a picture").arg(sec);
        ++report.elementsRead;
    }

    surface.rebuildLists();
    if (options.forFilling)
        surface.setJustPrintAll(true);
    return report;
}

QByteArray TemplateFile::withRegistryPanel(const QByteArray &fileBytes, int mTop, int mLeft,
                                           int modelIdx)
{
    TemplateSections file = TemplateSections::parse(fileBytes);
    file.setInteger(kPanel, QStringLiteral("MTop"), mTop);
    file.setInteger(kPanel, QStringLiteral("MLeft"), mLeft);
    file.setInteger(kPanel, QStringLiteral("ModelIdx"), modelIdx);
    return file.serialize();
}

void TemplateFile::tellOperator(const TemplateReadReport &report, Messages &messages)
{
    const QString text = report.message();
    if (!text.isEmpty())
        messages.information(text);
}

} // namespace kvx
