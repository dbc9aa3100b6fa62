/*
 * Shows messages and questions as modal QMessageBox windows and translates between the product's
 * enums and Qt's. ask() picks a parent, sets icon, buttons and default, widens the layout to fit
 * the caption, then blocks in exec() and maps the pressed button back to an Answer.
 */
#include "common/ui/qt/qtmessages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>

namespace kvx {

QtMessages::QtMessages(QWidget *parent)
    : m_parent(parent)
{
}

int MessageBoxMinimumWidth(const QString &caption)
{
    // the title bar's icon and its close, minimise and maximise buttons
    constexpr int TitleBarButtons = 160;
    constexpr int Floor = 260;
    // Qt falls back to the application's font when none is registered for this class name.
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    // A caption 80 pixels wide needs 240 and gets the floor of 260; one of 300 pixels gets 460.
    return std::max(Floor, fm.horizontalAdvance(caption) + TitleBarButtons);
}

static QMessageBox::StandardButton toButton(Answer a)
{
    switch (a) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    }
    // Reached only by a value outside the enum; the cases above have no default, so a compiler can
    // warn when a new Answer is not handled.
    return QMessageBox::Ok;
}

Answer QtMessages::ask(const QString &caption, const QString &text, MessageIcon icon,
    AnswerButtons buttons, Answer defaultAnswer)
{
    // m_parent turns null by itself when its widget is destroyed, and the active window then takes
    // over. That may be null too, which gives a box without a parent.
    QWidget *parent = m_parent ? m_parent.data() : QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case AnswerButtons::Ok:
        set = QMessageBox::Ok;
        break;
    case AnswerButtons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case AnswerButtons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case AnswerButtons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(set);
    // Must follow setStandardButtons(): Qt ignores a default button that the box does not hold
    // yet.
    box.setDefaultButton(toButton(defaultAnswer));
    // A short text makes a box narrower than its title bar needs: the frame's icon and
    // buttons leave no room and the caption shows as "...". The box sizes itself from
    // its layout, so the layout gets a floor.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(MessageBoxMinimumWidth(caption), 0, QSizePolicy::Fixed,
                          QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    // Closing the box or pressing Escape counts as its escape button, which Qt takes to be Cancel
    // where there is one, No in a Yes/No box, and the sole button in an OK box.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // OK arrives here as well, since it has no case of its own. In a Yes/No box an unexpected
        // result must not pass for consent, so it becomes No.
        return buttons == AnswerButtons::YesNo ? Answer::No : Answer::Ok;
    }
}

} // namespace kvx
