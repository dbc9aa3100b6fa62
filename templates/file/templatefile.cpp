#include "templates/file/templatefile.h"

#include "common/ui/messages.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"
#include "templates/elements/tmypic.h"
#include "templates/file/elementsnapshot.h"
#include "templates/file/elementstream.h"
#include "templates/file/propertystream.h"

#include <QFile>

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

// An element section without its CompObj is an element without name, caption or
// properties. The writer puts Name, Left and Top before CompObj, and CompObj ends the
// section, so a section that has any of them, or that ends the file, lost it (most
// often the file was cut there). A bare ClassName section inside the file is read
// with the defaults.
bool lostItsStream(const TemplateSections &file, const QString &section)
{
    if (!file.raw(section, QStringLiteral("CompObj")).isEmpty())
        return false;
    if (file.sections().last().name.compare(section, Qt::CaseInsensitive) == 0)
        return true;
    for (const QString &key :
        { QStringLiteral("Name"), QStringLiteral("Left"), QStringLiteral("Top") })
        if (file.hasKey(section, key))
            return true;
    return false;
}

// The element section numbered lowest above `gap`; empty when there is none.
QString nextElementSection(const TemplateSections &file, int gap)
{
    QString name;
    int next = -1;
    for (const TemplateSections::Section &s : file.sections()) {
        if (!s.name.startsWith(QLatin1String("Comp"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = QStringView(s.name).mid(4).toInt(&ok);
        if (ok && n > gap && (next < 0 || n < next)) {
            next = n;
            name = s.name;
        }
    }
    return name;
}

// A file that was cut inside a line reads as a smaller template with nothing wrong
// in it (every key is optional, and a cut hex value may still be even and decode).
// The writer ends every line, so a last line without its end gives it away.
QString cutShortNote(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.endsWith('\n'))
        return QString();
    return QStringLiteral("the file is cut short: its last line has no line end");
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

Result<TemplateReadReport> TemplateFile::read(
    SurfaceModel &surface, const QString &path, const TemplateReadOptions &options)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<TemplateReadReport>::failure(
            QStringLiteral("cannot open %1: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    const TemplateSections file = TemplateSections::parse(bytes);
    Result<TemplateReadReport> r = read(surface, file, options);
    if (const QString note = cutShortNote(bytes); r.ok() && !note.isEmpty())
        r.value().problems.prepend(note);
    return r;
}

Result<TemplateReadReport> TemplateFile::read(
    SurfaceModel &surface, const TemplateSections &file, const TemplateReadOptions &options)
{
    // A file without its Panel section is no template: leave the surface alone.
    if (!file.hasSection(kPanel))
        return Result<TemplateReadReport>::failure(
            QStringLiteral("not a template file: the [Panel] section is missing"));

    TemplateReadReport report;
    surface.clearElements();

    if (!options.elementsOnly) {
        if (!options.preserveIdentity) {
            surface.setModelIdx(file.integer(kPanel, QStringLiteral("ModelIdx"), 0));
            const QString name
                = file.text(kPanel, QStringLiteral("ModelName"), QStringLiteral("未知模板名"));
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
    }

    for (int n = 0;; ++n) {
        const QString sec = compSection(n);
        if (!file.hasSection(sec)) {
            // The list ends at the first gap; elements behind it are lost.
            if (const QString next = nextElementSection(file, n); !next.isEmpty())
                report.problems << QStringLiteral("%1: not read, the element list ends at the "
                                                  "missing %2")
                                       .arg(next, sec);
            break;
        }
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
        } else if (lostItsStream(file, sec)) {
            report.problems << QStringLiteral("%1 CompObj: missing").arg(sec);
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

QByteArray TemplateFile::withRegistryPanel(
    const QByteArray &fileBytes, int mTop, int mLeft, int modelIdx)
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
