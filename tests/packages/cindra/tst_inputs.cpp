/*
 * Checks the package's coloured inputs: their look when created, the colour change as focus comes
 * and goes, their data field, and how the base form TTBas treats them. addKinds supplies one
 * factory for each input kind, so the look and focus tests run the same steps on them all. The
 * focus tests need a shown, active window, because focus events reach a control only there.
 * Colours are read from the palette, not from rendered pixels.
 */
#include <Cindra/foundation.h>
#include <Cindra/inputs.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace cindra;
using namespace Qt::StringLiterals;

namespace {

const QColor LightBlue(223, 238, 255);

using Factory = std::function<QWidget *(QWidget *)>;

// Base is the palette role that text inputs fill their background with, so this is the colour a
// user sees behind the text.
QColor background(const QWidget *w)
{
    return w->palette().color(QPalette::Base);
}

// Reads the application's palette for this widget class, not the widget's own, so a colour the
// control has set on itself cannot change the expected value.
QColor highlightText(const QWidget *w)
{
    return QApplication::palette(w).color(QPalette::Active, QPalette::HighlightedText);
}

// Counts the focus events a host's own handler sees.
class FocusCounter : public QObject
{
public:
    int in = 0;
    int out = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            ++in;
        else if (event->type() == QEvent::FocusOut)
            ++out;
        // False passes the event on. Returning true would swallow it, and the control would not
        // take part in the focus change being tested.
        return false;
    }
};

// A shown window holding the control under test and a plain button to move to.
struct Window
{
    explicit Window(const Factory &make)
    {
        auto *layout = new QVBoxLayout(&window);
        control = make(&window);
        other = new QPushButton(u"other"_s, &window);
        layout->addWidget(control);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
    }
    // Activation is asynchronous, so tests wait for it here before they move the focus.
    bool ready() { return QTest::qWaitForWindowActive(&window); }

    QWidget window;
    QWidget *control = nullptr;
    QPushButton *other = nullptr;
};

} // namespace

// Lets a Factory be stored in a test data column and fetched again with QFETCH.
Q_DECLARE_METATYPE(Factory)

void addKinds();

class TstInputs : public QObject
{
    Q_OBJECT

private slots:
    void createdLook_data() { addKinds(); }
    void createdLook();
    void colourOnFocusAndExit_data() { addKinds(); }
    void colourOnFocusAndExit();
    void tabbingLeavesOneLightBlue();
    void dataFieldOfBoundKinds();
    void baseFormColoursThem();
    void baseFormGivesThemTheInputMethod();
    void runnerStaysHidden();
};

// Every input kind of the package.
void addKinds()
{
    QTest::addColumn<Factory>("make");
    QTest::newRow("TColorEdt") << Factory([](QWidget *p) { return new TColorEdt(p); });
    QTest::newRow("TColorDBEdt") << Factory([](QWidget *p) { return new TColorDBEdt(p); });
    QTest::newRow("TColorCmB") << Factory([](QWidget *p) { return new TColorCmB(p); });
    QTest::newRow("TColorCmB editable") << Factory([](QWidget *p) {
        auto *c = new TColorCmB(p);
        c->setEditable(true);
        return c;
    });
    QTest::newRow("TColorDBCmB") << Factory([](QWidget *p) { return new TColorDBCmB(p); });
}

void TstInputs::createdLook()
{
    // Made without a parent, so the unique_ptr is the sole owner. The control is not shown, which
    // means that size, font and colour must come from its constructor.
    QFETCH(Factory, make);
    std::unique_ptr<QWidget> control(make(nullptr));
    QCOMPARE(control->size(), QSize(140, 21));
    QCOMPARE(control->font().family(), u"宋体"_s);
    QCOMPARE(control->font().pointSize(), 10);
    QCOMPARE(background(control.get()), highlightText(control.get()));
}

void TstInputs::colourOnFocusAndExit()
{
    QFETCH(Factory, make);
    Window w(make);
    QVERIFY(w.ready());
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    QCOMPARE(background(w.control), highlightText(w.control));
    // Installed only after the focus has settled on the other button, so the counts start from a
    // known state: one move in gives in = 1, one move out gives out = 1. They also show that the
    // control's own handling leaves the events to the host.
    FocusCounter host;
    w.control->installEventFilter(&host);

    w.control->setFocus();
    QTRY_VERIFY(w.control->hasFocus());
    QCOMPARE(background(w.control), LightBlue);
    QCOMPARE(host.in, 1);

    w.other->setFocus();
    QTRY_VERIFY(!w.control->hasFocus());
    QCOMPARE(background(w.control), highlightText(w.control));
    QCOMPARE(host.out, 1);

    // Disabled while focused: the focus moves on and the control is left.
    w.control->setFocus();
    QTRY_COMPARE(background(w.control), LightBlue);
    w.control->setEnabled(false);
    QTRY_VERIFY(!w.control->hasFocus());
    QCOMPARE(background(w.control), highlightText(w.control));
}

void TstInputs::tabbingLeavesOneLightBlue()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QList<TColorEdt *> edits;
    for (int i = 0; i < 3; ++i) {
        edits << new TColorEdt(&window);
        layout->addWidget(edits.last());
    }
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edits.first()->setFocus();
    // Four checks over three edits, with a Tab after each: the light blue visits edits 0, 1, 2 and
    // then 0 again, so the wrap from last to first is covered too.
    for (int step = 0; step < 4; ++step) {
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        int blue = 0;
        for (TColorEdt *e : edits)
            blue += background(e) == LightBlue ? 1 : 0;
        QCOMPARE(blue, 1);
        QCOMPARE(background(static_cast<QWidget *>(QApplication::focusWidget())), LightBlue);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

void TstInputs::dataFieldOfBoundKinds()
{
    TColorDBEdt edit(u"编码"_s, nullptr);
    TColorDBCmB combo(u"类别"_s, nullptr);
    QCOMPARE(DataField(&edit), u"编码"_s);
    QCOMPARE(combo.property("DataField").toString(), u"类别"_s);
    // setProperty returns true only for a property the class declares. An undeclared name would be
    // stored as a dynamic property and return false, so this also proves that DataField is
    // declared.
    QVERIFY(combo.setProperty("DataField", u"名称"_s));
    QCOMPARE(DataField(&combo), u"名称"_s);
    // GetErrFou finds the bound colour controls
    TTBas window;
    auto *bound = new TColorDBEdt(u"名称"_s, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(GetErrFouIn(&window, u"名称"_s, 1), 1);
    QCOMPARE(QApplication::focusWidget(), bound);
}

void TstInputs::baseFormColoursThem()
{
    const QColor red(200, 0, 0);
    for (QWidget *control : std::initializer_list<QWidget *> {
             new TColorEdt, new TColorDBEdt, new TColorCmB, new TColorDBCmB }) {
        // Takes over the parentless control, which is deleted at the end of each pass.
        std::unique_ptr<QWidget> owner(control);
        TTBas::SetFocusColor(control, red);
        QCOMPARE(background(control), red);
        TTBas::SetExitColor(control, TTBas::clWindow(control));
        QCOMPARE(background(control), TTBas::clWindow(control));
    }
    // The base form's own extra edit of this package: zero width, named for hosts.
    TTBas window;
    auto *park = window.findChild<QLineEdit *>(u"EdtSetFoust"_s);
    QVERIFY(park);
    QCOMPARE(park->width(), 0);
}

void TstInputs::baseFormGivesThemTheInputMethod()
{
    TTBas window;
    auto *edit = new TColorEdt(&window);
    auto *bound = new TColorDBEdt(&window);
    auto *other = new TColorEdt(&window);
    // Only edit and bound are given a mode. InitEdtCtlIme must pass the input method name to those
    // two, while other, left alone, must not get the property at all.
    SetImeMode(edit, imChinese);
    SetImeMode(bound, imChinese);
    TTBas::InitEdtCtlIme(&window, imChinese, u"拼音"_s);
    QCOMPARE(edit->property("imeName").toString(), u"拼音"_s);
    QCOMPARE(bound->property("imeName").toString(), u"拼音"_s);
    QVERIFY(!other->property("imeName").isValid());
}

void TstInputs::runnerStaysHidden()
{
    QWidget window;
    auto *runner = new TCommFun(&window);
    window.show();
    // Qt would normally show a child together with its window, and here it is also asked for
    // directly. The runner must stay hidden in both cases.
    runner->show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!runner->isVisible());
}

QTEST_MAIN(TstInputs)
#include "tst_inputs.moc"
