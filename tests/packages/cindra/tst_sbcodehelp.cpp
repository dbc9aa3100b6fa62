/*
 * Clicks TSBCodeHelp buttons and checks the condition they build from the typed code, the call
 * they make to the help, and where the chosen value ends up. Most tests put FakeHelp in place of
 * the help window; it records the call and answers at once. The last test uses the real window, so
 * it depends on the fakes before it having removed themselves. The database file is created once
 * in initTestCase and shared, because the button hands the package's connection to the help.
 */
#include "tests/packages/cindra/cindrafixture.h"

#include <Cindra/foundation/thelpbas.h>
#include <Cindra/foundation/tqeybas.h>
#include <Cindra/inputs.h>

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace cindra;
using namespace Qt::StringLiterals;

namespace {

// An edit class of the host's own: its text is no typed code.
class OtherEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
};

enum class EditKind { Plain, Colour, Other, Bound, None };

// Stands in for the help window: keeps what it was asked and answers with result.
struct FakeHelp
{
    // The caller is static, so this replaces the help for every button until the destructor runs.
    // The lambda keeps a pointer to this object, so a FakeHelp must stay where it was built and
    // outlive the clicks it answers.
    FakeHelp()
    {
        TSBCodeHelp::SetHelpCaller(
            [this](const THelpWhere &where, int fieldIndex, const QString &, const QString &,
                const QString &section, const QString &code, const QString &emptyStart,
                QPointer<TTQeyBas> *, const QMetaObject *clsQuery, const QSqlDatabase &connection,
                QStringList &out, int highIndex, int helpNumber, QString *) {
                ++calls;
                asked = where;
                // The parameters hide members of the same name; without this-> these lines would
                // assign a parameter to itself.
                this->fieldIndex = fieldIndex;
                this->section = section;
                this->code = code;
                this->emptyStart = emptyStart;
                this->highIndex = highIndex;
                this->helpNumber = helpNumber;
                queryClass = clsQuery;
                connectionName = connection.connectionName();
                // The answer travels in out, and true is returned even for a cancel. The button
                // has to recognise a cancel by the -1 in the first slot.
                out = result;
                return true;
            });
    }
    // Takes the lambda out again. Left in place, it would write through a dangling pointer at the
    // next click, and the real help window would not open.
    ~FakeHelp() { TSBCodeHelp::SetHelpCaller({}); }

    QStringList result { u"-1"_s };
    int calls = 0;
    THelpWhere asked;
    int fieldIndex = -1;
    QString section;
    QString code;
    // Starts with a value the button does not pass, so finding it empty later proves that the
    // button handed over an empty string.
    QString emptyStart = u"unset"_s;
    int highIndex = 0;
    int helpNumber = 0;
    const QMetaObject *queryClass = nullptr;
    QString connectionName;
};

} // namespace

Q_DECLARE_METATYPE(EditKind)

class TstSBCodeHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startingCondition_data();
    void startingCondition();
    void writesTheChosenValue_data();
    void writesTheChosenValue();
    void cancelLeavesTheEdit();
    void failuresShowOneMessage_data();
    void failuresShowOneMessage();
    void opensTheHelpWindowAndFillsThePair();

private:
    // The package's connection the button hands to the help.
    cindra::test::PackageFile m_file;
};

// QTest calls this first. The open connection is needed even with FakeHelp, since
// startingCondition compares the name of the connection it receives.
void TstSBCodeHelp::initTestCase()
{
    QString why;
    QVERIFY2(m_file.create(u"vormuck"_s, u"vormuck"_s, &why), qPrintable(why));
    QVERIFY(DMMain().adoConnMain().isOpen());
}

void TstSBCodeHelp::startingCondition_data()
{
    QTest::addColumn<EditKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("params");

    // The 1=1 is always true and lets further conditions be added as " and ..." whether or not
    // there are others. The texts are compared exactly, so the spaces count.
    const QString start = u" where 1=1 "_s;
    QTest::newRow("nothing typed") << EditKind::Plain << u"  "_s << u" and 类别='工作'"_s
                                   << start + u" and 类别='工作'"_s << QVariantList();
    // The code is trimmed and becomes a prefix pattern: " 01 " gives the parameter 01%. It travels
    // as a value beside the text, which holds only a question mark.
    QTest::newRow("plain edit") << EditKind::Plain << u" 01 "_s << QString()
                                << start + u" and \"编码\" like ?"_s << QVariantList { u"01%"_s };
    QTest::newRow("colour edit and where")
        << EditKind::Colour << u"A"_s << u" and 类别='家庭'"_s
        << start + u" and \"编码\" like ? and 类别='家庭'"_s << QVariantList { u"A%"_s };
    // Deriving from QLineEdit is not enough: the typed 01 is ignored and the condition stays at
    // its start.
    QTest::newRow("other edit class")
        << EditKind::Other << u"01"_s << QString() << start << QVariantList();
    QTest::newRow("bound edit, two spaces")
        << EditKind::Bound << u"7"_s << QString() << start + u" and  \"编码\" like ?"_s
        << QVariantList { u"7%"_s };
    QTest::newRow("quote in the code stays a value")
        << EditKind::Plain << u"o'k"_s << QString() << start + u" and \"编码\" like ?"_s
        << QVariantList { u"o'k%"_s };
}

void TstSBCodeHelp::startingCondition()
{
    QFETCH(EditKind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, where);
    QFETCH(QString, text);
    QFETCH(QVariantList, params);

    cindra::test::Recorded recorded;
    FakeHelp help;
    QWidget window;
    TSBCodeHelp button(&window);
    button.FieldName = u"编码"_s;
    button.Where = where;
    button.ViewName = u"TNote"_s;
    button.intNum = 3;
    button.intFieldNum = 2;
    QLineEdit *edit = nullptr;
    switch (kind) {
    case EditKind::Plain:
        edit = new QLineEdit(&window);
        break;
    case EditKind::Colour:
        edit = new TColorEdt(&window);
        break;
    case EditKind::Other:
        edit = new OtherEdit(&window);
        break;
    case EditKind::Bound: {
        auto *bound = new TColorDBEdt(&window);
        button.setControlDBEdt(bound);
        // Selects the bound edit over the plain one. Both are set below, so the text "ignored"
        // would show up in the parameter if the wrong edit were read.
        button.IsNewEdt = true;
        // the plain edit is not the one in use
        auto *unused = new QLineEdit(u"ignored"_s, &window);
        button.setControlEdt(unused);
        edit = bound;
        break;
    }
    case EditKind::None:
        break;
    }
    // The bound case has already given the button its plain edit, and this call would overwrite
    // it.
    if (kind != EditKind::Bound)
        button.setControlEdt(edit);
    edit->setText(typed);

    button.click();
    QCOMPARE(help.calls, 1);
    QCOMPARE(help.asked.text, text);
    QCOMPARE(help.asked.params, params);
    QCOMPARE(button.strHelpWhere, help.asked);
    // the rest of the call as the button's properties give it
    QCOMPARE(help.code, typed);
    QCOMPARE(help.section, u"TNote"_s);
    QCOMPARE(help.fieldIndex, 2);
    QCOMPARE(help.helpNumber, 3);
    QCOMPARE(help.highIndex, 50);
    QCOMPARE(help.emptyStart, QString());
    QCOMPARE(help.queryClass, &TTQeyBas::staticMetaObject);
    QCOMPARE(help.connectionName, TDMMain::connectionName());
    QVERIFY(recorded.boxes.shown.isEmpty());
}

void TstSBCodeHelp::writesTheChosenValue_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("selectIndex");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first slot") << false << true << 0 << u"002"_s;
    QTest::newRow("second slot") << false << true << 1 << u"名称二"_s;
    QTest::newRow("bound edit") << true << true << 0 << u"002"_s;
    // Disabling stops the user from typing, not the button from writing: the value must arrive,
    // but the focus must not follow.
    QTest::newRow("disabled edit still receives") << false << false << 1 << u"名称二"_s;
    QTest::newRow("disabled bound edit") << true << false << 0 << u"002"_s;
}

void TstSBCodeHelp::writesTheChosenValue()
{
    QFETCH(bool, bound);
    QFETCH(bool, enabled);
    QFETCH(int, selectIndex);
    QFETCH(QString, expected);

    cindra::test::Recorded recorded;
    FakeHelp help;
    help.result = { u"002"_s, u"名称二"_s };
    QWidget window;
    auto *other = new QLineEdit(&window);
    QLineEdit *edit = bound ? static_cast<QLineEdit *>(new TColorDBEdt(&window))
                            : static_cast<QLineEdit *>(new TColorEdt(&window));
    auto *button = new TSBCodeHelp(&window);
    button->FieldName = u"编码"_s;
    button->SelectIndex = selectIndex;
    if (bound) {
        button->IsNewEdt = true;
        button->setControlDBEdt(static_cast<TColorDBEdt *>(edit));
    } else {
        button->setControlEdt(edit);
    }
    edit->setText(u"0"_s);
    edit->setEnabled(enabled);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Puts the focus elsewhere first, so that finding it on the edit after the click can only be
    // the button's doing.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    // the host's own click handler runs after the help has written the value
    QString seenByHost;
    // Copies the text at the moment the host's handler runs. Checking the edit after the click
    // alone would not show that the value was written before the handler.
    QObject::connect(button, &QToolButton::clicked, [&] { seenByHost = edit->text(); });
    button->click();
    QCOMPARE(edit->text(), expected);
    QCOMPARE(seenByHost, expected);
    QTRY_COMPARE(edit->hasFocus(), enabled);
    QVERIFY(recorded.boxes.shown.isEmpty());
}

void TstSBCodeHelp::cancelLeavesTheEdit()
{
    cindra::test::Recorded recorded;
    FakeHelp help;
    // The -1 in the first slot marks a cancel. The x beside it is there to show that the remaining
    // slots are not written either.
    help.result = { u"-1"_s, u"x"_s };
    TColorEdt edit;
    edit.setText(u"01"_s);
    TSBCodeHelp button;
    button.FieldName = u"编码"_s;
    button.setControlEdt(&edit);
    button.click();
    QCOMPARE(help.calls, 1);
    QCOMPARE(edit.text(), u"01"_s);
    QVERIFY(recorded.boxes.shown.isEmpty());
}

void TstSBCodeHelp::failuresShowOneMessage_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<bool>("withEdit");
    QTest::addColumn<int>("selectIndex");
    QTest::addColumn<bool>("asksHelp");

    QTest::newRow("empty field name") << QString() << true << 0 << false;
    QTest::newRow("no edit") << u"编码"_s << false << 0 << false;
    // The first two cases are refused before the help is called. This one can only fail
    // afterwards: slot 60 lies beyond the one-entry answer and also above the high index of 50
    // that the button passes.
    QTest::newRow("slot beyond the result") << u"编码"_s << true << 60 << true;
}

void TstSBCodeHelp::failuresShowOneMessage()
{
    QFETCH(QString, fieldName);
    QFETCH(bool, withEdit);
    QFETCH(int, selectIndex);
    QFETCH(bool, asksHelp);

    cindra::test::Recorded recorded;
    FakeHelp help;
    help.result = { u"002"_s };
    TColorEdt edit;
    edit.setText(u"0"_s);
    TSBCodeHelp button;
    button.FieldName = fieldName;
    button.SelectIndex = selectIndex;
    if (withEdit)
        button.setControlEdt(&edit);
    button.click();
    QCOMPARE(help.calls, asksHelp ? 1 : 0);
    QCOMPARE(edit.text(), u"0"_s);
    const QList<kvx::RecordingMessages::Shown> expected { { QCoreApplication::applicationName(),
        u"控件属性设置不正确"_s, kvx::MessageIcon::None } };
    QCOMPARE(recorded.boxes.shown, expected);
}

void TstSBCodeHelp::opensTheHelpWindowAndFillsThePair()
{
    // The real help window over the package's file: the typed code narrows the rows,
    // the chosen row's code and name land in the pair of edits.
    cindra::test::PackageFile &file = m_file;
    // Row 5 of THelpCode holds the select for the help window, and the button's intNum of 5 picks
    // it.
    QVERIFY(file.exec({ u"create table \"THelpCode\" (\"编码编号\" integer primary key, "
                        "\"查询语句\" text)"_s,
        u"insert into \"THelpCode\" values (5, 'select \"编码\", \"名称\" from \"TNote\"')"_s,
        u"create table \"TNote\" (\"编码\" text primary key, \"名称\" text)"_s,
        u"insert into \"TNote\" values ('101', '甲'), ('102', '乙'), ('201', '丙')"_s }));
    cindra::test::Recorded recorded;
    QWidget window;
    auto *code = new TColorEdt(&window);
    auto *name = new TColorEdt(&window);
    auto *button = new TSBCodeHelp(&window);
    button->FieldName = u"编码"_s;
    button->intNum = 5;
    button->ViewName = u"TNote"_s;
    button->setControlEdt(code);
    QObject::connect(
        button, &QToolButton::clicked, [&] { name->setText(button->aryHelpResult.value(1)); });
    // Typed 10 becomes the pattern 10%, which matches 101 and 102 but not 201, hence the 2 rows
    // expected below.
    code->setText(u"10"_s);
    window.show();

    int rows = -1;
    // Has to be queued before the click, because click() does not return until the help window
    // closes. The timer fires in that window's event loop and makes the choice from inside. If no
    // window is found, rows stays -1 and the comparison fails.
    QTimer::singleShot(0, [&] {
        QPointer<TTHelpBas> help = THelpBas();
        if (!help)
            return;
        rows = help->DBGrdCode()->model()->rowCount();
        // Index 1 is the second row, 102 and 乙. Choosing it fills the code edit through the button
        // and the name edit through the handler connected above.
        help->DBGrdCode()->setCurrentIndex(help->DBGrdCode()->model()->index(1, 0));
        help->Choose();
    });
    button->click();
    QCOMPARE(rows, 2);
    QCOMPARE(code->text(), u"102"_s);
    QCOMPARE(name->text(), u"乙"_s);
    QVERIFY2(recorded.boxes.shown.isEmpty(), qPrintable(recorded.boxes.texts().join(u'\n')));
}

QTEST_MAIN(TstSBCodeHelp)
#include "tst_sbcodehelp.moc"
