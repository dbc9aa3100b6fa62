#pragma once

#include "admin/templatemanager.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace kvx {

// "票据配置": show or hide the account set's templates, or delete one with its bills.
class Tfrm_pjpz : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_pjpz(Session &session, QWidget *parent = nullptr);

    void toggleVisibility();
    void deleteTemplate();
    QTableWidget *grid() const { return m_grid; }
    QPushButton *toggleButton() const { return m_toggle; }

private:
    void refresh(int row);
    void followRow();

    TemplateManager m_manager;
    QTableWidget *m_grid;
    QPushButton *m_toggle;
};

} // namespace kvx
