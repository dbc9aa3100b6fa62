/*
 * Lists the stored printer schemes and runs adding, changing and deleting them. A Dataset reads
 * the table, a DatasetModel offers its visible columns, and SchemeListModel on top turns stored
 * codes into words for display. Adding and changing go through m_runEditor, deleting through
 * PrinterSchemeStore, and reload() then reads the table again and refits the window. The rows keep
 * one order through these layers, which is what lets currentId() turn a grid row into a scheme id.
 */
#include "workspace/windows/tfrm_setprinter.h"

#include "app/runsql.h"
#include "app/session.h"
#include "workspace/printerscheme.h"
#include "workspace/windows/tfrm_addprinter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kvx {

namespace {

bool storedFlag(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("yes") || t.toDouble() != 0;
}

} // namespace

// The stored codes of a scheme row as the operator reads them.
class SchemeListModel : public QIdentityProxyModel
{
public:
    explicit SchemeListModel(db::DatasetModel &source, QObject *parent)
        : QIdentityProxyModel(parent)
        , m_source(source)
    {
        setSourceModel(&source);
    }

    // Only the display role is translated; other roles pass the stored value on unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QIdentityProxyModel::data(index, role);
        // Taken from the edit role, so the code is not parsed back from formatted text.
        const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
        const QStringList fields = m_source.dataset().fieldNames();
        // View columns and fields differ once a field is hidden: with a leading id hidden, column
        // 0 is field 1. The name is therefore looked up by the mapped field.
        const int field = m_source.fieldOfColumn(index.column());
        // A null value keeps the base model's text; toInt() would make it look like a stored code
        // 0.
        if (v.isNull() || field < 0 || field >= fields.size())
            return QIdentityProxyModel::data(index, role);
        const QString &name = fields.at(field);
        if (name == PrinterSchemeStore::directionColumn())
            return SchemeDirectionText(v.toInt());
        if (name == PrinterSchemeStore::alignmentColumn())
            return SchemeAlignmentText(v.toInt());
        if (name == PrinterSchemeStore::paperColumn())
            return SchemePaperText(v.toInt());
        if (name == PrinterSchemeStore::defaultColumn())
            return SchemeDefaultText(storedFlag(v));
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Kept beside the base class's source pointer, because data() needs dataset() and
    // fieldOfColumn(), which the general model interface lacks.
    db::DatasetModel &m_source;
};

Tfrm_setprinter::Tfrm_setprinter(Session &session, const PrinterSource &printers, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_printers(printers)
    , m_data(session.connection())
{
    setObjectName(QStringLiteral("frm_setprinter"));
    setWindowTitle(QStringLiteral("打印设置"));
    m_model = std::make_unique<db::DatasetModel>(m_data);
    m_shown = new SchemeListModel(*m_model, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setModel(m_shown);

    auto *buttons = new QHBoxLayout;
    // The connects below pick the buttons by index 0 to 3, so the order of this list must match
    // them.
    const QList<std::pair<QString, const char *>> defs { { QStringLiteral("添加"), "BBtnAdd" },
        { QStringLiteral("修改"), "BBtnEdit" }, { QStringLiteral("删除"), "BBtnDelete" },
        { QStringLiteral("关闭"), "BBtnClose" } };
    QList<QPushButton *> b;
    for (const auto &d : defs) {
        auto *p = new QPushButton(d.first, this);
        p->setObjectName(QLatin1String(d.second));
        buttons->addWidget(p);
        b << p;
    }
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_grid);
    main->addLayout(buttons);
    connect(b[0], &QPushButton::clicked, this, &Tfrm_setprinter::add);
    connect(b[1], &QPushButton::clicked, this, &Tfrm_setprinter::modify);
    connect(b[2], &QPushButton::clicked, this, &Tfrm_setprinter::removeCurrent);
    connect(b[3], &QPushButton::clicked, this, &QDialog::reject);

    // The default editor, which setEditorRunner() can replace. loaded() is asked first, so an
    // editor that could not load its scheme is not opened and counts as not saved.
    m_runEditor = [this](int id) {
        Tfrm_addprinter editor(m_session, m_printers, id, this);
        return editor.loaded() && editor.exec() == QDialog::Accepted;
    };
    reload();
}

void Tfrm_setprinter::reload()
{
    const db::Dialect &d = m_session.connection().dialect();
    const db::DbError e = m_data.openTable(
        PrinterSchemeStore::table(), QString(), {}, d.ident(PrinterSchemeStore::idColumn()));
    // The error is only shown; the steps below still run, so the grid matches whatever the dataset
    // holds now.
    if (e.isError())
        ShowSqlError(m_session.messages(), e);
    QStringList visible = m_data.fieldNames();
    // Compared without regard to case, as engines may report a column name in another case than
    // the one used in the code. The id is hidden from view but stays in the dataset for
    // currentId().
    visible.removeIf([](const QString &f) {
        return f.compare(PrinterSchemeStore::idColumn(), Qt::CaseInsensitive) == 0;
    });
    m_model->setVisibleFields(visible);
    m_model->reload();
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, 100);
    // A current row that survived the reload is kept; the first row is chosen only when there is
    // none, so that changing and deleting have a target.
    if (m_model->rowCount() > 0 && !m_grid->currentIndex().isValid())
        m_grid->setCurrentIndex(m_shown->index(0, 0));
    // Comes last because it adds up the column widths set above.
    fitToColumns();
}

void Tfrm_setprinter::fitToColumns()
{
    // every column in view without a horizontal scroll bar, as far as the screen allows
    int columns = m_grid->frameWidth() * 2 + m_grid->verticalHeader()->sizeHint().width()
        + m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_shown->columnCount(); ++c)
        columns += m_grid->columnWidth(c);
    const QMargins m = layout()->contentsMargins();
    // The window grows but does not shrink to its columns, and the screen limit has the last word.
    // If the columns and margins need 900 and the window is 640 wide, it becomes 900, or 800 on a
    // screen with 800 available.
    int want = std::max(columns + m.left() + m.right(), width());
    if (const QScreen *s = screen())
        want = std::min(want, s->availableGeometry().width());
    resize(want, height());
}

// Returns 0 without a current row or an id field, and callers stop at anything not above 0. The
// grid row is used directly as the dataset row.
int Tfrm_setprinter::currentId() const
{
    const QModelIndex i = m_grid->currentIndex();
    if (!i.isValid() || m_data.fieldIndex(QStringLiteral("id")) < 0)
        return 0;
    return m_data.valueAt(i.row(), m_data.fieldIndex(QStringLiteral("id"))).toInt();
}

void Tfrm_setprinter::add()
{
    if (m_runEditor(0))
        reload();
}

void Tfrm_setprinter::modify()
{
    const int id = currentId();
    if (id <= 0)
        return;
    if (m_runEditor(id))
        reload();
}

void Tfrm_setprinter::removeCurrent()
{
    const int id = currentId();
    if (id <= 0)
        return;
    if (!m_session.messages().question(QStringLiteral("删除确认?")))
        return;
    const db::DbError e = PrinterSchemeStore(m_session).remove(id);
    if (e.isError())
        ShowSqlError(m_session.messages(), e);
    // Also runs after a failed delete, so the list shows what is really stored.
    reload();
}

} // namespace kvx
