#include "common/ui/filedialogs.h"

#include <QFileDialog>

namespace kvx {

QString QtFileDialogs::openFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, folder, filter);
}

QString QtFileDialogs::saveFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, caption, folder, filter);
}

QString QtFileDialogs::chooseFolder(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, folder);
}

QString RecordingFileDialogs::next(const QString &caption, const QString &folder)
{
    asked << caption;
    folders << folder;
    return answers.isEmpty() ? QString() : answers.dequeue();
}

QString RecordingFileDialogs::openFile(const QString &caption, const QString &folder, const QString &)
{
    return next(caption, folder);
}

QString RecordingFileDialogs::saveFile(const QString &caption, const QString &folder, const QString &)
{
    return next(caption, folder);
}

QString RecordingFileDialogs::chooseFolder(const QString &caption, const QString &folder)
{
    return next(caption, folder);
}

} // namespace kvx
