#pragma once

#include "app/categorystore.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace kvx {

class Session;

// The category editor (caption "添加" for a new and an existing category).
class Tfrm_addpjlb : public QDialog
{
    Q_OBJECT
public:
    // code 0: a new category.
    Tfrm_addpjlb(Session &session, int code, QWidget *parent = nullptr);

    // The folder button: picks a picture through the session's file dialogs.
    void choosePicture();
    // "保存" (also Enter in the name field); closes with Accepted when stored.
    void save();
    int savedCode() const { return m_saved; }

private:
    Session &m_session;
    CategoryStore m_store;
    int m_code;
    int m_saved = 0;
    QString m_chosen;
    QLineEdit *m_name;
    QLineEdit *m_picture;
    QLabel *m_schemeLabel;
    QComboBox *m_scheme;
};

// "显示排序": the categories in display order, moved up and down.
class Tfrm_pjlbsort : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_pjlbsort(Session &session, QWidget *parent = nullptr);

    void moveUp();
    void moveDown();
    QListWidget *list() const { return m_list; }

private:
    void fill(int selectCode);
    int currentCode() const;

    CategoryStore m_store;
    QListWidget *m_list;
};

// "票据类别管理": the categories with add, modify, delete and ordering.
class Tfrm_pjlb : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_pjlb(Session &session, QWidget *parent = nullptr);

    void addCategory();
    void modifyCategory();
    void deleteCategory();
    void sortCategories();
    QTableWidget *grid() const { return m_grid; }
    // Reads the grid again, keeping the category with the code current when given.
    void refresh(int selectCode = 0);

private:
    int currentCode() const;

    Session &m_session;
    CategoryStore m_store;
    QTableWidget *m_grid;
};

} // namespace kvx
