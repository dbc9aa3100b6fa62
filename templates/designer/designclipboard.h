#pragma once

#include "common/core/result.h"
#include "templates/file/elementsnapshot.h"

#include <QString>

namespace kvx {

class TMyElement;

// The designer's clipboard: one element section "CopyComp" in a file that outlives
// the surface and the run.
class DesignClipboard
{
public:
    explicit DesignClipboard(QString path)
        : m_path(std::move(path))
    {
    }
    const QString &path() const { return m_path; }

    // Replaces the file by the element's section.
    Status copy(const TMyElement &element) const;
    // The stored element; fails without the file or the section.
    Result<ElementSnapshot> read() const;
    // Name of the stored element; empty when there is none.
    QString storedName() const;

    static QString sectionName() { return QStringLiteral("CopyComp"); }

private:
    QString m_path;
};

} // namespace kvx
