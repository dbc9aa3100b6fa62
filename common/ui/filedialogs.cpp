/*
 * Provides file choosers that answer from a prepared queue without showing a window, and builds
 * the filter text for picture files. The three choosers share next(), which logs the request in
 * three parallel lists and then takes one answer, whatever kind of chooser asked.
 */
#include "common/ui/filedialogs.h"

#include <QImageReader>

namespace kvx {

QString RecordingFileDialogs::next(
    const QString &caption, const QString &folder, const QString &filter)
{
    asked << caption;
    folders << folder;
    filters << filter;
    // With no answer left the chooser acts as if cancelled.
    return answers.isEmpty() ? QString() : answers.dequeue();
}

QString RecordingFileDialogs::openFile(
    const QString &caption, const QString &folder, const QString &filter)
{
    return next(caption, folder, filter);
}

QString RecordingFileDialogs::saveFile(
    const QString &caption, const QString &folder, const QString &filter)
{
    return next(caption, folder, filter);
}

QString RecordingFileDialogs::chooseFolder(const QString &caption, const QString &folder)
{
    return next(caption, folder, QString());
}

QString ImageFileFilter()
{
    QStringList all;
    QStringList each;
    // For png and jpg the result is "图片文件 (*.png *.jpg);;PNG (*.png);;JPG (*.jpg)", with ";;"
    // parting the entries as QFileDialog expects.
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        const QString pattern = QStringLiteral("*.") + suffix;
        all << pattern;
        each << QStringLiteral("%1 (%2)").arg(suffix.toUpper(), pattern);
    }
    return QStringLiteral("图片文件 (%1);;").arg(all.join(QLatin1Char(' ')))
        + each.join(QStringLiteral(";;"));
}

} // namespace kvx
