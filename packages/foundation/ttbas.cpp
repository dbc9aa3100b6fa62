/*
 * Lets a dialog watch the whole application's events, so that it gets key presses before its
 * controls do and can recolour a control as focus comes and goes. A control joins the colouring
 * when its window's address is stored on it as a property, and the filter compares that property
 * with itself on each focus event. Showing the window centres it once and then runs FormShow,
 * which gives the input method to the edits marked imChinese. Input mode, input-method name and
 * original style sheet also live on the controls as dynamic properties, so they go when the
 * control goes.
 */
#include "foundation/ttbas.h"

#include "foundation/globalparaunit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>

#include <string_view>

namespace KVX_PKG_NAMESPACE {

namespace {

constexpr char ImeModeProperty[] = "imeMode";
constexpr char ImeNameProperty[] = "imeName";
// The control's own style sheet, before the colour rule was added to it.
constexpr char OwnStyleSheetProperty[] = "kvxOwnStyleSheet";
// The window whose colour handlers a control's enter and exit point at; kept on the
// control so that it goes with it.
constexpr char ColourWindowProperty[] = "kvxColourWindow";

bool takesColour(const QWidget *control)
{
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control)
        || qobject_cast<const QDateTimeEdit *>(control);
}

// A palette alone is not enough: some desktop styles paint edits from their own theme
// and ignore it. A style sheet rule is honoured by every style; the palette keeps the
// colour readable for code that asks the widget.
void applyColour(QWidget *control, const QColor &colour)
{
    // The control's sheet is saved at the first colouring and each later rule is appended to that
    // saved text, so rules do not pile up. Aqua on a QLineEdit adds "QLineEdit { background-color:
    // #00ffff; }". A sheet set on the control after that is replaced at the next colouring.
    QVariant own = control->property(OwnStyleSheetProperty);
    if (!own.isValid()) {
        own = control->styleSheet();
        control->setProperty(OwnStyleSheetProperty, own);
    }
    const QString rule = QStringLiteral("%1 { background-color: %2; }")
                             .arg(QLatin1String(control->metaObject()->className()), colour.name());
    const QString ownSheet = own.toString();
    control->setStyleSheet(ownSheet.isEmpty() ? rule : ownSheet + u'\n' + rule);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    control->setPalette(palette);
}

} // namespace

void SetImeMode(QWidget *control, TImeMode mode)
{
    control->setProperty(ImeModeProperty, int(mode));
}

TImeMode ImeMode(const QWidget *control)
{
    const QVariant mode = control->property(ImeModeProperty);
    return mode.isValid() ? TImeMode(mode.toInt()) : imDontCare;
}

class TTBasPrivate
{
public:
    QLineEdit *baseClass = nullptr;
    bool centred = false;
};

TTBas::TTBas(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<TTBasPrivate>())
{
    resize(536, 348);
    d->baseClass = new QLineEdit(this);
    d->baseClass->setObjectName(QStringLiteral("BaseClass"));
    d->baseClass->setText(QStringLiteral("不可见，基类专用"));
    d->baseClass->hide();
    UseBaseClassColors(d->baseClass);
    if (std::string_view(KVX_PKG_NAME) == "cindra") {
        // The cindra windows park the focus in this zero-width edit.
        auto *park = new QLineEdit(this);
        park->setObjectName(QStringLiteral("EdtSetFoust"));
        park->setFixedWidth(0);
    }
    // The window sees keys before its controls.
    qApp->installEventFilter(this);
}

// The filter goes before d and the child widgets do, so events sent during the rest of the
// teardown no longer pass through this class.
TTBas::~TTBas()
{
    qApp->removeEventFilter(this);
}

QLineEdit *TTBas::BaseClass() const
{
    return d->baseClass;
}

// The address is stored as a number, to be compared and not dereferenced. A control points at one
// window: a second call from another window replaces the first.
void TTBas::UseBaseClassColors(QWidget *control)
{
    if (control)
        control->setProperty(ColourWindowProperty, QVariant::fromValue(quintptr(this)));
}

void TTBas::InitEdtCtlIme(QWidget *container, TImeMode mode, const QString &imeName)
{
    if (!container)
        return;
    const auto edits = container->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    for (QLineEdit *edit : edits) {
        // An edit that was never given a mode counts as imDontCare, so the imChinese pass of
        // FormShow skips it.
        if (ImeMode(edit) != mode)
            continue;
        edit->setProperty(ImeNameProperty, imeName);
        edit->setAttribute(Qt::WA_InputMethodEnabled, true);
        edit->setInputMethodHints(
            edit->inputMethodHints() & ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly));
    }
}

void TTBas::SetFocusColor(QWidget *control, const QColor &colour)
{
    if (control && takesColour(control))
        applyColour(control, colour);
}

void TTBas::SetExitColor(QWidget *control, const QColor &colour)
{
    SetFocusColor(control, colour);
}

// Asks the application's palette for the widget's class, not control->palette(), which still holds
// aqua while the control is being left.
QColor TTBas::clWindow(const QWidget *control)
{
    return QApplication::palette(control).color(QPalette::Active, QPalette::Base);
}

void TTBas::BaseClassEnter(QWidget *sender)
{
    SetFocusColor(sender, clAqua);
}

void TTBas::BaseClassExit(QWidget *sender)
{
    SetExitColor(sender, clWindow(sender));
}

void TTBas::FormShow()
{
    InitEdtCtlIme(this, imChinese, globals().gstrImeName);
}

bool TTBas::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    focusNextChild();
    return true;
}

void TTBas::showEvent(QShowEvent *event)
{
    // Later shows keep the place the operator moved the window to, but FormShow runs again each
    // time, so it must bear repeating. On a free area of 1920 x 1040 at the origin, a 536 x 348
    // window goes to (959 - 267, 519 - 173) = (692, 346).
    if (!d->centred) {
        d->centred = true;
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
    FormShow();
}

bool TTBas::pointsHere(const QObject *watched) const
{
    return watched->isWidgetType()
        && watched->property(ColourWindowProperty).value<quintptr>() == quintptr(this);
}

bool TTBas::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Keys for another dialog opened above this one belong to a different window() and pass
        // by. Returning true keeps the key from the control, so Enter does not press a default
        // button.
        if (widget && widget->window() == this && isVisible())
            return FormKeyDown(static_cast<QKeyEvent *>(event));
        break;
    }
    case QEvent::FocusIn:
        if (pointsHere(watched))
            BaseClassEnter(static_cast<QWidget *>(watched));
        break;
    case QEvent::FocusOut:
        if (pointsHere(watched))
            BaseClassExit(static_cast<QWidget *>(watched));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace KVX_PKG_NAMESPACE
