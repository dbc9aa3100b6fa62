#pragma once

#include "templates/file/tpfvalue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvx {

class SurfaceModel;
class TemplateSections;
struct TemplateReadReport;

// The element sections of a template with their hex data and property streams decoded
// once, so that a run of bills builds the same fresh elements for each bill without
// decoding the file again.
class TemplateElements
{
public:
    // "Comp0", "Comp1", ...: the section of the n-th element.
    static QString sectionName(int n);

    // The element list as a read takes it: Comp0 up to the first gap, at most
    // TemplateFile::kMaxElements.
    static TemplateElements decode(const TemplateSections &file);

    // Adds new elements to the surface, in list order, and notes what was skipped or
    // damaged in the report, as reading the file would.
    void build(SurfaceModel &surface, TemplateReadReport &report) const;

private:
    struct Element
    {
        QString section;
        QString className;
        bool hasStream = false;
        tpf::ComponentStream stream;
        QStringList streamProblems; // before the stream's own notes
        QByteArray picture;
        QString pictureProblem;
    };

    QList<Element> m_elements;
    QStringList m_listProblems; // where the list ends early; after the elements' notes
};

} // namespace kvx
