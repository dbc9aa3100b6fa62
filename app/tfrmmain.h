#pragma once

#include "app/displaymode.h"

#include <QMainWindow>

class QLabel;

namespace kvx {

class Session;

// The main window after the login: caption, the date label RzLabel1 and the login
// context in RzLabel2..RzLabel4. Creating it runs the rest of the start sequence
// (registry clean-up, display mode, scratch folder); closing it undoes the display
// mode and removes the scratch folder.
class Tfrmmain : public QMainWindow
{
    Q_OBJECT
public:
    Tfrmmain(Session &session, DisplayModeService &displayMode, QWidget *parent = nullptr);
    ~Tfrmmain() override;

    // Fills RzLabel2..RzLabel4 from the login context (again after the account set changed).
    void refreshStatusLabels();
    DisplayModeGuard &displayMode() { return m_displayMode; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void finish();

    Session &m_session;
    DisplayModeGuard m_displayMode;
    QLabel *m_date;
    QLabel *m_operator;
    QLabel *m_accountSet;
    QLabel *m_company;
    bool m_shown = false;
    bool m_finished = false;
};

} // namespace kvx
