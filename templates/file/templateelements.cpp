#include "templates/file/templateelements.h"

#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"
#include "templates/elements/tmypic.h"
#include "templates/file/elementstream.h"
#include "templates/file/propertystream.h"
#include "templates/file/templatefile.h"
#include "templates/file/templatesections.h"

namespace kvx {

namespace {

// A picture element's JPEG travels in its section's PicData, never in CompObj.
bool setElementPicture(TMyElement &e, const QByteArray &jpeg)
{
    TMyPic *pic = elementCast<TMyPic>(&e);
    return pic && pic->setPictureJpeg(jpeg);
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

} // namespace

QString TemplateElements::sectionName(int n)
{
    return QStringLiteral("Comp%1").arg(n);
}

TemplateElements TemplateElements::decode(const TemplateSections &file)
{
    TemplateElements out;
    for (int n = 0;; ++n) {
        const QString sec = sectionName(n);
        if (!file.hasSection(sec)) {
            // The list ends at the first gap; elements behind it are lost.
            if (const QString next = nextElementSection(file, n); !next.isEmpty())
                out.m_listProblems << QStringLiteral("%1: not read, the element list ends at "
                                                     "the missing %2")
                                          .arg(next, sec);
            break;
        }
        if (n >= TemplateFile::kMaxElements) {
            out.m_listProblems << QStringLiteral("%1: more than %2 elements, the rest is not read")
                                      .arg(sec)
                                      .arg(TemplateFile::kMaxElements);
            break;
        }
        Element e;
        e.section = sec;
        e.className = file.text(sec, QStringLiteral("ClassName"));
        const auto obj = file.binary(sec, QStringLiteral("CompObj"));
        if (!obj.ok()) {
            e.streamProblems << QStringLiteral("%1 CompObj: %2").arg(sec, obj.error());
        } else if (!obj->isEmpty()) {
            tpf::StreamReadResult stream = tpf::readComponentStream(obj.value());
            if (!stream.ok())
                e.streamProblems << QStringLiteral("%1 CompObj: %2").arg(sec, stream.error);
            e.hasStream = true;
            e.stream = std::move(stream.component);
        } else if (lostItsStream(file, sec)) {
            e.streamProblems << QStringLiteral("%1 CompObj: missing").arg(sec);
        }
        const auto pic = file.binary(sec, QStringLiteral("PicData"));
        if (!pic.ok())
            e.pictureProblem = QStringLiteral("%1 PicData: %2").arg(sec, pic.error());
        else
            e.picture = pic.value();
        out.m_elements.append(std::move(e));
    }
    return out;
}

void TemplateElements::build(SurfaceModel &surface, TemplateReadReport &report) const
{
    for (const Element &el : m_elements) {
        TMyElement *e = surface.createElement(el.className, QPoint(0, 0), false);
        if (!e) {
            report.skippedSections << QStringLiteral("%1 (%2)").arg(el.section, el.className);
            continue;
        }
        e->setName(QString());
        e->setCompCaption(QString());
        report.problems << el.streamProblems;
        if (el.hasStream) {
            e->setName(el.stream.name);
            for (const QString &note : applyElementStream(*e, el.stream))
                report.problems << QStringLiteral("%1 %2").arg(el.section, note);
        }
        if (!el.pictureProblem.isEmpty())
            report.problems << el.pictureProblem;
        else if (!el.picture.isEmpty() && !setElementPicture(*e, el.picture))
            report.problems << QStringLiteral("%1 PicData: not a picture").arg(el.section);
        ++report.elementsRead;
    }
    report.problems << m_listProblems;
}

} // namespace kvx
