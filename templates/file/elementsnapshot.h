#pragma once

#include "common/core/result.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace kvx {

class SurfaceModel;
class TMyElement;
class TemplateSections;

// One element as a template element section holds it (ClassName, Name, Left, Top,
// PicData, CompObj). The clipboard file and undo both keep elements this way, so a
// paste or a restore goes through the same reader as a template.
struct ElementSnapshot
{
    QString className;
    QString name;
    QPoint pos;
    QByteArray picData;
    QByteArray compObj; // the property stream

    static ElementSnapshot of(const TMyElement &element);
    bool isEmpty() const { return className.isEmpty(); }

    void writeSection(TemplateSections &file, const QString &section) const;
    static Result<ElementSnapshot> readSection(
        const TemplateSections &file, const QString &section);

    // A new listed element of the class at `at`, with the stored properties. With
    // keepIdentity it takes the stored Name and CompCaption, otherwise it keeps the
    // fresh ones the counters gave it. nullptr for an unknown class.
    TMyElement *create(SurfaceModel &surface, const QPoint &at, bool keepIdentity,
        QStringList *problems = nullptr) const;
};

} // namespace kvx
