/*
 * Builds the window's widgets, then finishes the start sequence and later undoes its temporary
 * effects. The constructor reads the login context, so the login must be filled before it runs;
 * the date and the template name upgrade wait for the first show event. Closing and destruction
 * meet in finish(), which acts once.
 */
#include "app/tfrmmain.h"

#include "app/scratchfolder.h"
#include "app/session.h"
#include "app/upgrades.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kvx {

Tfrmmain::Tfrmmain(Session &session, DisplayModeService &displayMode, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_displayMode(displayMode)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Karvex2009-简易版"));
    resize(1024, 700);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(central);
    panel->setObjectName(QStringLiteral("Rzpanpjlb"));
    // A plain child widget otherwise lets its parent's background show through, and the white
    // palette would have no effect.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    layout->addWidget(panel, 1);

    auto *bottom = new QWidget(central);
    bottom->setObjectName(QStringLiteral("RzPanelBottom"));
    bottom->setFixedHeight(68);
    auto *status = new QHBoxLayout(bottom);
    m_date = new QLabel(bottom);
    m_date->setObjectName(QStringLiteral("RzLabel1"));
    m_operator = new QLabel(bottom);
    m_operator->setObjectName(QStringLiteral("RzLabel2"));
    m_accountSet = new QLabel(bottom);
    m_accountSet->setObjectName(QStringLiteral("RzLabel3"));
    m_company = new QLabel(bottom);
    m_company->setObjectName(QStringLiteral("RzLabel4"));
    status->addStretch(1);
    for (QLabel *l : { m_operator, m_accountSet, m_company, m_date })
        status->addWidget(l);
    layout->addWidget(bottom);
    setCentralWidget(central);

    // The rest of the start sequence after the login.
    RemoveForeignCurrencyCustomers(session);
    refreshStatusLabels();
    m_displayMode.apply();
    ResetScratchFolder(session.paths());
}

Tfrmmain::~Tfrmmain()
{
    finish();
}

void Tfrmmain::refreshStatusLabels()
{
    const LoginContext &c = m_session.login();
    m_operator->setText(QStringLiteral("出 纳 员:") + c.operatorName);
    m_accountSet->setText(QStringLiteral("帐    套:") + c.accountSetName);
    m_company->setText(QStringLiteral("公司名称:") + c.companyName);
}

void Tfrmmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events can come again, for instance after the window was hidden. The flag is set before
    // the upgrade runs, so a repeated event cannot start it twice.
    if (m_shown)
        return;
    m_shown = true;
    m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
    UpgradeTemplateNames(m_session);
}

void Tfrmmain::closeEvent(QCloseEvent *event)
{
    finish();
    QMainWindow::closeEvent(event);
}

void Tfrmmain::finish()
{
    // Reached from closeEvent and again from the destructor; the flag keeps the second call from
    // restoring the display mode and deleting the folder again.
    if (m_finished)
        return;
    m_finished = true;
    m_displayMode.restore();
    RemoveScratchFolder(m_session.paths());
}

} // namespace kvx
