/*
 * Converts between a surface and the sections of a template file. Writing collects the panel
 * fields and one section per element, then saves them. The three read overloads form a chain: from
 * a path to parsed sections, from sections to decoded elements, and from those to the filled
 * surface, so a caller that keeps the decoded elements can enter at the last step. A missing Panel
 * section or a file that cannot be opened fails the read with the surface unchanged; other damage
 * is collected in the report while reading goes on.
 */
#include "templates/file/templatefile.h"

#include "common/ui/messages.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"
#include "templates/file/elementsnapshot.h"
#include "templates/file/templateelements.h"

#include <QFile>

#include <cmath>

namespace kvx {

namespace {

// Section name shared by the read and write paths, which must agree on it.
const QString kPanel = QStringLiteral("Panel");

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

Result<TemplateReadReport> missingPanel()
{
    return Result<TemplateReadReport>::failure(
        QStringLiteral("not a template file: the [Panel] section is missing"));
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

// The registered scan's keys. Written only when the picture is registered, so that a
// template without registration keeps the bytes of its file; older readers skip them.
struct RegistrationKey
{
    QString key;
    double BackgroundRegistration::*value;
};

const QList<RegistrationKey> &registrationKeys()
{
    static const QList<RegistrationKey> keys {
        { QStringLiteral("BackImgScaleX"), &BackgroundRegistration::scaleX },
        { QStringLiteral("BackImgScaleY"), &BackgroundRegistration::scaleY },
        { QStringLiteral("BackImgLeftMm"), &BackgroundRegistration::leftMm },
        { QStringLiteral("BackImgTopMm"), &BackgroundRegistration::topMm },
    };
    return keys;
}

void writeRegistration(TemplateSections &file, const BackgroundRegistration &r)
{
    // Leaving the keys out loses nothing, since readRegistration starts from the default and keeps
    // it for each absent key.
    if (r.isDefault())
        return;
    for (const RegistrationKey &k : registrationKeys())
        file.setText(kPanel, k.key, QString::number(r.*k.value, 'g', 15));
}

// A damaged value leaves the picture unregistered: half a registration would place
// it somewhere nobody chose.
BackgroundRegistration readRegistration(const TemplateSections &file, TemplateReadReport &report)
{
    BackgroundRegistration r;
    for (const RegistrationKey &k : registrationKeys()) {
        if (!file.hasKey(kPanel, k.key))
            continue;
        bool ok = false;
        const double v = file.text(kPanel, k.key).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            report.problems << QStringLiteral("Panel %1: not a number").arg(k.key);
            return {};
        }
        r.*k.value = v;
    }
    // Both limits are inclusive. The check runs after the loop, so it also covers a scale that
    // kept its default because its key was absent. The offsets have no range here and need only be
    // finite.
    const auto scaleOk = [](double s) {
        return s >= BackgroundRegistration::kMinScale && s <= BackgroundRegistration::kMaxScale;
    };
    if (!scaleOk(r.scaleX) || !scaleOk(r.scaleY)) {
        report.problems << QStringLiteral("Panel BackImgScaleX/BackImgScaleY: scale out of range");
        return {};
    }
    return r;
}

} // namespace

// Empty for a clean report, which tellOperator takes as nothing to show. Skipped components come
// before damaged content, and each list is shortened separately.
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

// Builds the sections in memory without touching the disk; write() saves the result.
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
    writeRegistration(file, surface.backgroundRegistration());
    if (!surface.backgroundJpeg().isEmpty())
        file.setBinary(kPanel, QStringLiteral("PicData"), surface.backgroundJpeg());

    // Numbers run from 0 without a gap in surface order. Decoding stops at the first missing
    // number, so skipping one here would lose every element behind it.
    int n = 0;
    for (const TMyElement *e : surface.elements())
        ElementSnapshot::of(*e).writeSection(file, TemplateElements::sectionName(n++));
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
    // The note needs the raw bytes, which the sections no longer show, so it is added in this
    // overload. It goes in front of the other problems because a cut may explain them, and only on
    // success, as a failed result has no report to extend.
    if (const QString note = cutShortNote(bytes); r.ok() && !note.isEmpty())
        r.value().problems.prepend(note);
    return r;
}

Result<TemplateReadReport> TemplateFile::read(
    SurfaceModel &surface, const TemplateSections &file, const TemplateReadOptions &options)
{
    // Checked before decoding, so that a file that is no template costs no element work. The next
    // overload repeats the check because it can be called directly.
    if (!file.hasSection(kPanel))
        return missingPanel();
    return read(surface, file, TemplateElements::decode(file), options);
}

Result<TemplateReadReport> TemplateFile::read(SurfaceModel &surface, const TemplateSections &file,
    const TemplateElements &elements, const TemplateReadOptions &options)
{
    // A file without its Panel section is no template: leave the surface alone.
    if (!file.hasSection(kPanel))
        return missingPanel();

    TemplateReadReport report;
    // Old elements go in every mode, including elementsOnly, so the new ones replace them instead
    // of adding to them.
    surface.clearElements();

    if (!options.elementsOnly) {
        // With preserveIdentity the surface keeps its index and both names, while size, margins
        // and background still come from the file.
        if (!options.preserveIdentity) {
            surface.setModelIdx(file.integer(kPanel, QStringLiteral("ModelIdx"), 0));
            const QString name
                = file.text(kPanel, QStringLiteral("ModelName"), QStringLiteral("未知模板名"));
            surface.setModelName(name);
            // A missing MFileName falls back to the model name just read, so a file with neither
            // key gets the same placeholder for both.
            surface.setMFileName(file.text(kPanel, QStringLiteral("MFileName"), name));
        }
        const int height = file.integer(kPanel, QStringLiteral("Height"), 250);
        const int width = file.integer(kPanel, QStringLiteral("Width"), 500);
        surface.setSize(width, height);
        surface.setMTop(file.integer(kPanel, QStringLiteral("MTop"), 0));
        surface.setMLeft(file.integer(kPanel, QStringLiteral("MLeft"), 0));
        // Cleared first, so that a file without a picture, or with a damaged one, does not leave
        // the previous template's background in place.
        surface.clearBackground();
        const auto back = file.binary(kPanel, QStringLiteral("PicData"));
        if (!back.ok())
            report.problems << QStringLiteral("Panel PicData: %1").arg(back.error());
        else if (!back->isEmpty() && !surface.setBackgroundJpeg(back.value()))
            report.problems << QStringLiteral("Panel PicData: not a picture");
        surface.setPrintBackImg(file.boolean(kPanel, QStringLiteral("PrintBackImg"), false));
        surface.setBackgroundRegistration(readRegistration(file, report));
    }

    elements.build(surface, report);

    // Runs after build() so that the lists are made from the new elements.
    surface.rebuildLists();
    // The flag is only switched on here; a read without forFilling leaves it as it was.
    if (options.forFilling)
        surface.setJustPrintAll(true);
    return report;
}

// Works on the file's sections without building a surface, replacing three panel values and
// passing the other sections through parse and serialize. The three integers are easily swapped:
// top comes before left.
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
