/*
 * Edits the columns chosen for one template and one kind of bill list. The left list holds the
 * columns of the table, the right one the chosen keys. Each button changes m_settings first, and
 * showChosen() then rebuilds the right list from it, so the widget never holds a choice of its
 * own. A failed change goes through failed(), which reports it and rebuilds the list as well.
 */
#include "records/windows/tfrm_setprintcolumn.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/ui/qt/namedbutton.h"
#include "workspace/linkedfields.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

Tfrm_setprintcolumn::Tfrm_setprintcolumn(
    Session &session, const QString &table, BillListKind kind, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_settings(TemplateSettingsPath(session.paths(), table), kind)
{
    setObjectName(QStringLiteral("frm_setprintcolumn"));
    setWindowTitle(QStringLiteral("打印设置"));
    setModal(true);

    m_left = new QListWidget(this);
    m_left->setObjectName(QStringLiteral("全部列"));
    m_right = new QListWidget(this);
    m_right->setObjectName(QStringLiteral("打印或显示列"));
    auto *add = namedButton(this, QStringLiteral(">"), QStringLiteral(">"));
    auto *remove = namedButton(this, QStringLiteral("<"), QStringLiteral("<"));
    auto *all = namedButton(this, QStringLiteral(">>"), QStringLiteral(">>"));
    auto *none = namedButton(this, QStringLiteral("<<"), QStringLiteral("<<"));
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : { add, remove, all, none })
        middle->addWidget(b);
    middle->addStretch();
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("全部列"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("打印或显示列"), this), 0, 2);
    grid->addWidget(m_left, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_right, 1, 2);

    connect(add, &QPushButton::clicked, this, &Tfrm_setprintcolumn::addColumn);
    connect(remove, &QPushButton::clicked, this, &Tfrm_setprintcolumn::removeColumn);
    connect(all, &QPushButton::clicked, this, &Tfrm_setprintcolumn::addAll);
    connect(none, &QPushButton::clicked, this, &Tfrm_setprintcolumn::removeAll);
    // The slots ignore the item the signal carries and work on the current item, which the double
    // click has just set.
    connect(m_left, &QListWidget::itemDoubleClicked, this, &Tfrm_setprintcolumn::addColumn);
    connect(m_right, &QListWidget::itemDoubleClicked, this, &Tfrm_setprintcolumn::removeColumn);

    const db::DbResult<QStringList> columns = session.connection().columns(table);
    if (!columns.ok())
        ShowSqlError(session.messages(), columns.error);
    // Kept as a member because addAll() passes the same list on. The chosen columns come from the
    // settings, so they are shown even when reading the table's columns failed.
    m_columns = ChooserColumns(columns.value);
    m_left->addItems(m_columns);
    showChosen();
}

// Clearing the list also drops its selection, so a row has to be picked again before the next
// removal.
void Tfrm_setprintcolumn::showChosen()
{
    m_right->clear();
    m_right->addItems(m_settings.keys());
}

// The right list is rebuilt after the message so that it shows what the settings hold, not what
// the failed change was meant to give.
void Tfrm_setprintcolumn::failed(const QString &reason)
{
    m_session.messages().error(reason);
    showChosen();
}

void Tfrm_setprintcolumn::addColumn()
{
    const QListWidgetItem *item = m_left->currentItem();
    // A list can have a current item that is not selected, for example after it merely got the
    // focus, so both are tested.
    if (!item || !item->isSelected()) {
        m_session.messages().information(QStringLiteral("请选择左边列表的一个打印列名称后在添加"));
        return;
    }
    // Two levels of outcome: an empty result is a failure and ends here through failed(), while
    // Already is a normal answer that only brings a message, after which the unchanged list is
    // shown again.
    const Result<ListColumnSettings::AddRefusal> added = m_settings.add(item->text());
    if (!added)
        return failed(added.error());
    if (*added == ListColumnSettings::AddRefusal::Already)
        m_session.messages().information(ListColumnSettings::alreadyText());
    showChosen();
}

void Tfrm_setprintcolumn::removeColumn()
{
    const QListWidgetItem *item = m_right->currentItem();
    if (!item || !item->isSelected()) {
        m_session.messages().information(QStringLiteral("请选择右边列表的一个打印列名称后在删除"));
        return;
    }
    // Only a failure is singled out; the bool inside a successful result is not looked at, and the
    // list is rebuilt either way.
    if (const Result<bool> removed = m_settings.remove(item->text()); !removed)
        return failed(removed.error());
    showChosen();
}

void Tfrm_setprintcolumn::addAll()
{
    // Works from the columns read when the window was built; a column added to the table since
    // then is not included.
    if (const Status s = m_settings.all(m_columns); !s)
        return failed(s.error());
    showChosen();
}

void Tfrm_setprintcolumn::removeAll()
{
    if (const Status s = m_settings.none(); !s)
        return failed(s.error());
    showChosen();
}

} // namespace kvx
