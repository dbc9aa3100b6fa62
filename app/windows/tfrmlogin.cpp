#include "app/windows/tfrmlogin.h"

#include "app/session.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace kvx {

namespace {

// One style sheet for the whole window, parsed once: a sheet per control is parsed
// for each of them before the first show.
const QString windowStyle
    = QStringLiteral("QPushButton { color: white; border: 1px solid rgba(255,255,255,120);"
                     " border-radius: 4px; background: rgba(255,255,255,40); }"
                     "QPushButton:hover { background: rgba(255,255,255,90); }"
                     "QLabel { color: white; }"
                     "QLineEdit#RzEdit2 { lineedit-password-character: 42; }");

QPushButton *imageButton(
    QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel *caption(QWidget *parent, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, 70, 24);
    return l;
}

} // namespace

Tfrmlogin::Tfrmlogin(Session &session, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_session(session)
    , m_model(session)
{
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("系统登录"));
    setFixedSize(544, 375);
    setModal(true);

    // Folders the later windows write into; without them backups, exports and
    // templates fail later, so the operator hears of it now.
    if (const Status folders = session.paths().ensureWorkFolders(); !folders)
        session.messages().error(QStringLiteral("无法创建工作目录：%1").arg(folders.error()));

    caption(this, QStringLiteral("帐  套："), 150, 150);
    m_accountSets = new QComboBox(this);
    m_accountSets->setObjectName(QStringLiteral("RzComboBox1"));
    m_accountSets->setGeometry(222, 150, 180, 24);
    m_accountSets->setToolTip(QStringLiteral("帐套编码|帐套名称|公司名称"));

    caption(this, QStringLiteral("操作员："), 150, 186);
    m_operators = new QComboBox(this);
    m_operators->setObjectName(QStringLiteral("RzEdit1"));
    m_operators->setGeometry(222, 186, 180, 24);

    caption(this, QStringLiteral("密  码："), 150, 222);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("RzEdit2"));
    m_password->setGeometry(222, 222, 180, 24);
    m_password->setEchoMode(QLineEdit::Password);

    m_login = imageButton(
        this, QStringLiteral("Image4"), QStringLiteral("登 录"), QRect(222, 270, 80, 30));
    QPushButton *quit = imageButton(
        this, QStringLiteral("Image5"), QStringLiteral("退 出"), QRect(322, 270, 80, 30));
    QPushButton *close
        = imageButton(this, QStringLiteral("Image2"), QStringLiteral("×"), QRect(510, 8, 26, 22));

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("labver"));
    m_version->setGeometry(470, 345, 60, 20);
    m_version->setText(QStringLiteral("v2.5"));
    setStyleSheet(windowStyle);

    connect(m_login, &QPushButton::clicked, this, &Tfrmlogin::logIn);
    connect(quit, &QPushButton::clicked, this, &Tfrmlogin::leave);
    connect(close, &QPushButton::clicked, this, &Tfrmlogin::leave);
    connect(m_password, &QLineEdit::returnPressed, this, &Tfrmlogin::logIn);
    connect(m_accountSets, &QComboBox::currentIndexChanged, this,
        [this](int i) { m_model.setAccountSetIndex(i); });
    connect(m_operators, &QComboBox::currentIndexChanged, this,
        [this](int i) { m_model.setOperatorIndex(i); });

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

Tfrmlogin::~Tfrmlogin()
{
    // The worker writes into this window.
    if (m_check)
        m_check->wait();
}

void Tfrmlogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_prepared)
        return;
    m_prepared = true;
    // The database is opened and its password hashed once the window has been drawn:
    // the window is up at once, and the hash's memory, taken at once, would hold up
    // the first paint's font loading. The login waits for both.
    m_checking = true;
    m_login->setEnabled(false);
}

bool Tfrmlogin::openDatabase()
{
    m_opened = true;
    ProductDatabase::PasswordCheck check;
    const LoginModel::Prepared p = m_model.begin(false, check);
    if (p == LoginModel::Prepared::Checking) {
        m_pendingCheck = check;
        return true;
    }
    m_checking = false;
    m_login->setEnabled(true);
    if (p == LoginModel::Prepared::NoDatabase) {
        // Without a database there is nothing to log in to: the program ends.
        m_tag = LeftResult;
        if (isVisible())
            done(LeftResult);
        return false;
    }
    fillControls();
    applyFocus();
    emit databaseChecked();
    return false;
}

void Tfrmlogin::startCheck()
{
    if (!m_checking || m_check)
        return;
    if (!m_opened && !openDatabase())
        return; // nothing to check
    const ProductDatabase::PasswordCheck check = m_pendingCheck;
    m_check.reset(QThread::create([this, check] { m_checkPassed = check.passes(); }));
    // Queued to this window's thread: the model and the controls are touched there only.
    connect(m_check.get(), &QThread::finished, this, &Tfrmlogin::finishCheck);
    m_check->start();
}

void Tfrmlogin::finishCheck()
{
    if (!m_checking)
        return;
    startCheck();
    if (!m_checking)
        return; // the database gave nothing to check
    m_check->wait();
    m_checking = false;
    m_login->setEnabled(true);
    // Left meanwhile: the program ends without a word about the database.
    if (m_tag == LeftResult) {
        if (!m_checkPassed)
            m_session.connection().close();
        return;
    }
    m_model.finish(m_checkPassed);
    fillControls();
    applyFocus();
    emit databaseChecked();
}

void Tfrmlogin::fillControls()
{
    const QSignalBlocker b1(m_accountSets);
    const QSignalBlocker b2(m_operators);
    m_accountSets->clear();
    for (const LoginModel::Item &i : m_model.accountSets())
        m_accountSets->addItem(i.text, i.code);
    m_accountSets->setCurrentIndex(m_model.accountSetIndex());
    m_operators->clear();
    for (const LoginModel::Item &i : m_model.operators())
        m_operators->addItem(i.text, i.code);
    m_operators->setCurrentIndex(m_model.operatorIndex());
}

void Tfrmlogin::applyFocus()
{
    switch (m_model.focus()) {
    case LoginModel::Focus::AccountSets:
        m_accountSets->setFocus();
        break;
    case LoginModel::Focus::Operators:
        m_operators->setFocus();
        break;
    case LoginModel::Focus::Password:
        m_password->setFocus();
        break;
    case LoginModel::Focus::None:
        break;
    }
}

void Tfrmlogin::logIn()
{
    if (m_checking) {
        // Enter before the check finished: wait for it; a failed one has said so.
        finishCheck();
        if (!m_session.connection().isOpen())
            return;
    }
    if (m_model.login(m_password->text())) {
        m_tag = 0;
        accept();
        return;
    }
    applyFocus();
}

void Tfrmlogin::leave()
{
    m_tag = LeftResult;
    done(LeftResult);
}

void Tfrmlogin::hideEvent(QHideEvent *event)
{
    // Hidden before it was drawn: the check still decides whether a connection the
    // program holds stays open.
    startCheck();
    QDialog::hideEvent(event);
}

void Tfrmlogin::reject()
{
    leave();
}

void Tfrmlogin::paintEvent(QPaintEvent *)
{
    // The background picture of the window, drawn: a blue gradient with the title.
    QPainter p(this);
    const QColor top(24, 92, 160);
    const QColor bottom(8, 48, 96);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(rect(), g);
    // A faint white edge: the colours it gives over the gradient, drawn opaque, as
    // the first blend of a translucent colour costs the first show over a millisecond.
    const auto edge = [](const QColor &c) {
        constexpr int alpha = 60;
        auto lit = [](int v) { return (v * (255 - alpha) + 255 * alpha + 127) / 255; };
        return QColor(lit(c.red()), lit(c.green()), lit(c.blue()));
    };
    QLinearGradient side(0, 0, 0, height());
    side.setColorAt(0, edge(top));
    side.setColorAt(1, edge(bottom));
    p.fillRect(QRect(0, 0, 1, height()), side);
    p.fillRect(QRect(width() - 1, 0, 1, height()), side);
    p.fillRect(QRect(1, 0, width() - 2, 1), edge(top));
    p.fillRect(QRect(1, height() - 1, width() - 2, 1), edge(bottom));
    QFont f = font();
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(
        QRect(0, 40, width(), 50), Qt::AlignCenter, QStringLiteral("Karvex2009 票据打印系统"));
    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 92, width(), 24), Qt::AlignCenter, QStringLiteral("系统登录"));
    if (m_checking && !m_check)
        QTimer::singleShot(0, this, &Tfrmlogin::startCheck);
}

} // namespace kvx
