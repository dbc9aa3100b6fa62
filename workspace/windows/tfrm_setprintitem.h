#pragma once

#include "workspace/printitems.h"

#include <QDialog>

class QListWidget;

namespace kvx {

class IniFile;
class Messages;

// The print-items dialog "打印设置" of the workspace's "设置打印项(&T)": accepted
// after "应用", so that the workspace applies the print items again.
class Tfrm_setprintitem : public QDialog
{
    Q_OBJECT
public:
    Tfrm_setprintitem(
        IniFile &ini, const QStringList &captions, Messages &messages, QWidget *parent = nullptr);

    PrintItemsModel &model() { return m_model; }
    QListWidget *printedList() const { return m_left; }
    QListWidget *notPrintedList() const { return m_right; }

    void toPrinted(); // "<"
    void toNotPrinted(); // ">"
    void apply(); // "应用"

private:
    void showLists();

    PrintItemsModel m_model;
    QListWidget *m_left = nullptr;
    QListWidget *m_right = nullptr;
};

} // namespace kvx
