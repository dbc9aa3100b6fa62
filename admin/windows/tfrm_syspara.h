#pragma once

#include "admin/systemsettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;

namespace kvx {

// "请输入简称": one short name for a shortcut.
class Tfrm_setjc : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_setjc(Messages &messages, QWidget *parent = nullptr);
    void confirm(); // "确定"
    QString shortName() const { return m_value; }
    QLineEdit *edit() const { return m_edit; }

private:
    Messages &m_messages;
    QLineEdit *m_edit;
    QString m_value;
};

// "系统设置": the shortcut bar of the account set and the system flags. The result
// code is the model's (1 after a change or "应用", else 0).
class Tfrm_syspara : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_syspara(Session &session, QWidget *parent = nullptr);

    // Asks the short name; tests replace it. An empty answer changes nothing.
    std::function<QString()> askShortName;

    void addShortcut();
    void removeShortcut();
    void setShortName();
    void moveUp();
    void moveDown();
    void apply();
    void closeWindow();
    // The frame's close and Escape: 1 after a change to the shortcuts, else 0.
    void reject() override;

    int resultCode() const { return m_model.result(); }
    QListWidget *candidates() const { return m_candidates; }
    QListWidget *shortcuts() const { return m_shortcuts; }
    QTabWidget *tabs() const { return m_tabs; }
    QCheckBox *flagBox(int i) const { return m_flags[i]; }
    // "最小可读字号": the program folder's readable size for the check before printing.
    QSpinBox *minFontSizeBox() const { return m_minFontSize; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillLists(int selectShortcut = -1);
    void tabChanged(int index);

    Session &m_session;
    SystemSettingsModel m_model;
    QTabWidget *m_tabs;
    QListWidget *m_candidates;
    QListWidget *m_shortcuts;
    QCheckBox *m_flags[4];
    QSpinBox *m_minFontSize;
};

} // namespace kvx
