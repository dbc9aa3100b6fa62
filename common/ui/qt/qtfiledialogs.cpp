/*
 * Shows Qt's ready-made file choosers over the given parent window. Each call blocks until the
 * operator is done, and Qt returns an empty string on cancel, as the FileDialogs interface
 * requires.
 */
#include "common/ui/qt/qtfiledialogs.h"

#include <QFileDialog>

namespace kvx {

QString QtFileDialogs::openFile(
    const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, folder, filter);
}

QString QtFileDialogs::saveFile(
    const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, caption, folder, filter);
}

QString QtFileDialogs::chooseFolder(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, folder);
}

} // namespace kvx
