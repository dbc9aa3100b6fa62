/*
 * Declares three dialogs that edit forms owned by the caller. Each takes its form by reference and
 * overrides done(), the common end of accepting and rejecting, to move the values back.
 */
#pragma once

#include "templates/file/templateforms.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace kvx {

// The dialogs themselves: controls named as the product names them.
class TFrm_NewModel : public QDialog
{
    Q_OBJECT
public:
    TFrm_NewModel(NewTemplateForm &form, FileDialogs &dialogs, QWidget *parent = nullptr);
    void done(int r) override;

private:
    // Written to by done() and by the browse button; must outlive the dialog.
    NewTemplateForm &m_form;
    QLineEdit *m_name;
    QLineEdit *m_picture;
    QComboBox *m_category;
    QSpinBox *m_width;
    QSpinBox *m_height;
};

class TFrm_ImportModel : public QDialog
{
    Q_OBJECT
public:
    TFrm_ImportModel(ImportTemplateForm &form, SurfaceModel &surface, FileDialogs &dialogs,
        Messages &messages, QWidget *parent = nullptr);
    void done(int r) override;

private:
    // Holds the chosen path as well, which m_path merely displays.
    ImportTemplateForm &m_form;
    SurfaceModel &m_surface;
    Messages &m_messages;
    QLineEdit *m_name;
    QLineEdit *m_path;
    QComboBox *m_category;
};

class TFrm_SaveAsModel : public QDialog
{
    Q_OBJECT
public:
    TFrm_SaveAsModel(SaveAsTemplateForm &form, Messages &messages, QWidget *parent = nullptr);
    void done(int r) override;

private:
    // Receives the name as an argument of accept(), not as a field.
    SaveAsTemplateForm &m_form;
    Messages &m_messages;
    QLineEdit *m_name;
};

} // namespace kvx
