/*
 * Runs a modal code lookup: CallCodeHelp builds the window, Prepare fetches the select statement
 * stored under a help number and opens it, and the chosen row's texts come back in the caller's
 * list. Query, Filter, TitleClick and LongQuery rebuild the statement through reopen from
 * strSelect, strWhere, a condition tail and strOrderBy, keeping the bound values in the order of
 * their '?' marks. Prepare must succeed before the window is shown, because FormShow fills the
 * combos from the opened fields. An optional INI file remembers fields, operators and recent
 * values.
 */
#include "foundation/thelpbas.h"

#include "foundation/datalinkunit.h"
#include "foundation/generallibwidgets.h"
#include "foundation/packagemessages.h"
#include "foundation/thelpbasmodel.h"
#include "foundation/tqeybas.h"

#include "common/ini/inifile.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <string_view>

namespace KVX_PKG_NAMESPACE {

namespace {

// Fixed when the package is compiled; it switches the layout, multiple selection, the suggestion
// list and the moments at which column widths are saved.
constexpr bool IsCindra = std::string_view(KVX_PKG_NAME) == "cindra";
// Recent values kept per field, under the keys "0" to "9".
constexpr int HistorySize = 10;
constexpr int MaxSelected = 257;
// Default passed when key "0" of a history section is read; getting it back means the section has
// not been set up yet.
const QString NoHistory = QStringLiteral("selectfrom");
const QString DefaultSign = QStringLiteral("7");

// One operator of the sign combos. Its place in Signs is both the combo index and the number
// stored in the memory file, so reordering the table would change what remembered settings mean.
struct Sign
{
    const char16_t *caption;
    const char16_t *op;
    const char16_t *before; // around the bound value
    const char16_t *after;
};

// Entry 7, a prefix match, is the default; entry 0 stands in for an index out of range. With "05"
// typed, 包含 binds "%05%" and 类似 binds "05%".
constexpr Sign Signs[] = {
    { u"等于", u"=", u"", u"" },
    { u"不等于", u"<>", u"", u"" },
    { u"大于", u" > ", u"", u"" },
    { u"小于", u"<", u"", u"" },
    { u"不大于", u"<=", u"", u"" },
    { u"不小于", u" >= ", u"", u"" },
    { u"包含", u" like ", u"%", u"%" },
    { u"类似", u" like ", u"", u"%" },
};

// Shared by every help window of the package: odd title clicks sort up, even ones down.
bool g_sortDescending = true;

QString quoted(const QString &name)
{
    return DMMain().ident(name);
}

// The values of a go before those of b because '?' marks are filled from left to right.
THelpWhere joined(const THelpWhere &a, const THelpWhere &b)
{
    return { a.text + b.text, a.params + b.params };
}

} // namespace

QStringList HelpSignCaptions()
{
    QStringList out;
    for (const Sign &s : Signs)
        out.append(QString::fromUtf16(s.caption));
    return out;
}

// Builds one row's condition with its value bound. The field name becomes part of the SQL text, so
// it must be one of the dataset's fields; otherwise the result is false and condition stays
// untouched.
bool HelpRowCondition(const QStringList &fields, const QString &field, int signIndex,
    const QString &value, THelpWhere &condition)
{
    if (!fields.contains(field))
        return false;
    const bool known = signIndex >= 0 && signIndex < int(std::size(Signs));
    const Sign &s = known ? Signs[signIndex] : Signs[0];
    THelpWhere c;
    c.text = quoted(field) + QString::fromUtf16(s.op) + QStringLiteral("?");
    c.params.append(QString::fromUtf16(s.before) + value + QString::fromUtf16(s.after));
    const QString mnemonic = QStringLiteral("助记码");
    // A dataset with a 助记码 field is searched by it as well, by prefix whatever the operator. For
    // field A, operator 类似 and value "01" the text becomes A like ? or 助记码 like ?, with "01%"
    // bound twice. An empty value skips this, since its pattern "%" would let nearly every row
    // through.
    for (const QString &f : fields) {
        if (f.trimmed() == mnemonic && !value.isEmpty()) {
            c.text += QStringLiteral(" or ") + quoted(f) + QStringLiteral(" like ?");
            c.params.append(value + QStringLiteral("%"));
            break;
        }
    }
    condition = c;
    return true;
}

// The leading " and " lets the pair follow a Where clause or another pair. The inner brackets keep
// an "or" inside one row's condition from mixing with the relation between the rows: A like ? and
// 1=2 give " and ((A like ?) or (1=2)) ".
THelpWhere HelpConditionPair(
    const THelpWhere &first, const QString &andOr, const THelpWhere &second)
{
    return { QStringLiteral(" and ((") + first.text + QStringLiteral(") ") + andOr
            + QStringLiteral(" (") + second.text + QStringLiteral(")) "),
        first.params + second.params };
}

// Takes the starting code out of the caller's condition, so that later searches are not limited to
// it. Only the first occurrence goes, looked for in the bound values before the text: with code
// "01" the value "01%" becomes "%".
THelpWhere HelpStripCode(const THelpWhere &where, const QString &code)
{
    THelpWhere out = where;
    if (!code.isEmpty()) {
        bool done = false;
        for (QVariant &p : out.params) {
            QString text = p.toString();
            const qsizetype at = text.indexOf(code);
            if (at >= 0) {
                p = text.remove(at, code.size());
                done = true;
                break;
            }
        }
        if (!done) {
            const qsizetype at = out.text.indexOf(code);
            if (at >= 0)
                out.text.remove(at, code.size());
        }
    }
    // Later condition tails begin with " and ", so there must be a Where for them to follow; the
    // upper-case copy finds it in any spelling.
    if (!out.text.toUpper().contains(u"WHERE"))
        out.text += QStringLiteral(" Where 1=1");
    return out;
}

// Widgets and state of the window. In the arrays, index 0 is the upper condition row and 1 the
// lower one.
class TTHelpBasPrivate
{
public:
    QComboBox *field[2] = {};
    QComboBox *sign[2] = {};
    QLineEdit *value[2] = {};
    QRadioButton *rbtnOr = nullptr;
    QRadioButton *rbtnAnd = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnFilter = nullptr;
    QPushButton *btnLongQuery = nullptr;
    QTableView *grid = nullptr;
    QListWidget *lbxFalse = nullptr;
    QListWidget *lbxTrue = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnExit = nullptr;
    QPushButton *btnHelp = nullptr;
    THelpRowsModel *model = nullptr;
    std::unique_ptr<kvx::IniFile> memory;
    QPointer<TTQeyBas> *frmQuery = nullptr;
    const QMetaObject *clsQuery = nullptr;
    int suggestRow = 0; // the value edit LBxTrue lies under
    // Set when done has written the memory, so that a second call does not write it again.
    bool saved = false;
    // Set at the first show event; until then the combos are not filled and done must not store
    // them.
    bool shown = false;

    // The field name whose operator MemoryStep last loaded for this row, returned by reference so
    // that it can be replaced.
    QString &member(TTHelpBas *w, int row) const
    {
        return row == 0 ? w->strUpField : w->strDownField;
    }
    // Start of the row's keys in the memory file: "UP" alone holds the field index, "UP" plus a
    // field name holds the operator used with that field.
    static QString prefix(int row)
    {
        return row == 0 ? QStringLiteral("UP") : QStringLiteral("DOWN");
    }
};

TTHelpBas::TTHelpBas(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<TTHelpBasPrivate>())
{
    setObjectName(QStringLiteral("THelpBas"));
    setWindowTitle(QStringLiteral("编码帮助"));
    d->model = new THelpRowsModel(this);

    auto *conditions = new QGridLayout;
    const QString rowNames[2][3] = { { QStringLiteral("CbxField"), QStringLiteral("CbxSign"),
                                         QStringLiteral("EdtValue") },
        { QStringLiteral("CbxField1"), QStringLiteral("CbxSign1"), QStringLiteral("EdtValue1") } };
    for (int r = 0; r < 2; ++r) {
        d->field[r] = new QComboBox(this);
        d->field[r]->setObjectName(rowNames[r][0]);
        d->field[r]->setPlaceholderText(QStringLiteral("请选择"));
        d->sign[r] = new QComboBox(this);
        d->sign[r]->setObjectName(rowNames[r][1]);
        d->sign[r]->addItems(HelpSignCaptions());
        d->value[r] = new QLineEdit(this);
        d->value[r]->setObjectName(rowNames[r][2]);
        // The filter lets Enter in the edit run the search before the dialog sees the key.
        d->value[r]->installEventFilter(this);
        conditions->addWidget(d->field[r], r, 0);
        conditions->addWidget(d->sign[r], r, 1);
        conditions->addWidget(d->value[r], r, 2);
        connect(d->field[r], &QComboBox::currentIndexChanged, this, [this, r] { MemoryStep(r); });
        // textEdited comes only from typing, not from setText, so filling the edit from Prepare or
        // from a suggestion does not open the list again.
        connect(d->value[r], &QLineEdit::textEdited, this, [this, r] { ValueTyped(r); });
    }
    auto *relation = new QGroupBox(QStringLiteral("关 系"), this);
    auto *relationLayout = new QHBoxLayout(relation);
    d->rbtnOr = new QRadioButton(QStringLiteral("或"), relation);
    d->rbtnOr->setObjectName(QStringLiteral("RBtnOr"));
    d->rbtnAnd = new QRadioButton(QStringLiteral("与"), relation);
    d->rbtnAnd->setObjectName(QStringLiteral("RBtnAnd"));
    // Checked before the connection below exists, so strAndOr is not set here; FormShow does that.
    d->rbtnOr->setChecked(true);
    relationLayout->addWidget(d->rbtnOr);
    relationLayout->addWidget(d->rbtnAnd);
    connect(d->rbtnOr, &QRadioButton::toggled, this,
        [this](bool on) { strAndOr = on ? QStringLiteral("or") : QStringLiteral("and"); });

    const auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Buttons in a dialog are auto-default otherwise, and Enter in another control could then
        // click one.
        b->setAutoDefault(false);
        return b;
    };
    d->btnQuery = button(QStringLiteral("BBtnQuery"), QStringLiteral("查询"));
    d->btnFilter = button(QStringLiteral("BBtnFilter"), QStringLiteral("过滤"));
    d->btnLongQuery = button(QStringLiteral("BBtnLongQuery"), QStringLiteral("高级查询"));
    d->btnOk = button(QStringLiteral("BBtnOk"), QStringLiteral("确定"));
    d->btnExit = button(QStringLiteral("BBtnExit"), QStringLiteral("关闭"));
    d->btnHelp = button(QStringLiteral("BBtnHelp"), QStringLiteral("帮助"));
    d->btnHelp->setVisible(false);
    connect(d->btnQuery, &QPushButton::clicked, this, [this] { Query(); });
    connect(d->btnFilter, &QPushButton::clicked, this, [this] { Filter(); });
    connect(d->btnLongQuery, &QPushButton::clicked, this, [this] { LongQuery(); });
    connect(d->btnOk, &QPushButton::clicked, this, [this] { Choose(); });
    connect(d->btnExit, &QPushButton::clicked, this, [this] { Exit(); });

    d->grid = new QTableView(this);
    d->grid->setObjectName(QStringLiteral("DBGrdCode"));
    d->grid->setModel(d->model);
    d->grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->grid->setSelectionMode(
        IsCindra ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    d->grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->grid->installEventFilter(this);
    connect(d->grid, &QTableView::doubleClicked, this, [this] { Choose(); });
    connect(d->grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { TitleClick(column); });

    // Never shown: it only holds the history of one field, from which ValueTyped picks the
    // suggestions.
    d->lbxFalse = new QListWidget(this);
    d->lbxFalse->setObjectName(QStringLiteral("LBxFalse"));
    d->lbxFalse->setVisible(false);
    // The suggestion list is in no layout; ValueTyped places it over the other controls, under the
    // edit being typed in.
    d->lbxTrue = new QListWidget(this);
    d->lbxTrue->setObjectName(QStringLiteral("LBxTrue"));
    QPalette tip = d->lbxTrue->palette();
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
    d->lbxTrue->setPalette(tip);
    d->lbxTrue->setVisible(false);
    connect(d->lbxTrue, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        d->value[d->suggestRow]->setText(item->text());
        d->lbxTrue->setVisible(false);
    });

    auto *layout = new QVBoxLayout(this);
    if (IsCindra) {
        setSizeGripEnabled(true);
        auto *top = new QFrame(this);
        top->setObjectName(QStringLiteral("TopPanel"));
        top->setAutoFillBackground(true);
        QPalette blue = top->palette();
        blue.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
        top->setPalette(blue);
        auto *topLayout = new QHBoxLayout(top);
        auto *left = new QVBoxLayout;
        left->addLayout(conditions);
        left->addWidget(relation);
        topLayout->addLayout(left, 1);
        auto *stack = new QVBoxLayout;
        stack->addWidget(d->btnQuery);
        stack->addWidget(d->btnFilter);
        stack->addWidget(d->btnLongQuery);
        d->btnLongQuery->setVisible(false);
        topLayout->addLayout(stack);
        layout->addWidget(top);
        layout->addWidget(d->grid, 1);
        auto *bottom = new QHBoxLayout;
        bottom->addStretch();
        bottom->addWidget(d->btnOk);
        bottom->addWidget(d->btnExit);
        bottom->addWidget(d->btnHelp);
        layout->addLayout(bottom);
    } else {
        auto *top = new QHBoxLayout;
        top->addLayout(conditions, 1);
        top->addWidget(relation);
        layout->addLayout(top);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(d->btnQuery);
        buttons->addWidget(d->btnFilter);
        buttons->addWidget(d->btnLongQuery);
        layout->addLayout(buttons);
        layout->addWidget(d->grid, 1);
        auto *bottom = new QHBoxLayout;
        auto *signature = new QLabel(QStringLiteral("Quenor"), this);
        signature->setObjectName(QStringLiteral("LabQuenor"));
        signature->setEnabled(false);
        QFont italic = signature->font();
        italic.setItalic(true);
        signature->setFont(italic);
        signature->setFrameShape(QFrame::Panel);
        signature->setFrameShadow(QFrame::Sunken);
        bottom->addWidget(signature);
        bottom->addStretch();
        bottom->addWidget(d->btnOk);
        bottom->addWidget(d->btnExit);
        bottom->addWidget(d->btnHelp);
        layout->addLayout(bottom);
        // The window is held at the size its layout asks for, so the grid's minimum size below
        // determines how much of the rows can be seen.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        d->grid->setMinimumSize(520, 260);
    }
}

TTHelpBas::~TTHelpBas() = default;

QComboBox *TTHelpBas::CbxField() const
{
    return d->field[0];
}
QComboBox *TTHelpBas::CbxSign() const
{
    return d->sign[0];
}
QLineEdit *TTHelpBas::EdtValue() const
{
    return d->value[0];
}
QComboBox *TTHelpBas::CbxField1() const
{
    return d->field[1];
}
QComboBox *TTHelpBas::CbxSign1() const
{
    return d->sign[1];
}
QLineEdit *TTHelpBas::EdtValue1() const
{
    return d->value[1];
}
QRadioButton *TTHelpBas::RBtnOr() const
{
    return d->rbtnOr;
}
QRadioButton *TTHelpBas::RBtnAnd() const
{
    return d->rbtnAnd;
}
QPushButton *TTHelpBas::BBtnQuery() const
{
    return d->btnQuery;
}
QPushButton *TTHelpBas::BBtnFilter() const
{
    return d->btnFilter;
}
QPushButton *TTHelpBas::BBtnLongQuery() const
{
    return d->btnLongQuery;
}
QTableView *TTHelpBas::DBGrdCode() const
{
    return d->grid;
}
QListWidget *TTHelpBas::LBxFalse() const
{
    return d->lbxFalse;
}
QListWidget *TTHelpBas::LBxTrue() const
{
    return d->lbxTrue;
}
QPushButton *TTHelpBas::BBtnOk() const
{
    return d->btnOk;
}
QPushButton *TTHelpBas::BBtnExit() const
{
    return d->btnExit;
}
QPushButton *TTHelpBas::BBtnHelp() const
{
    return d->btnHelp;
}
THelpRowsModel *TTHelpBas::AQeyCode() const
{
    return d->model;
}
QStringList TTHelpBas::fieldNames() const
{
    return d->model->fieldNames();
}

// Text and values of the last statement that opened; a failed reopen does not change them.
THelpWhere TTHelpBas::statement() const
{
    return { m_statementText, m_statementParams };
}

// Loads the statement of helpNumber, opens it with the caller's condition and stores the settings
// for FormShow and the searches. On false the window is not ready to be shown, and error, when
// given, holds the reason.
bool TTHelpBas::Prepare(const THelpWhere &where, int fieldIndex, const QString &gridIni,
    const QString &memoryIni, const QString &section, const QString &code,
    const QString &emptyStart, QPointer<TTQeyBas> *frmQuery, const QMetaObject *clsQuery,
    const QSqlDatabase &connection, int helpNumber, QString *error)
{
    d->model->setConnection(connection);
    // No memory file named: the window remembers nothing.
    if (!memoryIni.isEmpty())
        d->memory = std::make_unique<kvx::IniFile>(memoryIni);
    const QString table = IsCindra ? QStringLiteral("THelpCode") : QStringLiteral("XT_VC_Code");
    QSqlQuery q(connection);
    const QString help = QStringLiteral("select ") + quoted(QStringLiteral("查询语句"))
        + QStringLiteral(" from ") + quoted(table) + QStringLiteral(" where ")
        + quoted(QStringLiteral("编码编号")) + QStringLiteral("=?");
    // The comma expression binds the number after a successful prepare and before exec; when
    // prepare fails, neither is run.
    if (!q.prepare(help) || (q.addBindValue(helpNumber), !q.exec())) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("no help statement %1").arg(helpNumber);
        return false;
    }
    strSelect = q.value(0).toString();
    // Any text in emptyStart adds " and 0=1": the grid opens without rows, but the query still
    // delivers its columns, which the field combos need. Both endings rely on a Where clause
    // before them.
    const QString start
        = emptyStart.isEmpty() ? QStringLiteral(" and 1=1 ") : QStringLiteral(" and 0=1");
    m_statementText = strSelect + where.text + start;
    m_statementParams = where.params;
    if (!d->model->open(m_statementText, m_statementParams)) {
        if (error)
            *error = d->model->lastError().text();
        return false;
    }
    // The first opening above still used the full condition. From now on the code is left out of
    // it, because the same code stands in the value edit and comes back through the user's own
    // search.
    strWhere = HelpStripCode(where, code);
    strSection = section;
    intFieldIndex = fieldIndex;
    strGridIni = gridIni;
    d->frmQuery = frmQuery;
    d->clsQuery = clsQuery;
    d->value[0]->setText(code);
    return true;
}

void TTHelpBas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event can come again after the window was hidden; filling the combos twice would
    // throw away the user's choices.
    if (!d->shown) {
        d->shown = true;
        FormShow();
    }
}

// Fills both rows with the dataset's fields, then lays the remembered choices over the defaults.
// Values set by Prepare, such as strSection and the memory file, must be in place.
void TTHelpBas::FormShow()
{
    // Advanced search needs a subclass; the base class itself leaves the button disabled.
    d->btnLongQuery->setEnabled(d->clsQuery != &TTQeyBas::staticMetaObject);
    const QStringList fields = fieldNames();
    for (int r = 0; r < 2; ++r) {
        // Without the blocker each change of the combo would run MemoryStep and write half-filled
        // settings to the memory file.
        const QSignalBlocker block(d->field[r]);
        d->field[r]->clear();
        d->field[r]->addItems(fields);
        d->field[r]->setCurrentIndex(intFieldIndex);
        d->field[r]->setCurrentIndex(fields.isEmpty() ? -1 : 0);
        d->sign[r]->setCurrentIndex(7);
    }
    strAndOr = d->rbtnOr->isChecked() ? QStringLiteral("or") : QStringLiteral("and");
    if (d->memory) {
        for (int r = 0; r < 2; ++r) {
            const QSignalBlocker block(d->field[r]);
            const int index = d->memory->readInteger(strSection, d->prefix(r), 0);
            // The stored index may come from a statement with more fields; one out of range is
            // ignored.
            if (index >= 0 && index < fields.size())
                d->field[r]->setCurrentIndex(index);
            // The operator is looked up by the name of the field just selected, so the field has
            // to be restored first.
            const QString f = d->field[r]->currentText();
            d->sign[r]->setCurrentIndex(
                d->memory->readInteger(strSection, d->prefix(r) + f, d->sign[r]->currentIndex()));
        }
        const QString andOr = d->memory->readString(strSection, QStringLiteral("ANDOR"));
        // A missing entry counts as "1", which is "or"; other values select "and".
        if (andOr.isEmpty() || andOr == u"1")
            d->rbtnOr->setChecked(true);
        else
            d->rbtnAnd->setChecked(true);
    }
    // The toggled signal comes only when the state changes, so the text is taken from the button
    // directly.
    strAndOr = d->rbtnOr->isChecked() ? QStringLiteral("or") : QStringLiteral("and");
    // The edit has its final width only now that the window has been laid out.
    d->lbxTrue->setFixedWidth(d->value[0]->width());
    // The combos were changed with their signals blocked, so the step is run by hand for both
    // rows.
    MemoryStep(0);
    MemoryStep(1);
    strCondition = THelpWhere();
    strOrderBy.clear();
    restoreWidths();
}

// Moves a row from its previous field to the selected one: stores the old field's operator, loads
// the new field's operator and reads that field's history into LBxFalse. With the field unchanged,
// the operator is written and read back as it was. Without a memory file nothing happens.
void TTHelpBas::MemoryStep(int row)
{
    if (!d->memory)
        return;
    const QString prefix = d->prefix(row);
    QString &member = d->member(this, row);
    // The operator stays with the field it was chosen for.
    if (member != u"***")
        d->memory->writeInteger(strSection, prefix + member, d->sign[row]->currentIndex());
    member = d->field[row]->currentText();
    // A field with no stored operator starts with entry 7, the prefix match.
    d->sign[row]->setCurrentIndex(
        d->memory->readString(strSection, prefix + member, DefaultSign).toInt());
    const QString history = strSection + member;
    // First use of this field: ten empty entries are created so that later reads find each key.
    if (d->memory->readString(history, QStringLiteral("0"), NoHistory) == NoHistory) {
        for (int i = 0; i < HistorySize; ++i)
            d->memory->writeString(history, QString::number(i), QString());
    }
    // Both rows share this one list, so it holds the history of the row that was stepped last.
    d->lbxFalse->clear();
    for (int i = 0; i < HistorySize; ++i)
        d->lbxFalse->addItem(d->memory->readString(history, QString::number(i)));
}

// Offers the recent values that start with the typed text. Without a memory file LBxFalse stays
// empty and so nothing is offered.
void TTHelpBas::ValueTyped(int row)
{
    if (IsCindra)
        return;
    // Reloads LBxFalse, which may still hold the other row's history.
    MemoryStep(row);
    QLineEdit *edit = d->value[row];
    d->suggestRow = row;
    // The list is a child of the dialog, so the point two pixels below the edit is converted to
    // dialog coordinates.
    d->lbxTrue->move(edit->mapTo(this, QPoint(0, edit->height() + 2)));
    d->lbxTrue->clear();
    const QString typed = edit->text();
    for (int i = 0; i < d->lbxFalse->count(); ++i) {
        const QString v = d->lbxFalse->item(i)->text();
        // The comparison is case-sensitive. Unused history entries are empty and skipped; an empty
        // edit matches all the others.
        if (!v.isEmpty() && v.left(typed.size()) == typed)
            d->lbxTrue->addItem(v);
    }
    if (d->lbxTrue->count() > 0 && !d->lbxTrue->item(0)->text().isEmpty()) {
        const int itemHeight = d->lbxTrue->sizeHintForRow(0);
        // Tall enough for all matches without scrolling: three rows of 20 pixels give 70.
        d->lbxTrue->setFixedHeight(d->lbxTrue->count() * itemHeight + 10);
        d->lbxTrue->raise();
        d->lbxTrue->setVisible(true);
    } else {
        d->lbxTrue->setVisible(false);
    }
}

// Enter in a value edit searches and then remembers the value, whether or not the search
// succeeded.
void TTHelpBas::ValueEnter(int row)
{
    if (IsCindra && row == 1)
        return;
    Query();
    if (!d->memory)
        return;
    const QString value = d->value[row]->text();
    const QString history = strSection + d->field[row]->currentText();
    QStringList values;
    for (int i = 0; i < HistorySize; ++i)
        values.append(d->memory->readString(history, QString::number(i)));
    // A new value goes to the front and the tenth drops out: "a" to "j" plus "k" becomes "k", "a"
    // to "i". A value already in the list keeps its place, so the order is that of first entry and
    // not of last use.
    if (!values.contains(value)) {
        values.prepend(value);
        values.removeLast();
    }
    for (int i = 0; i < HistorySize; ++i)
        d->memory->writeString(history, QString::number(i), values.at(i));
    // Brings LBxFalse up to date with the history just written.
    MemoryStep(row);
}

namespace {

// Turns the two condition rows into one bracketed pair. On false, bad names the field that the
// dataset does not have and pair is left alone.
bool rowConditions(TTHelpBas *w, const QStringList &fields, THelpWhere &pair, QString *bad)
{
    THelpWhere first;
    if (!HelpRowCondition(fields, w->CbxField()->currentText(), w->CbxSign()->currentIndex(),
            w->EdtValue()->text(), first)) {
        *bad = w->CbxField()->currentText();
        return false;
    }
    // An empty lower value means the row is not used. Its place is taken by 1=2, which under "or"
    // leaves the upper row to decide alone.
    THelpWhere second { QStringLiteral("1=2"), {} };
    if (!w->EdtValue1()->text().isEmpty()
        && !HelpRowCondition(fields, w->CbxField1()->currentText(), w->CbxSign1()->currentIndex(),
            w->EdtValue1()->text(), second)) {
        *bad = w->CbxField1()->currentText();
        return false;
    }
    pair = HelpConditionPair(first, w->strAndOr, second);
    return true;
}

} // namespace

// Opens strSelect, strWhere, the tail and the sort order as one statement. The sort order is added
// last because SQL wants it after the conditions; it carries no values, so the parameter order is
// not affected.
bool TTHelpBas::reopen(const THelpWhere &tail, bool showError)
{
    const THelpWhere s = joined(joined({ strSelect, {} }, strWhere), tail);
    const QString text = s.text + strOrderBy;
    if (!d->model->open(text, s.params)) {
        if (showError)
            messages().error(d->model->lastError().text());
        return false;
    }
    // Recorded only after a successful open, so that statement() matches what was last opened.
    m_statementText = text;
    m_statementParams = s.params;
    return true;
}

// Starts a new search from the two rows, replacing the earlier condition and dropping collected
// filters.
bool TTHelpBas::Query()
{
    strFilter = THelpWhere();
    THelpWhere pair;
    QString bad;
    if (!rowConditions(this, fieldNames(), pair, &bad)) {
        messages().error(QStringLiteral("查询字段不正确：") + bad);
        return false;
    }
    strCondition = pair;
    // restoreWidths below reads the widths from the file, so widths the user has dragged must be
    // saved first to survive. Other builds go back to the stored ones.
    if (IsCindra)
        saveWidths();
    const bool ok = reopen(strCondition, true);
    restoreWidths();
    d->grid->setFocus();
    return ok;
}

// Narrows the present result: each pair begins with " and ", so filters B and then C after search
// A give A and B and C.
bool TTHelpBas::Filter()
{
    THelpWhere pair;
    QString bad;
    if (!rowConditions(this, fieldNames(), pair, &bad)) {
        messages().error(QStringLiteral("查询字段不正确：") + bad);
        return false;
    }
    const THelpWhere filter = joined(strFilter, pair);
    if (IsCindra)
        saveWidths();
    const bool ok = reopen(joined(strCondition, filter), true);
    // A filter that failed to open is not kept; otherwise it would make every later Filter call
    // fail too.
    if (ok)
        strFilter = filter;
    restoreWidths();
    d->grid->setFocus();
    return ok;
}

void TTHelpBas::TitleClick(int column)
{
    // value gives an empty text for a column outside the field list, and the click is then
    // ignored.
    const QString title = fieldNames().value(column);
    if (title.isEmpty())
        return;
    // The direction flips with each click and not per column, so a click on a second title sorts
    // it the other way round from the first.
    g_sortDescending = !g_sortDescending;
    strOrderBy = QStringLiteral(" order by ") + quoted(title)
        + (g_sortDescending ? QStringLiteral(" desc ") : QString());
    if (IsCindra)
        saveWidths();
    reopen(strCondition, false); // the grid keeps its rows on an error
    if (IsCindra)
        restoreWidths();
}

// Runs the caller's search window and reopens with the condition it leaves behind. False means
// that no such window could be made or that its condition did not open.
bool TTHelpBas::LongQuery()
{
    if (!d->clsQuery)
        return false;
    // newInstance works only with an invokable constructor that takes a QWidget pointer; without
    // one it gives null, which the cast below passes on.
    QObject *made = d->clsQuery->newInstance(Q_ARG(QWidget *, this));
    auto *query = qobject_cast<TTQeyBas *>(made);
    if (!query) {
        delete made;
        return false;
    }
    // Lets the caller reach the window while it is open; the QPointer clears itself once the
    // window is deleted.
    if (d->frmQuery)
        *d->frmQuery = query;
    // Read after the modal loop; freed here, not on close.
    query->setAttribute(Qt::WA_DeleteOnClose, false);
    query->exec();
    const int tag = query->Tag;
    const QString condition = query->slCondition.value(0);
    query->deleteLater();
    // Tag 0 means no condition was given: the grid stays as it is, and this is not counted as a
    // failure.
    if (tag == 0)
        return true;
    // The condition arrives as finished SQL text without bound values and is placed behind
    // strWhere, so it has to begin with its own "and".
    strCondition = THelpWhere { condition, {} };
    if (IsCindra)
        saveWidths();
    const bool ok = reopen(strCondition, true);
    restoreWidths();
    d->grid->setFocus();
    return ok;
}

// Takes the current row as the result, or the first row when none is current, and closes with Tag
// 1, which tells CallCodeHelp that a choice was made.
void TTHelpBas::Choose()
{
    Tag = 1;
    const int row = d->grid->currentIndex().isValid() ? d->grid->currentIndex().row() : 0;
    aryResult = d->model->rowTexts(row);
    slSelected.clear();
    if (IsCindra && d->grid->selectionModel()) {
        // Multiple selection returns only the first column of each row, and rows beyond
        // MaxSelected are left out.
        const QModelIndexList rows = d->grid->selectionModel()->selectedRows(0);
        for (const QModelIndex &i : rows) {
            if (slSelected.size() >= MaxSelected)
                break;
            slSelected.append(d->model->text(i.row(), 0));
        }
    }
    done(Tag);
}

void TTHelpBas::Exit()
{
    Tag = 0;
    done(Tag);
}

// slSelected is filled by Choose alone, so before a choice, and in builds with single selection,
// the count is 0.
int TTHelpBas::GetMultiSelInfo(QStringList &values) const
{
    values = slSelected;
    return int(slSelected.size());
}

void TTHelpBas::restoreWidths()
{
    if (!strGridIni.isEmpty())
        LoadGrid(strGridIni, strSection, fieldNames(), d->grid);
}

void TTHelpBas::saveWidths()
{
    if (!strGridIni.isEmpty())
        SaveGrid(strGridIni, strSection, fieldNames(), d->grid);
}

// Escape and the title bar's close button arrive here too, through reject, so the settings are
// stored however the window is closed. Without a memory file nothing is stored, column widths
// included.
void TTHelpBas::done(int result)
{
    if (!d->saved && d->memory && d->shown) {
        d->saved = true;
        d->memory->writeInteger(strSection, QStringLiteral("UP"), d->field[0]->currentIndex());
        d->memory->writeInteger(strSection, QStringLiteral("DOWN"), d->field[1]->currentIndex());
        d->memory->writeString(strSection, QStringLiteral("ANDOR"),
            d->rbtnOr->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        d->memory->writeInteger(strSection, QStringLiteral("UP") + d->field[0]->currentText(),
            d->sign[0]->currentIndex());
        d->memory->writeInteger(strSection, QStringLiteral("DOWN") + d->field[1]->currentText(),
            d->sign[1]->currentIndex());
        saveWidths();
    }
    QDialog::done(result);
}

// Handles Return and the keypad's Enter: in the grid they choose the row, in a value edit they
// search. Returning true keeps the key from going on to the control and the dialog.
bool TTHelpBas::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == d->grid) {
                Choose();
                return true;
            }
            for (int r = 0; r < 2; ++r) {
                if (watched == d->value[r]) {
                    ValueEnter(r);
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The latest help window; the QPointer turns null when CallCodeHelp deletes it.
QPointer<TTHelpBas> &THelpBas()
{
    static QPointer<TTHelpBas> window;
    return window;
}

QPointer<TTQeyBas> &TQeyBas()
{
    static QPointer<TTQeyBas> window;
    return window;
}

// Shows the lookup and fills result up to highIndex. False means only that Prepare failed, with
// result untouched; a cancelled window still gives true, so callers must look at the first entry
// for "-1".
bool CallCodeHelp(const THelpWhere &where, int fieldIndex, const QString &gridIni,
    const QString &memoryIni, const QString &section, const QString &code,
    const QString &emptyStart, QPointer<TTQeyBas> *frmQuery, const QMetaObject *clsQuery,
    const QSqlDatabase &connection, QStringList &result, int highIndex, int helpNumber,
    QString *error)
{
    auto *window = new TTHelpBas(QApplication::activeWindow());
    THelpBas() = window;
    if (!window->Prepare(where, fieldIndex, gridIni, memoryIni, section, code, emptyStart, frmQuery,
            clsQuery, connection, helpNumber, error)) {
        delete window;
        return false;
    }
    window->exec();
    // Makes the indexes 0 to highIndex valid: with highIndex 2 an empty list grows to three
    // entries. A longer list is not cut.
    while (result.size() <= highIndex)
        result.append(QString());
    if (window->Tag == 1) {
        // Fields past highIndex are dropped; entries for which the row has no field keep their
        // earlier value.
        for (int i = 0; i < window->aryResult.size() && i <= highIndex; ++i)
            result[i] = window->aryResult.at(i);
    } else if (highIndex >= 0) {
        result[0] = QStringLiteral("-1");
    }
    window->AQeyCode()->close();
    delete window;
    return true;
}

} // namespace KVX_PKG_NAMESPACE
