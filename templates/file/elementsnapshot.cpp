/*
 * Turns a live element into a plain record, stores that record in a section, and builds an element
 * from it again. The properties travel as one binary stream in compObj, while the picture's JPEG
 * travels apart in picData. create depends on its order: make the element, apply the stream, load
 * the picture, settle name and caption, then move.
 */
#include "templates/file/elementsnapshot.h"

#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"
#include "templates/elements/tmypic.h"
#include "templates/file/elementstream.h"
#include "templates/file/propertystream.h"
#include "templates/file/templatesections.h"

namespace kvx {

ElementSnapshot ElementSnapshot::of(const TMyElement &e)
{
    ElementSnapshot s;
    s.className = e.className();
    s.name = e.name();
    s.pos = e.bounds().topLeft();
    // The JPEG is no table property, so the stream does not carry it.
    if (const TMyPic *pic = elementCast<TMyPic>(&e))
        s.picData = pic->pictureJpeg();
    s.compObj = tpf::writeComponentStream(elementStream(e));
    return s;
}

void ElementSnapshot::writeSection(TemplateSections &file, const QString &sec) const
{
    file.setText(sec, QStringLiteral("ClassName"), className);
    file.setText(sec, QStringLiteral("Name"), name);
    file.setInteger(sec, QStringLiteral("Left"), pos.x());
    file.setInteger(sec, QStringLiteral("Top"), pos.y());
    if (!picData.isEmpty())
        file.setBinary(sec, QStringLiteral("PicData"), picData);
    file.setBinary(sec, QStringLiteral("CompObj"), compObj);
}

Result<ElementSnapshot> ElementSnapshot::readSection(
    const TemplateSections &file, const QString &sec)
{
    // Failures name the section, so a caller reading many can tell which one was bad.
    if (!file.hasSection(sec))
        return Result<ElementSnapshot>::failure(QStringLiteral("no section [%1]").arg(sec));
    ElementSnapshot s;
    s.className = file.text(sec, QStringLiteral("ClassName"));
    s.name = file.text(sec, QStringLiteral("Name"));
    s.pos = QPoint(
        file.integer(sec, QStringLiteral("Left"), 0), file.integer(sec, QStringLiteral("Top"), 0));
    const auto pic = file.binary(sec, QStringLiteral("PicData"));
    if (!pic.ok())
        return Result<ElementSnapshot>::failure(
            QStringLiteral("%1 PicData: %2").arg(sec, pic.error()));
    s.picData = pic.value();
    const auto obj = file.binary(sec, QStringLiteral("CompObj"));
    if (!obj.ok())
        return Result<ElementSnapshot>::failure(
            QStringLiteral("%1 CompObj: %2").arg(sec, obj.error()));
    s.compObj = obj.value();
    // An unknown class is refused here, before create would return nullptr for it.
    if (!TMyElement::kindFromClassName(s.className))
        return Result<ElementSnapshot>::failure(
            QStringLiteral("%1: unknown class %2").arg(sec, s.className));
    return s;
}

TMyElement *ElementSnapshot::create(
    SurfaceModel &surface, const QPoint &at, bool keepIdentity, QStringList *problems) const
{
    TMyElement *e = surface.createElement(className, at, true);
    if (!e)
        return nullptr;
    // Saved now because applying the stream may overwrite them.
    const QString freshName = e->name();
    const QString freshCaption = e->compCaption();
    if (!compObj.isEmpty()) {
        const tpf::StreamReadResult stream = tpf::readComponentStream(compObj);
        if (!stream.ok() && problems)
            *problems << stream.error;
        // A copy must not take over the caption of its source.
        QStringList ignore;
        if (!keepIdentity)
            ignore << QStringLiteral("CompCaption");
        // Runs even after a read error: the reader keeps the properties it parsed before the
        // damage, and those are still applied.
        const QStringList notes = applyElementStream(*e, stream.component, ignore);
        if (problems)
            *problems << notes;
        if (keepIdentity && !stream.component.name.isEmpty())
            e->setName(stream.component.name);
    }
    if (TMyPic *pic = elementCast<TMyPic>(e); pic && !picData.isEmpty())
        pic->setPictureJpeg(picData);
    // Comes after the stream's name, so a non-empty section Name wins over it.
    if (keepIdentity) {
        if (!name.isEmpty())
            e->setName(name);
    } else {
        e->setName(freshName);
        e->setCompCaption(freshCaption);
    }
    // Must come last: the stream's Left and Top are the old position and would otherwise override
    // the requested one.
    e->moveTo(at);
    return e;
}

} // namespace kvx
