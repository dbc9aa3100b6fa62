#pragma once

#include "common/core/result.h"
#include "templates/file/templatesections.h"

#include <QString>
#include <QStringList>

namespace kvx {

class Messages;
class SurfaceModel;
class TemplateElements;

struct TemplateReadOptions
{
    bool forFilling = false; // every element gets JustPrint
    bool preserveIdentity = false; // import: ModelIdx, ModelName, MFileName stay the surface's
    // The next bill of a run: only the elements are read again; the panel settings and
    // the background picture stay the surface's.
    bool elementsOnly = false;
};

// What a read left out. A template with problems still loads what it can.
struct TemplateReadReport
{
    QStringList skippedSections; // "Comp3 (TMyChart)": not one of the eleven kinds
    QStringList problems; // damaged data, values refused, with the section
    int elementsRead = 0;
    bool clean() const { return skippedSections.isEmpty() && problems.isEmpty(); }
    // The operator's message for the skipped and damaged parts; empty when clean.
    QString message() const;
};

// The template file (".mf"): section Panel and Comp0, Comp1, ... (see the writer).
class TemplateFile
{
public:
    // A bill holds tens of elements; a file with more than this many sections is
    // damaged or hostile, and the reader stops there instead of building them all.
    static constexpr int kMaxElements = 10000;

    // The file's sections for the surface: Panel keys in their order, PicData when a
    // background is loaded; one Comp section per element in element-list order.
    static TemplateSections toSections(const SurfaceModel &surface);
    // Writes the file, replacing an old one atomically.
    static Status write(const SurfaceModel &surface, const QString &path);

    // Replaces the surface's content by the file's. Fails, leaving the surface as it
    // was, when the file cannot be read or has no Panel section.
    static Result<TemplateReadReport> read(
        SurfaceModel &surface, const QString &path, const TemplateReadOptions &options = {});
    static Result<TemplateReadReport> read(SurfaceModel &surface, const TemplateSections &file,
        const TemplateReadOptions &options = {});
    // The same with the element sections of `file` decoded before (TemplateElements::
    // decode), for a run of bills that builds the same elements for each.
    static Result<TemplateReadReport> read(SurfaceModel &surface, const TemplateSections &file,
        const TemplateElements &elements, const TemplateReadOptions &options = {});

    // Registry values win over the file's: writes MTop, MLeft and ModelIdx into the
    // Panel section of the file bytes (the registry's Obj) before it is read.
    static QByteArray withRegistryPanel(
        const QByteArray &fileBytes, int mTop, int mLeft, int modelIdx);

    // Shows the report's message (caption "提示") when something was left out.
    static void tellOperator(const TemplateReadReport &report, Messages &messages);
};

} // namespace kvx
