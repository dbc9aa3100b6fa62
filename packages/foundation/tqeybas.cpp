/*
 * Builds a query window and keeps what its user chose: strBlur for the wildcard, strFind for the
 * collected conditions and Tag for how the window was left. The package name selects one of two
 * layouts, a tool bar or a row of buttons, and both share the fuzzy check box and updateBlur().
 * FormShow() resets the list and may load strQuerySign from the database, while GetSqlFind()
 * appends one condition per call using the current strBlur.
 */
#include "foundation/tqeybas.h"

#include "foundation/datalinkunit.h"
#include "foundation/globalparaunit.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <string_view>

namespace KVX_PKG_NAMESPACE {

namespace {

// The input-components copy has a tool bar in place of the buttons.
constexpr bool IsCindra = std::string_view(KVX_PKG_NAME) == "cindra";

} // namespace

// The widgets belong to their Qt parents, so nothing is deleted here. Pointers of the layout that
// was not built stay null, and the accessors return them as they are.
class TTQeyBasPrivate
{
public:
    QLabel *labQuenor = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnExit = nullptr;
    QCheckBox *chbxBlur = nullptr;
    QToolButton *sbSave = nullptr;
    QToolButton *sbExit = nullptr;
    QToolButton *sbHelp = nullptr;
    QSqlQuery aqeySign;
};

TTQeyBas::TTQeyBas(QWidget *parent)
    : TTBas(parent)
    , d(std::make_unique<TTQeyBasPrivate>())
{
    setObjectName(QStringLiteral("TQeyBas"));
    setWindowTitle(QStringLiteral("查询窗口"));
    // close() also deletes the window, so it has to be created with new, and a pointer kept beyond
    // the close should be a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    d->chbxBlur = new QCheckBox(QStringLiteral("模糊查询"), this);
    d->chbxBlur->setObjectName(QStringLiteral("ChBxBlur"));
    d->chbxBlur->setChecked(true);
    if (IsCindra) {
        auto *bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("ToolBar"));
        const auto tool = [&](const char *name, const QString &caption, const QString &hint) {
            auto *b = new QToolButton(bar);
            b->setObjectName(QString::fromLatin1(name));
            b->setText(caption);
            b->setToolTip(hint);
            bar->addWidget(b);
            return b;
        };
        d->sbSave = tool("SBSave", QStringLiteral("查询"), QStringLiteral("CTRL+S"));
        d->sbExit = tool("SBExit", QStringLiteral("关闭"), QStringLiteral("CTRL+X"));
        d->sbHelp = tool("SBHelp", QStringLiteral("帮助"), QStringLiteral("CTRL+H"));
        d->sbHelp->setVisible(false);
        bar->addWidget(d->chbxBlur);
        layout->addWidget(bar);
        layout->addStretch();
        // Confirming refreshes strBlur and leaves the window open; OKExit() is the step that sets
        // Tag to 1 and closes.
        connect(d->sbSave, &QToolButton::clicked, this, [this] { updateBlur(); });
        connect(d->sbExit, &QToolButton::clicked, this, [this] {
            // Tag is set ahead of close() so that code run by the closing already sees the
            // outcome.
            Tag = 0;
            close();
        });
    } else {
        layout->addWidget(d->chbxBlur);
        layout->addStretch();
        auto *row = new QHBoxLayout;
        d->labQuenor = new QLabel(QStringLiteral("Quenor"), this);
        d->labQuenor->setObjectName(QStringLiteral("LabQuenor"));
        d->labQuenor->setEnabled(false);
        QFont italic = d->labQuenor->font();
        italic.setItalic(true);
        d->labQuenor->setFont(italic);
        d->labQuenor->setFrameShape(QFrame::Panel);
        d->labQuenor->setFrameShadow(QFrame::Sunken);
        row->addWidget(d->labQuenor);
        row->addStretch();
        d->btnOk = new QPushButton(QStringLiteral("确定"), this);
        d->btnOk->setObjectName(QStringLiteral("BBtnOk"));
        d->btnExit = new QPushButton(QStringLiteral("关闭"), this);
        d->btnExit->setObjectName(QStringLiteral("bbtnExit"));
        row->addWidget(d->btnOk);
        row->addWidget(d->btnExit);
        layout->addLayout(row);
        connect(d->btnOk, &QPushButton::clicked, this, [this] { updateBlur(); });
        connect(d->btnExit, &QPushButton::clicked, this, [this] {
            Tag = 0;
            close();
        });
    }
    // Connected after setChecked(true), so building the window does not call updateBlur(); strBlur
    // keeps its initial value until a toggle or a confirming click.
    connect(d->chbxBlur, &QCheckBox::toggled, this, [this] { updateBlur(); });
}

TTQeyBas::~TTQeyBas() = default;

QLabel *TTQeyBas::LabQuenor() const
{
    return d->labQuenor;
}
QPushButton *TTQeyBas::BBtnOk() const
{
    return d->btnOk;
}
QPushButton *TTQeyBas::bbtnExit() const
{
    return d->btnExit;
}
QCheckBox *TTQeyBas::ChBxBlur() const
{
    return d->chbxBlur;
}
QToolButton *TTQeyBas::SBSave() const
{
    return d->sbSave;
}
QToolButton *TTQeyBas::SBExit() const
{
    return d->sbExit;
}
QToolButton *TTQeyBas::SBHelp() const
{
    return d->sbHelp;
}
// Hands out the window's own query by reference. It is a default-constructed one until FormShow()
// runs with intLoadSign at 1.
QSqlQuery &TTQeyBas::AQeySign()
{
    return d->aqeySign;
}

// Checked gives "%", unchecked an empty string, which makes Like compare the whole value.
void TTQeyBas::updateBlur()
{
    strBlur = d->chbxBlur->isChecked() ? QStringLiteral("%") : QString();
}

void TTQeyBas::OKExit()
{
    Tag = 1;
    close();
}

// A value that is blank after trimming adds nothing, so empty inputs don't narrow the search. Each
// other call appends a clause with a leading And, so strFind has to follow an existing condition.
// strBlur comes after the value only, which matches by beginning: ab finds abc but not cab.
void TTQeyBas::GetSqlFind(const QString &fieldName, const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return;
    strFind += QStringLiteral(" And ") + fieldName + QStringLiteral(" Like '") + v + strBlur
        + QStringLiteral("'");
}

void TTQeyBas::FormShow()
{
    TTBas::FormShow();
    setWindowTitle(QStringLiteral("查询"));
    slList.clear();
    // Only a value of 1 reads the sign; with others the database is not touched.
    if (intLoadSign != 1)
        return;
    TGlobals &g = globals();
    // The query is rebuilt on the main connection at each such show, before the statement is
    // opened in it.
    d->aqeySign = QSqlQuery(DMMain().adoConnMain());
    const QString sql = QStringLiteral("select ") + DMMain().ident(QStringLiteral("查询标志"))
        + QStringLiteral(" from ") + DMMain().ident(QStringLiteral("XT_VP_ModuleQueryUser"))
        + QStringLiteral(" where ") + DMMain().ident(QStringLiteral("模块编码"))
        + QStringLiteral("=? and ") + DMMain().ident(QStringLiteral("职员编码"))
        + QStringLiteral("=?");
    // The values follow the order of the placeholders, module before operator. first() is tried
    // only after a successful open; on failure or with no row strQuerySign keeps its previous
    // value.
    if (DMMain().AdoQueryOpen(sql, { g.gstrsystemright.value(0), g.gstrOperaterCode }, d->aqeySign,
            QStringLiteral("0"))
        && d->aqeySign.first())
        strQuerySign = d->aqeySign.value(0).toString();
}

// The tool bar layout turns Escape and Backspace into button clicks, so a key runs the same
// handler as the mouse. A hidden button leaves its key to the base class, as do all keys in the
// other layout. True means the key was used up here.
bool TTQeyBas::FormKeyDown(QKeyEvent *event)
{
    if (IsCindra) {
        if (event->key() == Qt::Key_Escape && d->sbExit->isVisible()) {
            d->sbExit->click();
            return true;
        }
        if (event->key() == Qt::Key_Backspace && d->sbHelp->isVisible()) {
            d->sbHelp->click();
            return true;
        }
    }
    return TTBas::FormKeyDown(event);
}

} // namespace KVX_PKG_NAMESPACE
