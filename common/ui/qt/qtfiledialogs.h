/*
 * Declares the on-screen implementation of the file choosers, all opened over one optional parent.
 */
#pragma once

#include "common/ui/filedialogs.h"

class QWidget;

namespace kvx {

class QtFileDialogs : public FileDialogs
{
public:
    explicit QtFileDialogs(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;

private:
    // Not owned and not tracked: a parent given here must outlive the choosers' use.
    QWidget *m_parent;
};

} // namespace kvx
