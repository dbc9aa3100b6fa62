/*
 * Edits one account set in a form: the constructor loads the record into m_row and the fields, and
 * row() lays the field values over a copy of it for save(). A key filter on the inputs gives Enter
 * two meanings, either moving the focus on or saving. A missing date is represented by one
 * reserved date, which loading and row() must translate the same way.
 */
#include "admin/windows/tfrm_addzl.h"

#include "app/session.h"
#include "common/ui/qt/namedbutton.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// The date edit shows its minimum as blank: the set has no 建立时间.
const QDate kNoDate(1900, 1, 1);

} // namespace

Tfrm_addzl::Tfrm_addzl(Session &session, int number, QWidget *parent)
    : QDialog(parent)
    , m_store(session)
{
    setObjectName(QStringLiteral("frm_addzl"));
    setWindowTitle(QStringLiteral("帐套设置"));
    setModal(true);

    m_name = addEdit(QStringLiteral("DBEztmc"));
    m_company = addEdit(QStringLiteral("DBEgsmc"));
    m_address = addEdit(QStringLiteral("DBEgsdz"));
    m_legal = addEdit(QStringLiteral("DBEfr"));
    m_contact = addEdit(QStringLiteral("DBElxfs"));
    m_postcode = addEdit(QStringLiteral("DBEyb"));
    m_email = addEdit(QStringLiteral("DBEyj"));
    m_fax = addEdit(QStringLiteral("DBEcz"));
    m_created = new QDateEdit(this);
    m_created->setObjectName(QStringLiteral("DBEjlsj"));
    m_created->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_created->setCalendarPopup(true);
    m_created->setMinimumDate(kNoDate);
    // Qt shows this text in place of the minimum date, so kNoDate has to be the minimum for the
    // blank to appear.
    m_created->setSpecialValueText(QStringLiteral(" "));
    m_created->installEventFilter(this);
    m_creator = addEdit(QStringLiteral("DBEjlr"));
    // 联系方式, 传真, 建立时间 and 建立人 are left out, so Enter saves there.
    m_moveOn = { m_name, m_company, m_address, m_legal, m_postcode, m_email };

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("帐套名称："), m_name);
    form->addRow(QStringLiteral("公司名称："), m_company);
    form->addRow(QStringLiteral("公司地址："), m_address);
    form->addRow(QStringLiteral("法人："), m_legal);
    form->addRow(QStringLiteral("联系方式："), m_contact);
    form->addRow(QStringLiteral("邮编"), m_postcode);
    form->addRow(QStringLiteral("邮件："), m_email);
    form->addRow(QStringLiteral("传真："), m_fax);
    form->addRow(QStringLiteral("建立时间："), m_created);
    form->addRow(QStringLiteral("建立人："), m_creator);

    auto *ok = namedButton(this, QStringLiteral("BBtnSave"), QStringLiteral("保存"));
    auto *close = namedButton(this, QStringLiteral("BBtnClose"), QStringLiteral("关闭"));
    auto *buttons = buttonRow({}, { ok, close });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tfrm_addzl::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    m_row = m_store.read(number);
    m_name->setText(m_row.name);
    m_company->setText(m_row.company);
    m_address->setText(m_row.address);
    m_legal->setText(m_row.legal);
    m_contact->setText(m_row.contact);
    m_postcode->setText(m_row.postcode);
    m_email->setText(m_row.email);
    m_fax->setText(m_row.fax);
    // An invalid stored time becomes 1900-01-01 and so appears blank; of a valid one only the date
    // part is taken.
    m_created->setDate(m_row.created.isValid() ? m_row.created.date() : kNoDate);
    m_creator->setText(m_row.creator);
}

// Installs the key filter along with the object name, so an edit made here takes part in the Enter
// handling without further wiring.
QLineEdit *Tfrm_addzl::addEdit(const QString &objectName)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->installEventFilter(this);
    return edit;
}

// Compares the column name exactly and returns null when nothing matches. 建立时间 is not in the table
// because its editor is a QDateEdit, reached through createdField().
QLineEdit *Tfrm_addzl::field(const QString &column) const
{
    const QList<QPair<QString, QLineEdit *>> fields { { QStringLiteral("帐套名称"), m_name },
        { QStringLiteral("公司名称"), m_company }, { QStringLiteral("公司地址"), m_address },
        { QStringLiteral("法人"), m_legal }, { QStringLiteral("联系方式"), m_contact },
        { QStringLiteral("邮编"), m_postcode }, { QStringLiteral("邮件"), m_email },
        { QStringLiteral("传真"), m_fax }, { QStringLiteral("建立人"), m_creator } };
    for (const auto &[name, edit] : fields)
        if (name == column)
            return edit;
    return nullptr;
}

AccountSetRow Tfrm_addzl::row() const
{
    // Starting from the loaded record keeps the values that have no field here.
    AccountSetRow r = m_row;
    r.name = m_name->text();
    r.company = m_company->text();
    r.address = m_address->text();
    r.legal = m_legal->text();
    r.contact = m_contact->text();
    r.postcode = m_postcode->text();
    r.email = m_email->text();
    r.fax = m_fax->text();
    // The reserved date turns back into an invalid QDateTime, while 2024-05-17 becomes 2024-05-17
    // 00:00.
    r.created
        = m_created->date() == kNoDate ? QDateTime() : QDateTime(m_created->date(), QTime(0, 0));
    r.creator = m_creator->text();
    return r;
}

// A refused save leaves the dialog open. The store reports which required field is missing; for
// any other failure the focus stays where it is.
void Tfrm_addzl::save()
{
    AccountSetStore::Missing missing = AccountSetStore::Missing::None;
    if (m_store.save(row(), &missing)) {
        accept();
        return;
    }
    if (missing == AccountSetStore::Missing::Name)
        m_name->setFocus();
    else if (missing == AccountSetStore::Missing::Company)
        m_company->setFocus();
}

bool Tfrm_addzl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Only membership in the list counts here: focusNextChild() follows the tab order, by
            // default the order of creation, so Enter in 法人 leads to 联系方式.
            const int i = int(m_moveOn.indexOf(qobject_cast<QWidget *>(watched)));
            if (i >= 0)
                focusNextChild();
            else
                save();
            // Consuming the key keeps it from reaching the dialog, where Enter could also press
            // the default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kvx
