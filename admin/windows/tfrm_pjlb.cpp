/*
 * Manages categories through three dialogs: a grid window, an editor for one category, and a list
 * for changing the display order. The grid window opens the other two modally and refreshes
 * afterwards, because each dialog holds its own CategoryStore and changes made through one have to
 * be reloaded in another. Category codes tie the parts together: they are kept as Qt::UserRole
 * data in the grid and the list, and 0 stands for no category, or for a new one in the editor.
 */
#include "admin/windows/tfrm_pjlb.h"

#include "admin/windows/codedgrid.h"
#include "app/session.h"
#include "common/ui/qt/namedbutton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvx {

Tfrm_addpjlb::Tfrm_addpjlb(Session &session, int code, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_store(session)
    , m_code(code)
{
    setObjectName(QStringLiteral("frm_addpjlb"));
    setWindowTitle(QStringLiteral("添加"));
    setModal(true);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edtname"));
    m_picture = new QLineEdit(this);
    m_picture->setObjectName(QStringLiteral("Edtpic"));
    m_picture->setReadOnly(true);
    auto *folder = new QToolButton(this);
    folder->setObjectName(QStringLiteral("SBpic"));
    folder->setText(QStringLiteral("..."));
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(m_picture, 1);
    pictureRow->addWidget(folder);
    m_schemeLabel = new QLabel(QStringLiteral("打印方案："), this);
    m_scheme = new QComboBox(this);
    m_scheme->setObjectName(QStringLiteral("Cbxscheme"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("种类名称："), m_name);
    form->addRow(QStringLiteral("缩 略 图："), pictureRow);
    form->addRow(m_schemeLabel, m_scheme);

    auto *ok = namedButton(this, QStringLiteral("BBtnSave"), QStringLiteral("保存"));
    auto *close = namedButton(this, QStringLiteral("BBtnClose"), QStringLiteral("关闭"));
    auto *buttons = buttonRow({}, { ok, close });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    const bool schemes = session.flags().PSetPrinter;
    m_schemeLabel->setVisible(schemes);
    m_scheme->setVisible(schemes);
    // The default entry carries -1 as its scheme id. It is added even when the box is hidden, so
    // save() has a current item to read.
    m_scheme->addItem(QStringLiteral("默认"), -1);
    if (schemes) {
        for (const auto &[id, printer] : m_store.printerSchemes())
            m_scheme->addItem(printer, id);
    }
    m_scheme->setCurrentIndex(0);

    // An existing category is loaded after the scheme box is filled, since its stored scheme is
    // looked up among the items.
    if (code != 0) {
        const CategoryRow row = m_store.read(code);
        m_name->setText(row.name);
        m_picture->setText(row.picture);
        // A scheme that is not listed falls back to the default entry: if no item carries 7,
        // findData() returns -1 and index 0 is chosen.
        const int i = m_scheme->findData(row.scheme);
        m_scheme->setCurrentIndex(i < 0 ? 0 : i);
    }

    connect(folder, &QToolButton::clicked, this, &Tfrm_addpjlb::choosePicture);
    connect(ok, &QPushButton::clicked, this, &Tfrm_addpjlb::save);
    connect(m_name, &QLineEdit::returnPressed, this, &Tfrm_addpjlb::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_addpjlb::choosePicture()
{
    // The session may have no file dialogs, and then the button does nothing.
    FileDialogs *dialogs = m_session.fileDialogs();
    if (!dialogs)
        return;
    const QString path = dialogs->openFile(QStringLiteral("缩略图"),
        m_session.paths().categoryPictureDir(), QStringLiteral(".bmp (*.bmp);;All  Files (*.*)"));
    if (path.isEmpty())
        return;
    // m_chosen holds only a picture picked in this dialog, apart from the stored one that
    // m_picture may be showing. Cancelling the file dialog leaves an earlier pick in place.
    m_chosen = path;
    m_picture->setText(path);
}

void Tfrm_addpjlb::save()
{
    CategoryDraft draft;
    draft.code = m_code;
    draft.name = m_name->text();
    draft.chosenPicture = m_chosen;
    draft.scheme = m_scheme->currentIndex() < 0 ? -1 : m_scheme->currentData().toInt();
    bool nameMissing = false;
    // The store returns the category's code, and 0 counts as failure: the dialog then stays open,
    // and the focus moves only if the name was the reason.
    m_saved = m_store.save(draft, &nameMissing);
    if (m_saved != 0) {
        accept();
        return;
    }
    if (nameMissing)
        m_name->setFocus();
}

Tfrm_pjlbsort::Tfrm_pjlbsort(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_store(session)
{
    setObjectName(QStringLiteral("frm_pjlbsort"));
    setWindowTitle(QStringLiteral("显示排序"));
    setModal(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LBsort"));
    auto *up = namedButton(this, QStringLiteral("BBtnUp"), QStringLiteral("向上"));
    auto *down = namedButton(this, QStringLiteral("BBtnDown"), QStringLiteral("向下"));
    auto *close = namedButton(this, QStringLiteral("BBtnClose"), QStringLiteral("关闭"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    connect(up, &QPushButton::clicked, this, &Tfrm_pjlbsort::moveUp);
    connect(down, &QPushButton::clicked, this, &Tfrm_pjlbsort::moveDown);
    // Moves go to the store as they are made, so closing has nothing left to confirm or discard.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_store.reload();
    fill(0);
}

// Rebuilds the list from the rows the store holds, without reload(), so after a move it relies on
// the store having updated them. If no row has selectCode, no item is made current here.
void Tfrm_pjlbsort::fill(int selectCode)
{
    m_list->clear();
    for (const CategoryRow &r : m_store.rows()) {
        auto *item = new QListWidgetItem(r.name, m_list);
        item->setData(Qt::UserRole, r.code);
        if (r.code == selectCode)
            m_list->setCurrentItem(item);
    }
}

int Tfrm_pjlbsort::currentCode() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void Tfrm_pjlbsort::moveUp()
{
    const int code = currentCode();
    // The list is rebuilt only when the store reports a move; passing the code keeps the moved
    // category current, so it can be moved again straight away.
    if (code != 0 && m_store.moveUp(code))
        fill(code);
}

void Tfrm_pjlbsort::moveDown()
{
    const int code = currentCode();
    if (code != 0 && m_store.moveDown(code))
        fill(code);
}

Tfrm_pjlb::Tfrm_pjlb(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_store(session)
{
    setObjectName(QStringLiteral("frm_pjlb"));
    setWindowTitle(QStringLiteral("票据类别管理"));
    setModal(true);
    resize(520, 360);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setColumnCount(4);
    m_grid->setHorizontalHeaderLabels({ QStringLiteral("种类名称"), QStringLiteral("缩略图"),
        QStringLiteral("显示顺序"), QStringLiteral("打印方案") });
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnWidth(c, 80);

    auto *add = namedButton(this, QStringLiteral("BBtnAdd"), QStringLiteral("添加"));
    auto *modify = namedButton(this, QStringLiteral("BBtnEdit"), QStringLiteral("修改"));
    auto *del = namedButton(this, QStringLiteral("BBtnDel"), QStringLiteral("删除"));
    auto *sort = namedButton(this, QStringLiteral("BBtnSort"), QStringLiteral("设置排序"));
    auto *close = namedButton(this, QStringLiteral("BBtnClose"), QStringLiteral("关闭"));
    auto *buttons = buttonRow({ add, modify, del, sort }, { close });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &Tfrm_pjlb::addCategory);
    connect(modify, &QPushButton::clicked, this, &Tfrm_pjlb::modifyCategory);
    // A double click has already made its row current, so the handler needs no row argument and
    // works through currentCode().
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &Tfrm_pjlb::modifyCategory);
    connect(del, &QPushButton::clicked, this, &Tfrm_pjlb::deleteCategory);
    connect(sort, &QPushButton::clicked, this, &Tfrm_pjlb::sortCategories);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

void Tfrm_pjlb::refresh(int selectCode)
{
    m_store.reload();
    QList<CodedRow> rows;
    // The order of the cells must match the header labels set in the constructor.
    for (const CategoryRow &r : m_store.rows())
        rows.append({ r.code,
            QStringList {
                r.name, r.picture, QString::number(r.order), QString::number(r.scheme) } });
    FillCodedGrid(m_grid, rows, selectCode);
}

// Without a current row, item() is asked for row -1 and returns null, so the result is 0, which
// modify and delete take as nothing to do.
int Tfrm_pjlb::currentCode() const
{
    const QTableWidgetItem *item = m_grid->item(m_grid->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void Tfrm_pjlb::addCategory()
{
    Tfrm_addpjlb editor(m_session, 0, this);
    editor.exec();
    // After a cancelled add savedCode() is 0, and the selection falls back to the first row.
    refresh(editor.savedCode());
}

void Tfrm_pjlb::modifyCategory()
{
    const int code = currentCode();
    if (code == 0)
        return;
    Tfrm_addpjlb editor(m_session, code, this);
    editor.exec();
    // The refresh runs after a cancelled edit too, and the code keeps the same category selected.
    refresh(code);
}

void Tfrm_pjlb::deleteCategory()
{
    const int code = currentCode();
    if (code == 0)
        return;
    // The removed category cannot be selected again, so refresh() gets no code and the first
    // remaining row is selected.
    if (m_store.remove(code))
        refresh();
}

void Tfrm_pjlb::sortCategories()
{
    Tfrm_pjlbsort dialog(m_session, this);
    dialog.exec();
    // The grid still holds its old rows here, so currentCode() yields the category selected before
    // sorting, and refresh() finds it again at its new position.
    refresh(currentCode());
}

} // namespace kvx
