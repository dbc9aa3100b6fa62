#pragma once

#include <QQueue>
#include <QString>

namespace kvx {

// File choosers of the product; an empty result means the operator cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual QString openFile(const QString &caption, const QString &folder, const QString &filter)
        = 0;
    virtual QString saveFile(const QString &caption, const QString &folder, const QString &filter)
        = 0;
    virtual QString chooseFolder(const QString &caption, const QString &folder) = 0;
};

// Answers from a queue of paths and keeps what was asked.
class RecordingFileDialogs : public FileDialogs
{
public:
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;

    QQueue<QString> answers;
    QStringList asked; // captions in order
    QStringList folders; // the folder each chooser was opened on
    QStringList filters; // the filter of each file chooser ("" for a folder)

private:
    QString next(const QString &caption, const QString &folder, const QString &filter);
};

// A file-chooser filter of every picture format this Qt reads: all of them first,
// then one entry per format.
QString ImageFileFilter();

} // namespace kvx
