/*
 * Runs a dialog of two mirrored pages over one link table: page 1 fixes a user and moves items,
 * page 2 fixes an item and moves users. Choosing an owner stores its code in m_user or m_item and
 * reloads that page's lists. A move button writes link rows through runMove and then reloads the
 * lists from the database, so they show what is stored. Codes travel inside the entry text, so the
 * code that builds, cuts and compares entries has to agree on one format.
 */
#include "tconfigbas.h"

#include <Dorvel/foundation/datalinkunit.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace dorvel {

namespace {

// Joins with the same " :" that EntryCode looks for; changing one without the other would send
// whole entries to the database as codes.
QString entryText(const QString &code, const QString &name)
{
    return code + QStringLiteral(" :") + name;
}

// The list position a single move leaves selected: the moved entry's place, or the
// one before it when it was the last.
int restorePosition(const QListWidget *list, int selected)
{
    // The count is still the one before the move. Of four entries, row 3 gives 2, while row 1
    // stays 1 and lands on the entry that followed. A lone entry gives -1, raised to 0.
    int at = selected;
    if (selected == list->count() - 1)
        --at;
    return at < 0 ? 0 : at;
}

} // namespace

TTConfigBas::TTConfigBas(const TConfigNames &names, QWidget *parent)
    : QDialog(parent)
    , m_names(names)
{
    build();
}

TTConfigBas::~TTConfigBas() = default;

// Cuts at the first " :", so "A1 :Bob" gives "A1". Text without the separator comes back whole,
// which turns the blank owner row into an empty code.
QString TTConfigBas::EntryCode(const QString &entry)
{
    const qsizetype at = entry.indexOf(QStringLiteral(" :"));
    return at < 0 ? entry : entry.left(at);
}

void TTConfigBas::build()
{
    setWindowTitle(QString());
    // CustomizeWindowHint switches off the default title bar hints, so just the title, system menu
    // and close button asked for here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    BBtnExit = new QPushButton(QStringLiteral("关闭(&E)"), this);
    BBtnExit->setObjectName(QStringLiteral("BBtnExit"));
    connect(BBtnExit, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BBtnExit);
    layout->addLayout(bottom);

    // The fields are references to the dialog's pointer members, so an assignment through p in the
    // loop below sets TabSheet1, ComboBox1 and the rest. Plain pointers would leave those members
    // null.
    struct PageParts
    {
        QWidget *&sheet;
        QLabel *&ownerLabel;
        QComboBox *&owner;
        QLabel *&srcLabel;
        QListWidget *&src;
        QLabel *&dstLabel;
        QListWidget *&dst;
        QPushButton *&include;
        QPushButton *&incAll;
        QPushButton *&exclude;
        QPushButton *&exAll;
    };
    // Initialisers follow the field order of PageParts. The label members cross over between the
    // pages: FirstLabl1 heads the owner box of page 1, but SecondLabl1 that of page 2.
    PageParts pages[] = {
        { TabSheet1, FirstLabl1, ComboBox1, SecondLabl2, LBxSrc1, SecondLabl3, LBxDst1, BtnInclude1,
            BtnIncAll1, BtnExclude1, BtnExAll1 },
        { TabSheet2, SecondLabl1, ComboBox2, FirstLabl2, LBxSrc2, FirstLabl3, LBxDst2, BtnInclude2,
            BtnIncAll2, BtnExclude2, BtnExAll2 },
    };
    const char *sheetNames[] = { "TabSheet1", "TabSheet2" };
    // These captions last until showEvent puts the host's words in their place.
    const QString sheetCaptions[] = { QStringLiteral("用户配置"), QStringLiteral("组配置") };
    const QString ownerCaptions[] = { QStringLiteral("用户："), QStringLiteral("组：") };
    for (int i = 0; i < 2; ++i) {
        PageParts &p = pages[i];
        const QString n = QString::number(i + 1);
        // Made without a parent because addTab takes the sheet over.
        p.sheet = new QWidget;
        p.sheet->setObjectName(QLatin1String(sheetNames[i]));
        PageControl1->addTab(p.sheet, sheetCaptions[i]);
        p.ownerLabel = new QLabel(ownerCaptions[i], p.sheet);
        p.owner = new QComboBox(p.sheet);
        p.owner->setObjectName(QStringLiteral("ComboBox") + n);
        p.srcLabel = new QLabel(QStringLiteral("可选项："), p.sheet);
        p.dstLabel = new QLabel(QStringLiteral("已选项："), p.sheet);
        p.src = new QListWidget(p.sheet);
        p.src->setObjectName(QStringLiteral("LBxSrc") + n);
        p.dst = new QListWidget(p.sheet);
        p.dst->setObjectName(QStringLiteral("LBxDst") + n);
        p.include = new QPushButton(QStringLiteral(">"), p.sheet);
        p.include->setObjectName(QStringLiteral("BtnInclude") + n);
        p.incAll = new QPushButton(QStringLiteral(">>"), p.sheet);
        p.incAll->setObjectName(QStringLiteral("BtnIncAll") + n);
        p.exclude = new QPushButton(QStringLiteral("<"), p.sheet);
        p.exclude->setObjectName(QStringLiteral("BtnExclude") + n);
        p.exAll = new QPushButton(QStringLiteral("<<"), p.sheet);
        p.exAll->setObjectName(QStringLiteral("BtnExAll") + n);

        auto *grid = new QGridLayout(p.sheet);
        auto *ownerRow = new QHBoxLayout;
        ownerRow->setSpacing(10); // the owner box sits 10 pixels right of its label
        ownerRow->addWidget(p.ownerLabel);
        ownerRow->addWidget(p.owner, 1);
        grid->addLayout(ownerRow, 0, 0, 1, 3);
        grid->addWidget(p.srcLabel, 1, 0);
        grid->addWidget(p.dstLabel, 1, 2);
        grid->addWidget(p.src, 2, 0);
        auto *buttons = new QVBoxLayout;
        buttons->addStretch();
        for (QPushButton *b : { p.include, p.incAll, p.exclude, p.exAll })
            buttons->addWidget(b);
        buttons->addStretch();
        grid->addLayout(buttons, 2, 1);
        grid->addWidget(p.dst, 2, 2);
    }

    // The member pointers are set by the loop above, so the connections can only be made from here
    // on.
    connect(BtnInclude1, &QPushButton::clicked, this, &TTConfigBas::BtnInclude1Click);
    connect(BtnExclude1, &QPushButton::clicked, this, &TTConfigBas::BtnExclude1Click);
    connect(BtnIncAll1, &QPushButton::clicked, this, &TTConfigBas::BtnIncAll1Click);
    connect(BtnExAll1, &QPushButton::clicked, this, &TTConfigBas::BtnExAll1Click);
    connect(BtnInclude2, &QPushButton::clicked, this, &TTConfigBas::BtnInclude2Click);
    connect(BtnExclude2, &QPushButton::clicked, this, &TTConfigBas::BtnExclude2Click);
    connect(BtnIncAll2, &QPushButton::clicked, this, &TTConfigBas::BtnIncAll2Click);
    connect(BtnExAll2, &QPushButton::clicked, this, &TTConfigBas::BtnExAll2Click);

    // A double click runs the button that moves out of the list; a click on an entry
    // with an owner chosen enables it.
    const std::pair<QListWidget *, QPushButton *> outOf[] = {
        { LBxSrc1, BtnInclude1 },
        { LBxDst1, BtnExclude1 },
        { LBxSrc2, BtnInclude2 },
        { LBxDst2, BtnExclude2 },
    };
    for (const auto &pair : outOf) {
        QListWidget *list = pair.first;
        QPushButton *button = pair.second;
        QComboBox *owner = (list == LBxSrc1 || list == LBxDst1) ? ComboBox1 : ComboBox2;
        connect(list, &QListWidget::itemDoubleClicked, this, [button] {
            if (button->isEnabled())
                button->click();
        });
        connect(list, &QListWidget::itemClicked, this, [button, owner](QListWidgetItem *item) {
            if (item && !item->text().isEmpty() && !owner->currentText().isEmpty())
                button->setEnabled(true);
        });
    }

    // The code is stored before the reload because RefreshPage1 binds m_user. fillOwners blocks
    // this signal, so refilling the box does not come through here.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        m_user = EntryCode(ComboBox1->currentText());
        RefreshPage1();
    });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        m_item = EntryCode(ComboBox2->currentText());
        RefreshPage2();
    });
    // Connected after the tabs were added: adding the first tab changes the current page and would
    // otherwise read the database during construction. The first load is left to showEvent.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            ShowPage1();
        else
            ShowPage2();
    });
    resize(560, 420);
}

void TTConfigBas::showEvent(QShowEvent *event)
{
    // Centres the window on the usable area of the primary screen. For an area of 1920 by 1080 at
    // the origin the centre is (959, 539); a 560 by 420 window has its own at (279, 209), so it
    // moves to (680, 330).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    {
        // Going back from page 2 would emit currentChanged and load page 1 a second time. If page
        // 1 is already current nothing is emitted, so the explicit ShowPage1 call is needed either
        // way.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    ShowPage1();
    FirstLabl1->setText(m_names.firstWord + QLatin1Char(':'));
    SecondLabl1->setText(m_names.secondWord + QLatin1Char(':'));
    PageControl1->setTabText(0, m_names.firstWord + QStringLiteral("配置"));
    PageControl1->setTabText(1, m_names.secondWord + QStringLiteral("配置"));
    QDialog::showEvent(event);
}

// Reads code and name by position, so they must be the first two columns of the table. The leading
// blank row stands for "no owner", the state in which the moves refuse to run; it is also all that
// remains when the query fails. Without the blocker, clearing and refilling would trigger a page
// reload.
void TTConfigBas::fillOwners(QComboBox *box, const QString &table)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(QString());
    QSqlQuery q(DMMain().adoConnMain());
    if (DMMain().AdoQueryOpen(QStringLiteral("select * from %1").arg(DMMain().ident(table)), {}, q,
            QStringLiteral("0")))
        while (q.next())
            box->addItem(entryText(q.value(0).toString(), q.value(1).toString()));
    box->setCurrentIndex(0);
}

// The list is emptied before the query runs, so a failed read leaves it empty and never shows old
// entries.
void TTConfigBas::fill(QListWidget *list, const QString &table)
{
    list->clear();
    QSqlQuery q(DMMain().adoConnMain());
    if (DMMain().AdoQueryOpen(QStringLiteral("select * from %1").arg(DMMain().ident(table)), {}, q,
            QStringLiteral("0")))
        while (q.next())
            list->addItem(entryText(q.value(0).toString(), q.value(1).toString()));
}

// The statement takes the owner's code as its single bound value and must return code and name as
// its first two columns, so that its entries read exactly like those made by fill.
void TTConfigBas::fillAssigned(QListWidget *list, const QString &sql, const QString &owner)
{
    list->clear();
    QSqlQuery q(DMMain().adoConnMain());
    if (DMMain().AdoQueryOpen(sql, { owner }, q, QStringLiteral("0")))
        while (q.next())
            list->addItem(entryText(q.value(0).toString(), q.value(1).toString()));
}

// m_user is cleared by hand because fillOwners keeps the box's signal from doing it; otherwise the
// previous owner would stay stored behind a blank box. With no owner, the left list offers the
// full table and the right one is empty.
void TTConfigBas::ShowPage1()
{
    m_user.clear();
    fillOwners(ComboBox1, m_names.userTable);
    fill(LBxSrc1, m_names.itemTable);
    LBxDst1->clear();
}

// Mirror of ShowPage1 with the tables swapped: items are the owners and users the candidates.
void TTConfigBas::ShowPage2()
{
    m_item.clear();
    fillOwners(ComboBox2, m_names.itemTable);
    fill(LBxSrc2, m_names.userTable);
    LBxDst2->clear();
}

namespace {

// Compares the complete entry text, code and name together, so an entry is removed only if both
// lists spell it the same.
void dropAssigned(QListWidget *src, const QListWidget *dst)
{
    QSet<QString> assigned;
    for (int i = 0; i < dst->count(); ++i)
        assigned.insert(dst->item(i)->text());
    // Runs from the end because taking a row shifts the later ones up: with rows 1 and 2 assigned,
    // an upward loop would take row 1 and then step over the old row 2. takeItem hands the item
    // over to the caller, hence the delete.
    for (int i = src->count() - 1; i >= 0; --i)
        if (assigned.contains(src->item(i)->text()))
            delete src->takeItem(i);
}

} // namespace

// Loads the assigned entries first, then the full table, and last removes the assigned ones from
// it, so the two lists complement each other.
void TTConfigBas::RefreshPage1()
{
    const TDMMain &dm = DMMain();
    const QString l = dm.ident(m_names.linkTable);
    const QString i = dm.ident(m_names.itemTable);
    const QString itemCode = dm.ident(m_names.itemCode);
    // The multi-argument arg() replaces all markers in one pass, so a "%1" inside a quoted name is
    // not expanded again. The join drops link rows whose code is missing from the item table.
    fillAssigned(LBxDst1,
        QStringLiteral("select %1.%2 as D01, %3.%4 as D02 from %1, %3 where %1.%2 = %3.%2 and "
                       "%1.%5 = ?")
            .arg(l, itemCode, i, dm.ident(m_names.itemName), dm.ident(m_names.userCode)),
        m_user);
    fill(LBxSrc1, m_names.itemTable);
    dropAssigned(LBxSrc1, LBxDst1);
}

// The same three steps as RefreshPage1 with the roles exchanged: the join goes to the user table
// and the filter is on the item code.
void TTConfigBas::RefreshPage2()
{
    const TDMMain &dm = DMMain();
    const QString l = dm.ident(m_names.linkTable);
    const QString u = dm.ident(m_names.userTable);
    const QString userCode = dm.ident(m_names.userCode);
    fillAssigned(LBxDst2,
        QStringLiteral("select %1.%2 as D01, %3.%4 as D02 from %1, %3 where %1.%2 = %3.%2 and "
                       "%1.%5 = ?")
            .arg(l, userCode, u, dm.ident(m_names.userName), dm.ident(m_names.itemCode)),
        m_item);
    fill(LBxSrc2, m_names.userTable);
    dropAssigned(LBxSrc2, LBxDst2);
}

bool TTConfigBas::runMove(int page, Move move, const QString &entryCode, QSqlQuery &query)
{
    TDMMain &dm = DMMain();
    // Both pages come down to the same (user, item) pair. On page 1 with owner U1, moving R2 gives
    // (U1, R2); on page 2 with owner R2, moving U1 gives the same pair. The values are bound in
    // the column order uc, ic.
    const QString user = page == 1 ? m_user : entryCode;
    const QString item = page == 1 ? entryCode : m_item;
    const QString l = dm.ident(m_names.linkTable);
    const QString uc = dm.ident(m_names.userCode);
    const QString ic = dm.ident(m_names.itemCode);
    if (move == Move::Include)
        return dm.AdoQueryOpen(
            QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(l, uc, ic), { user, item },
            query, QStringLiteral("1"));
    return dm.AdoQueryOpen(QStringLiteral("delete from %1 where %2 = ? and %3 = ?").arg(l, uc, ic),
        { user, item }, query, QStringLiteral("1"));
}

// Moves the selected entry out of the list that the direction points away from: the left one for
// Include, the right one for Exclude.
void TTConfigBas::moveOne(int page, Move move)
{
    QComboBox *owner = page == 1 ? ComboBox1 : ComboBox2;
    if (owner->currentText().isEmpty())
        return;
    QListWidget *from = page == 1 ? (move == Move::Include ? LBxSrc1 : LBxDst1)
                                  : (move == Move::Include ? LBxSrc2 : LBxDst2);
    if (from->count() == 0)
        return;
    const QList<QListWidgetItem *> selected = from->selectedItems();
    // With nothing selected, the press only selects the first row; a second press then moves it.
    if (selected.isEmpty()) {
        from->setCurrentRow(0);
        return;
    }
    // Row and code have to be taken before the reload, which deletes the list's items and leaves
    // the pointers in selected dangling.
    const int at = from->row(selected.first());
    const int restore = restorePosition(from, at);
    QSqlQuery q(DMMain().adoConnMain());
    runMove(page, move, EntryCode(selected.first()->text()), q);
    if (page == 1)
        RefreshPage1();
    else
        RefreshPage2();
    // After a lone entry has moved, restore is 0 and the list is empty, so nothing is selected.
    if (restore < from->count())
        from->setCurrentRow(restore);
}

void TTConfigBas::moveAll(int page, Move move)
{
    QComboBox *owner = page == 1 ? ComboBox1 : ComboBox2;
    if (owner->currentText().isEmpty())
        return;
    QListWidget *from = page == 1 ? (move == Move::Include ? LBxSrc1 : LBxDst1)
                                  : (move == Move::Include ? LBxSrc2 : LBxDst2);
    // Collects the codes first, then runs one statement for each; the lists themselves stay
    // untouched until the reload at the end.
    QStringList codes;
    for (int i = 0; i < from->count(); ++i)
        codes << EntryCode(from->item(i)->text());
    if (!codes.isEmpty()) {
        // All or nothing: the first failing statement undoes the ones before it.
        QSqlDatabase db = DMMain().adoConnMain();
        // False when no transaction could be started, for example because the driver has none.
        // This method then neither commits nor rolls back.
        const bool own = db.transaction();
        QSqlQuery q(db);
        bool ok = true;
        for (const QString &code : codes) {
            if (!runMove(page, move, code, q)) {
                ok = false;
                break;
            }
        }
        if (own) {
            // A failed commit clears ok and so falls through to the rollback, which is why the
            // second test is not an else.
            if (ok)
                ok = db.commit();
            if (!ok)
                db.rollback();
        }
    }
    // Reloads after the transaction has ended, so the lists show the outcome whether it was saved
    // or undone.
    if (page == 1)
        RefreshPage1();
    else
        RefreshPage2();
}

// This handler and the seven after it differ just in page and direction. They can be called
// directly, without a button, so the checks for an owner and for entries sit in moveOne and
// moveAll.
void TTConfigBas::BtnInclude1Click()
{
    moveOne(1, Move::Include);
}

void TTConfigBas::BtnExclude1Click()
{
    moveOne(1, Move::Exclude);
}

void TTConfigBas::BtnIncAll1Click()
{
    moveAll(1, Move::Include);
}

void TTConfigBas::BtnExAll1Click()
{
    moveAll(1, Move::Exclude);
}

void TTConfigBas::BtnInclude2Click()
{
    moveOne(2, Move::Include);
}

void TTConfigBas::BtnExclude2Click()
{
    moveOne(2, Move::Exclude);
}

void TTConfigBas::BtnIncAll2Click()
{
    moveAll(2, Move::Include);
}

void TTConfigBas::BtnExAll2Click()
{
    moveAll(2, Move::Exclude);
}

void CallConfigure(const QString &userTable, const QString &itemTable, const QString &linkTable,
    const QString &firstWord, const QString &secondWord, const QString &userCode,
    const QString &userName, const QString &itemCode, const QString &itemName)
{
    // The order must match the fields of TConfigNames. All nine are strings, so two swapped names
    // would still compile and point the statements at the wrong table or column.
    TTConfigBas window({ userTable, itemTable, linkTable, firstWord, secondWord, userCode, userName,
        itemCode, itemName });
    // Blocks until the window closes. Nothing is returned because each move has already written
    // its change.
    window.exec();
}

} // namespace dorvel
