/*
 * Builds three dialogs in code, each editing a form object that the caller owns. A constructor
 * copies the form's values into the controls, and the overridden done() copies the typed values
 * back only when the result is Accepted, so cancelling drops them. OK and cancel both end in
 * done(), which makes it the one place where a form can refuse the input and keep its dialog open.
 * The browse buttons work outside this path: they hand the chosen file to the form at once and
 * then refresh the controls from it.
 */
#include "templates/designer/templatedialogs.h"

#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"
#include "templates/elements/surfacemodel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kvx {

namespace {

// Here current is a row in categories, not a code. Callers read back currentIndex(), so the rows
// must keep the order of the list; the code travels along as item data.
QComboBox *categoryBox(const QList<TemplateCategory> &categories, int current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("RzComboBox1"));
    for (const TemplateCategory &c : categories)
        box->addItem(c.name, c.code);
    // Has to follow the filling: Qt selects row 0 by itself when the first item arrives, and -1 or
    // a row past the end clears that selection again.
    box->setCurrentIndex(current);
    return box;
}

// The roles make the button box emit accepted or rejected; QDialog's slots then call the virtual
// done() with the matching result.
QDialogButtonBox *okCancel(QDialog *dialog, const QString &cancelText)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BBtnOk"));
    QPushButton *cancel = buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BBtnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// Both form and dialogs are kept by reference, the second one inside the browse handler, so they
// must outlive the dialog.
TFrm_NewModel::TFrm_NewModel(NewTemplateForm &form, FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("TFrm_NewModel"));
    setWindowTitle(QStringLiteral("设置"));
    auto *layout = new QFormLayout(this);
    m_name = new QLineEdit(form.modelName, this);
    m_name->setObjectName(QStringLiteral("RzEdit1"));
    layout->addRow(QStringLiteral("模板名称"), m_name);
    auto *pictureRow = new QHBoxLayout;
    m_picture = new QLineEdit(form.backgroundPath, this);
    m_picture->setObjectName(QStringLiteral("RzEdit2"));
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("SBBrowse"));
    pictureRow->addWidget(m_picture);
    pictureRow->addWidget(browse);
    layout->addRow(QStringLiteral("背影图片"), pictureRow);
    m_category = categoryBox(form.categories(), form.category, this);
    layout->addRow(QStringLiteral("模板类别"), m_category);
    auto *group = new QGroupBox(QStringLiteral("设置(单位:毫米)"), this);
    auto *size = new QFormLayout(group);
    m_width = new QSpinBox(group);
    m_width->setObjectName(QStringLiteral("RzSpinEdit1"));
    // The range comes before the value because a spin box starts with 0 to 99: a width of 210 set
    // first would be cut to 99.
    m_width->setRange(1, 32767);
    m_width->setValue(form.widthMm);
    m_height = new QSpinBox(group);
    m_height->setObjectName(QStringLiteral("RzSpinEdit2"));
    m_height->setRange(1, 32767);
    m_height->setValue(form.heightMm);
    size->addRow(QStringLiteral("宽"), m_width);
    size->addRow(QStringLiteral("高"), m_height);
    layout->addRow(group);
    layout->addRow(okCancel(this, QStringLiteral("取消")));
    connect(browse, &QPushButton::clicked, this, [this, &dialogs] {
        const QString p = dialogs.openFile(QStringLiteral("设置"), QString(), ImageFileFilter());
        if (p.isEmpty())
            return;
        // The picture is loaded just to learn its pixel size. choosePicture() may change the
        // form's millimetre sizes, so both boxes are read back from the form afterwards.
        const QImage img(p);
        m_form.choosePicture(p, img.size());
        m_picture->setText(p);
        m_width->setValue(m_form.widthMm);
        m_height->setValue(m_form.heightMm);
    });
}

// The form is filled before QDialog::done(), since that call hides the dialog and reports the
// result to whoever waits for it.
void TFrm_NewModel::done(int r)
{
    if (r == QDialog::Accepted) {
        m_form.modelName = m_name->text();
        m_form.backgroundPath = m_picture->text();
        // Stored as a row, the same unit the constructor passed to categoryBox(); it is -1 when no
        // row is selected.
        m_form.category = m_category->currentIndex();
        m_form.widthMm = m_width->value();
        m_form.heightMm = m_height->value();
    }
    QDialog::done(r);
}

TFrm_ImportModel::TFrm_ImportModel(ImportTemplateForm &form, SurfaceModel &surface,
    FileDialogs &dialogs, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
    , m_surface(surface)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("TFrm_ImportModel"));
    setWindowTitle(QStringLiteral("导入模板"));
    auto *layout = new QFormLayout(this);
    m_name = new QLineEdit(form.modelName, this);
    m_name->setObjectName(QStringLiteral("RzEdit1"));
    layout->addRow(QStringLiteral("模板名称"), m_name);
    m_category = categoryBox(form.categories(), form.category, this);
    layout->addRow(QStringLiteral("模板类别"), m_category);
    auto *row = new QHBoxLayout;
    m_path = new QLineEdit(form.path, this);
    m_path->setObjectName(QStringLiteral("RzEdit2"));
    // The path changes through the form's choose() alone, so typing is blocked and done() has no
    // need to read this box.
    m_path->setReadOnly(true);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("SBBrowse"));
    row->addWidget(m_path);
    row->addWidget(browse);
    layout->addRow(QStringLiteral("导入文件"), row);
    layout->addRow(okCancel(this, QStringLiteral("取消")));
    connect(browse, &QPushButton::clicked, this, [this, &dialogs] {
        m_form.choose(dialogs);
        // Copied whether or not a file was picked, so the box repeats what the form holds.
        m_path->setText(m_form.path);
    });
}

void TFrm_ImportModel::done(int r)
{
    if (r == QDialog::Accepted) {
        m_form.modelName = m_name->text();
        m_form.category = m_category->currentIndex();
        // Name and category must be in the form by now, because accept() is not given them as
        // arguments. Returning without QDialog::done() is what keeps the dialog up with its
        // entries intact.
        if (!m_form.accept(m_surface, m_messages))
            return; // stays open
    }
    QDialog::done(r);
}

TFrm_SaveAsModel::TFrm_SaveAsModel(SaveAsTemplateForm &form, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("TFrm_SaveAsModel"));
    setWindowTitle(QStringLiteral("模板另存为"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入模板名字"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("RzEdit1"));
    layout->addWidget(m_name);
    layout->addWidget(okCancel(this, QStringLiteral("关闭")));
}

void TFrm_SaveAsModel::done(int r)
{
    // The && matters: for a rejected dialog accept() is not called, so closing works with an empty
    // or refused name.
    if (r == QDialog::Accepted && !m_form.accept(m_name->text(), m_messages)) {
        m_name->setFocus();
        return;
    }
    QDialog::done(r);
}

} // namespace kvx
