/*
 * Opens the code help for the text of a linked edit and puts the chosen value back into that edit.
 * Click() builds the filter that CallHelp() passes on, and helpClicked() follows whether the help
 * succeeded or not. IsNewEdt decides which of the two linked edits is read and written.
 */
#include "tsbhelpnew.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/globalparaunit.h>
#include <Dorvel/foundation/packagemessages.h>
#include <Dorvel/foundation/thelpbas.h>
#include <Dorvel/foundation/tqeybas.h>

#include "common/ui/messages.h"

namespace dorvel {

TSBHelpNew::TSBHelpNew(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, &TSBHelpNew::Click);
}

TSBHelpNew::~TSBHelpNew() = default;

void TSBHelpNew::Click()
{
    if (m_connection.isEmpty() || !QSqlDatabase::contains(m_connection))
        return;
    QLineEdit *source = m_isNewEdt ? m_controlDBEdt.data() : m_controlEdt.data();
    const QString code = source ? source->text() : QString();
    strHelpWhere.clear();
    strHelpWhereParams.clear();
    if (!m_fieldName.isEmpty()) {
        strHelpWhere
            = QStringLiteral(" where ") + DMMain().ident(m_fieldName) + QStringLiteral(" like ?");
        // The typed code is bound, not pasted into the SQL: "12" becomes the pattern "12%", and an
        // empty code matches every non-null value.
        strHelpWhereParams = { code + QStringLiteral("%") };
    }
    CallHelp();
    emit helpClicked();
}

bool TSBHelpNew::CallHelp()
{
    const TGlobals &g = globals();
    QLineEdit *source = m_isNewEdt ? m_controlDBEdt.data() : m_controlEdt.data();
    const QString code = source ? source->text() : QString();
    // Cleared to 51 empty slots before each call, so no earlier choice can be taken for the new
    // one.
    aryHelpResult = QStringList(HelpResultHigh + 1, QString());
    QString error;
    const bool ok = CallCodeHelp({ strHelpWhere, strHelpWhereParams }, m_intFieldNum,
        g.gstriniHelpName, g.gstrIniMemoryName, m_viewName, code, QString(), &TQeyBas(),
        &TTQeyBas::staticMetaObject, QSqlDatabase::database(m_connection, false), aryHelpResult,
        HelpResultHigh, m_intNum, &error);
    // A slot past the result, or no edit to write into, is a wrongly set up button too.
    const bool cancelled = ok && aryHelpResult.value(0) == u"-1";
    // SelectIndex must lie in 0 to 50, since at() below does no recovery for a bad index.
    const bool writable = m_selectIndex >= 0 && m_selectIndex <= HelpResultHigh
        && (m_isNewEdt ? !m_controlDBEdt.isNull() : !m_controlEdt.isNull());
    if (!ok || (!cancelled && !writable)) {
        messages().plain(QStringLiteral("控件属性设置不正确"));
        return false;
    }
    // Cancelling is not a failure: the edit keeps its text and no message appears.
    if (cancelled)
        return true;
    const QString value = aryHelpResult.at(m_selectIndex);
    if (m_isNewEdt) {
        // The name edit's enter step swaps it for the code edit of the pair.
        if (m_controlEdt && m_controlEdt->isVisible())
            m_controlEdt->setFocus();
        // The code edit may be hidden until the swap above, so the focus is set before the text.
        m_controlDBEdt->setFocus();
        m_controlDBEdt->setText(value);
    } else {
        m_controlEdt->setFocus();
        m_controlEdt->setText(value);
    }
    return true;
}

} // namespace dorvel
