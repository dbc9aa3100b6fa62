#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;

namespace kvx {

class Session;

// "模板版本" of the designer: the template's current layout and the kept ones (number,
// time and operator of the save that made it). "查看" opens the selected one read-only,
// "恢复" makes a kept one current again after asking; the designer does both.
class Tfrm_revisions : public QDialog
{
    Q_OBJECT
public:
    using View = std::function<void(int number)>;
    using Restore = std::function<bool(int number)>;

    Tfrm_revisions(Session &session, const QString &fileName, View view, Restore restore,
        QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    // The number of the selected row; 0 when none is selected.
    int selectedNumber() const;
    int currentNumber() const { return m_current; }
    void selectNumber(int number);

    // Lists the layouts again; false after a failure already shown.
    bool reload();
    void view(); // "查看"
    void restore(); // "恢复"

private:
    void updateButtons();

    Session &m_session;
    QString m_fileName;
    View m_view;
    Restore m_restore;
    int m_current = 0;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_viewButton = nullptr;
    QPushButton *m_restoreButton = nullptr;
};

} // namespace kvx
