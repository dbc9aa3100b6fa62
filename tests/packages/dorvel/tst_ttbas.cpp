/*
 * Checks what a TTBas window does for the controls placed on it: Enter moves the focus on, a
 * registered control changes its base colour while focused, and Chinese input is prepared for
 * marked edits. The slots build small windows, activate them through showActive and then move the
 * focus or press keys, since the behaviour depends on real focus changes. The key and colour tests
 * run from data tables. The application palette and the package globals are shared by the whole
 * process, so a slot that sets them does so before it builds its window.
 */
#include <Dorvel/foundation.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace dorvel;
using namespace Qt::StringLiterals;

namespace {

// A base window with an edit, an editable combo box and a memo, in this tab order.
class Window : public TTBas
{
public:
    Window()
    {
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        combo = new QComboBox(this);
        combo->setEditable(true);
        memo = new QPlainTextEdit(this);
        for (QWidget *w : { static_cast<QWidget *>(edit), static_cast<QWidget *>(combo),
                 static_cast<QWidget *>(memo) })
            layout->addWidget(w);
    }
    // The from and to columns of enterMovesOn are indexes into this list, so its order has to stay
    // the tab order.
    QList<QWidget *> controls() const { return { edit, combo, memo }; }

    QLineEdit *edit;
    QComboBox *combo;
    QPlainTextEdit *memo;
};

// Focus reaches a control only in an active window, so the tests wait here first. The result is
// false if activation does not come in time.
bool showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

// Reads the Active colour group explicitly, so the answer does not depend on whether the window is
// active at that moment.
QColor base(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Base);
}

} // namespace

class TstTTBas : public QObject
{
    Q_OBJECT

private slots:
    void enterMovesOn_data();
    void enterMovesOn();
    void colourOnFocus_data();
    void colourOnFocus();
    void colourKeepsTheControlsOwnStyle();
    void inputMethodForDirectChildrenOnly();
};

void TstTTBas::enterMovesOn_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");

    QTest::newRow("Return to the next") << 0 << int(Qt::Key_Return) << 1;
    QTest::newRow("keypad Enter to the next") << 1 << int(Qt::Key_Enter) << 2;
    // The window sees the key before the memo could take it as a line break.
    QTest::newRow("last control wraps to the first") << 2 << int(Qt::Key_Return) << 0;
    QTest::newRow("other keys stay") << 0 << int(Qt::Key_A) << 0;
}

void TstTTBas::enterMovesOn()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);

    Window w;
    QVERIFY(showActive(w));
    QWidget *start = w.controls().at(from);
    start->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), start);
    // The key goes to the widget that really holds the focus, as a user's key press would, and not
    // simply to the start control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QWidget *focus = QApplication::focusWidget();
    // an editable combo box hands the focus to its line edit
    while (focus && !w.controls().contains(focus))
        focus = focus->parentWidget();
    QCOMPARE(focus, w.controls().at(to));
    // Had the memo received Return as well, it would hold a line break even though the focus moved
    // correctly.
    QVERIFY(!w.memo->toPlainText().contains(u'\n'));
}

void TstTTBas::colourOnFocus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("coloured");

    QTest::newRow("edit") << u"edit"_s << true;
    QTest::newRow("combo box") << u"combo"_s << true;
    QTest::newRow("date-time editor") << u"datetime"_s << true;
    QTest::newRow("button keeps its colour") << u"button"_s << false;
    QTest::newRow("memo keeps its colour") << u"memo"_s << false;
}

void TstTTBas::colourOnFocus()
{
    QFETCH(QString, kind);
    QFETCH(bool, coloured);

    // A dark desktop theme: leaving gives the theme's window colour, not white.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    // An unusual colour, so that a fixed white put back on leaving would not pass for the theme's
    // own colour.
    dark.setColor(QPalette::Base, QColor(30, 30, 40));
    QApplication::setPalette(dark);

    TTBas w;
    auto *layout = new QVBoxLayout(&w);
    QWidget *control = nullptr;
    if (kind == u"edit")
        control = new QLineEdit(&w);
    else if (kind == u"combo")
        control = new QComboBox(&w);
    else if (kind == u"datetime")
        control = new QDateTimeEdit(&w);
    else if (kind == u"button")
        control = new QPushButton(u"确定"_s, &w);
    else
        control = new QPlainTextEdit(&w);
    // Gives each kind the same focus policy, so that a platform default cannot keep a button or
    // combo box from taking the focus.
    control->setFocusPolicy(Qt::StrongFocus);
    auto *other = new QLineEdit(&w);
    layout->addWidget(control);
    layout->addWidget(other);
    w.UseBaseClassColors(control);
    QVERIFY(showActive(w));
    // Serves as the expected value only for the button and the memo. The coloured kinds are
    // compared with clAqua and the theme colour instead, because activation may already have
    // focused the first control.
    const QColor original = base(control);

    control->setFocus();
    // In a composite control, such as the date-time editor, an inner widget may hold the focus in
    // its place.
    QTRY_VERIFY(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(base(control), coloured ? clAqua : original);
    QCOMPARE(base(other) == clAqua, false); // only the pointed control takes it

    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(base(control), coloured ? QColor(30, 30, 40) : original);
    QApplication::setPalette(before);
}

void TstTTBas::colourKeepsTheControlsOwnStyle()
{
    TTBas w;
    auto *layout = new QVBoxLayout(&w);
    auto *edit = new QLineEdit(&w);
    edit->setStyleSheet(u"QLineEdit { color: red; }"_s);
    auto *other = new QLineEdit(&w);
    layout->addWidget(edit);
    layout->addWidget(other);
    w.UseBaseClassColors(edit);
    QVERIFY(showActive(w));

    // Two rounds are needed: a rule appended at each focus change would show up as a second
    // background-color, while the count below must stay 1.
    for (int round = 0; round < 2; ++round) {
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
    }
    QVERIFY(edit->styleSheet().startsWith(u"QLineEdit { color: red; }"_s));
    QCOMPARE(edit->styleSheet().count(u"background-color"_s), 1);
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::red));
}

void TstTTBas::inputMethodForDirectChildrenOnly()
{
    globals().gstrImeName = u"中文(简体) - 搜狗拼音输入法"_s;
    TTBas w;
    auto *chinese = new QLineEdit(&w);
    SetImeMode(chinese, imChinese);
    // The hint is set against the Chinese mode on purpose, so that its removal on showing can be
    // seen.
    chinese->setInputMethodHints(Qt::ImhPreferLatin);
    auto *latin = new QLineEdit(&w);
    latin->setInputMethodHints(Qt::ImhPreferLatin);
    auto *panel = new QFrame(&w);
    // Its parent is the panel, so it is a grandchild of the window and is passed over on showing
    // although it is marked imChinese.
    auto *nested = new QLineEdit(panel);
    SetImeMode(nested, imChinese);
    nested->setInputMethodHints(Qt::ImhPreferLatin);
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(chinese);
    layout->addWidget(latin);
    layout->addWidget(panel);
    QVERIFY(showActive(w));

    QCOMPARE(chinese->property("imeName").toString(), globals().gstrImeName);
    QVERIFY(!(chinese->inputMethodHints() & Qt::ImhPreferLatin));
    // This edit was never given an input mode, so neither its property nor its hint may change.
    QVERIFY(!latin->property("imeName").isValid());
    QVERIFY(latin->inputMethodHints() & Qt::ImhPreferLatin);
    QVERIFY(!nested->property("imeName").isValid());
    QVERIFY(nested->inputMethodHints() & Qt::ImhPreferLatin);

    // Derived windows do their panels themselves.
    TTBas::InitEdtCtlIme(panel, imChinese, globals().gstrImeName);
    QCOMPARE(nested->property("imeName").toString(), globals().gstrImeName);
    QVERIFY(!(nested->inputMethodHints() & Qt::ImhPreferLatin));
}

QTEST_MAIN(TstTTBas)
#include "tst_ttbas.moc"
