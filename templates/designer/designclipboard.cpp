/*
 * Stores one element as a section of a file and reads it back as a snapshot. Nothing is cached:
 * each read loads the file again, so it sees whatever was last written there, by this object or
 * another.
 */
#include "templates/designer/designclipboard.h"

#include "templates/designer/designerservices.h"
#include "templates/elements/tmyelement.h"
#include "templates/file/templatesections.h"

#include <QDir>
#include <QFile>

namespace kvx {

QString designerClipboardFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("TmpCompInfo.ini"));
}

Status DesignClipboard::copy(const TMyElement &element) const
{
    // Checked before the removal, so a missing path fails without touching any file.
    if (m_path.isEmpty())
        return Status::failure(QStringLiteral("no clipboard file"));
    // the old content goes first, so the file holds only this element
    QFile::remove(m_path);
    TemplateSections file;
    ElementSnapshot::of(element).writeSection(file, sectionName());
    return file.save(m_path);
}

Result<ElementSnapshot> DesignClipboard::read() const
{
    if (m_path.isEmpty() || !QFile::exists(m_path))
        return Result<ElementSnapshot>::failure(QStringLiteral("no clipboard file"));
    const auto file = TemplateSections::load(m_path);
    // A load failure is passed on with its own status, distinct from the missing-file message
    // above.
    if (!file.ok())
        return file.status();
    return ElementSnapshot::readSection(file.value(), sectionName());
}

QString DesignClipboard::storedName() const
{
    if (m_path.isEmpty() || !QFile::exists(m_path))
        return QString();
    const auto file = TemplateSections::load(m_path);
    return file.ok() ? file->text(sectionName(), QStringLiteral("Name")) : QString();
}

} // namespace kvx
