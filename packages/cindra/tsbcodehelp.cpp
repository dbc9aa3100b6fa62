/*
 * A click builds a search condition from the linked edit, runs the help with it and writes the
 * chosen value back into the same edit. IsNewEdt decides which of the two edits is used for both
 * steps. The help itself is CallCodeHelp unless another caller has been set for the process.
 */
#include "tsbcodehelp.h"

#include "tcolordbedt.h"
#include "tcoloredt.h"

#include "foundation/datalinkunit.h"
#include "foundation/globalparaunit.h"
#include "foundation/packagemessages.h"
#include "foundation/tqeybas.h"

#include "common/ui/messages.h"

#include <typeinfo>

namespace cindra {

namespace {

constexpr int HighIndex = 50;

TSBCodeHelp::THelpCaller &helpCaller()
{
    static TSBCodeHelp::THelpCaller caller;
    return caller;
}

// Only a plain edit or a plain colour edit supplies a typed code; other edit classes
// carry texts of their own.
bool suppliesCode(const QLineEdit *edit)
{
    // typeid compares the exact class, so a subclass such as TColorDBEdt does not count. The null
    // test must come first, as typeid on a null object throws.
    return edit && (typeid(*edit) == typeid(QLineEdit) || typeid(*edit) == typeid(TColorEdt));
}

} // namespace

void TSBCodeHelp::SetHelpCaller(THelpCaller caller)
{
    helpCaller() = std::move(caller);
}

TSBCodeHelp::TSBCodeHelp(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setText(QStringLiteral("…"));
    // connected first, so the host's own click handlers run after the help
    connect(this, &QToolButton::clicked, this, &TSBCodeHelp::Click);
}

TColorDBEdt *TSBCodeHelp::ControlDBEdt() const
{
    // The cast relies on the pointer holding a TColorDBEdt, which is what setControlDBEdt()
    // stores.
    return static_cast<TColorDBEdt *>(m_controlDBEdt.data());
}

void TSBCodeHelp::setControlDBEdt(TColorDBEdt *edit)
{
    m_controlDBEdt = edit;
}

QLineEdit *TSBCodeHelp::editInUse() const
{
    return IsNewEdt ? m_controlDBEdt.data() : m_controlEdt.data();
}

void TSBCodeHelp::Click()
{
    // The always-true start lets each condition be added with "and". A typed 12 adds a like
    // condition with the parameter 12%, so codes beginning with 12 match.
    strHelpWhere = { QStringLiteral(" where 1=1 "), {} };
    const QString field = DMMain().ident(FieldName.trimmed());
    if (IsNewEdt) {
        const QString code = m_controlDBEdt ? m_controlDBEdt->text().trimmed() : QString();
        if (!code.isEmpty()) {
            strHelpWhere.text += QStringLiteral(" and  ") + field + QStringLiteral(" like ?");
            strHelpWhere.params << code + u'%';
        }
    } else if (suppliesCode(m_controlEdt)) {
        const QString code = m_controlEdt->text().trimmed();
        if (!code.isEmpty()) {
            strHelpWhere.text += QStringLiteral(" and ") + field + QStringLiteral(" like ?");
            strHelpWhere.params << code + u'%';
        }
    }
    // Added as it stands, so the text must bring its own leading "and".
    if (!Where.isEmpty())
        strHelpWhere.text += Where;
    // Without a field name the condition is emptied, which makes CallHelp() skip the help and show
    // its message.
    if (FieldName.isEmpty())
        strHelpWhere = THelpWhere();
    CallHelp();
}

void TSBCodeHelp::CallHelp()
{
    QLineEdit *edit = editInUse();
    QString error;
    bool ok = edit && !strHelpWhere.isEmpty();
    if (ok) {
        aryHelpResult = QStringList();
        const TGlobals &g = globals();
        const THelpCaller &caller = helpCaller();
        const auto call = caller ? caller : THelpCaller(&CallCodeHelp);
        ok = call(strHelpWhere, intFieldNum, g.gstriniHelpName, g.gstrIniMemoryName, ViewName,
            edit->text(), QString(), &TQeyBas(), &TTQeyBas::staticMetaObject,
            DMMain().adoConnMain(), aryHelpResult, HighIndex, intNum, &error);
    }
    // A first entry of "-1" leaves the edit as it is and shows no message. An empty list passes
    // this test but fails the range check below.
    if (ok && aryHelpResult.value(0) != u"-1") {
        if (SelectIndex < 0 || SelectIndex >= aryHelpResult.size()) {
            ok = false;
        } else {
            if (edit->isEnabled())
                edit->setFocus();
            edit->setText(aryHelpResult.at(SelectIndex));
        }
    }
    // One message covers a missing edit, an empty condition, a failed call and a SelectIndex
    // outside the result.
    if (!ok)
        messages().plain(QStringLiteral("控件属性设置不正确"));
}

} // namespace cindra
