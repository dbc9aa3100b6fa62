/*
 * Checks the property tables of the elements: which properties a kind has and in what order, how
 * values are set and read by name, and which values count as worth storing. The JSON fixtures act
 * as the reference for order and values; fixtureElements parses them, while fixturePropOrder scans
 * the same text for the key order that parsing loses. The data function joins both by element
 * name, and the test then sends the fixture values through an element built from the fixture's
 * class name. The remaining tests use fresh elements and fixed values.
 */
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace kvx;

class TestPropertyTable : public QObject
{
    Q_OBJECT
private slots:
    void ownPropertiesInStreamOrder_data();
    void ownPropertiesInStreamOrder();
    void inheritedComeFirst();
    void lookupIgnoresCase();
    void defaultSuppression_data();
    void defaultSuppression();
    void enumAcceptsNameOrOrdinal();
};

// Gives an empty array when the file cannot be opened or holds no "elements" array, so a caller
// has to check for that.
static QJsonArray fixtureElements(const QString &name)
{
    QFile f(test::fixture(QStringLiteral("templates/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll())
        .object()
        .value(QStringLiteral("elements"))
        .toArray();
}

// QJsonObject sorts its keys, so the order of "props" is read from the text itself.
static QHash<QString, QStringList> fixturePropOrder(const QString &name)
{
    QFile f(test::fixture(QStringLiteral("templates/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    QHash<QString, QStringList> out;
    // Matches only with exactly one blank after the colon. A key such as "Font.Name" does not
    // match, because the quote must stand directly before Name.
    static const QRegularExpression nameRe(QStringLiteral("\"Name\": \"([^\"]*)\""));
    // The multiline option lets ^ match at each line start, so the fixture must keep one key per
    // line; a second key on the same line would be missed.
    static const QRegularExpression keyRe(
        QStringLiteral("^\\s*\"([^\"]+)\":"), QRegularExpression::MultilineOption);
    qsizetype pos = 0;
    for (;;) {
        const QRegularExpressionMatch m = nameRe.match(text, pos);
        if (!m.hasMatch())
            break;
        // The search runs forward from the name, so "Name" has to come before "props" in each
        // element.
        const qsizetype start = text.indexOf(QStringLiteral("\"props\": {"), m.capturedEnd());
        // The first closing brace ends the block, so no property value may contain one, neither in
        // a string nor as a nested object.
        const qsizetype end = text.indexOf(u'}', start);
        if (start < 0 || end < 0)
            break;
        // 10 is the length of the searched text "props": { with its quotes, blank and brace, so
        // the block begins right after the brace.
        const QString block = text.mid(start + 10, end - start - 10);
        QStringList keys;
        auto it = keyRe.globalMatch(block);
        while (it.hasNext())
            keys << it.next().captured(1);
        out.insert(m.captured(1), keys);
        // Going on from the end of the block keeps a "Name" key inside it from being taken for the
        // next element.
        pos = end;
    }
    return out;
}

void TestPropertyTable::ownPropertiesInStreamOrder_data()
{
    QTest::addColumn<QJsonObject>("element");
    QTest::addColumn<QStringList>("order");
    for (const QString &file : { QStringLiteral("allkinds.json"), QStringLiteral("cheque.json") }) {
        const QJsonArray elements = fixtureElements(file);
        // A missing or unreadable fixture fails here instead of quietly adding no rows.
        QVERIFY(!elements.isEmpty());
        const QHash<QString, QStringList> orders = fixturePropOrder(file);
        for (const QJsonValue &v : elements) {
            const QJsonObject o = v.toObject();
            const QString name = o.value(QStringLiteral("Name")).toString();
            // The file is part of the row name, so elements with the same name in both fixtures
            // stay apart. A name the text scan did not find gets an empty order, which then fails
            // the comparison for a kind with own properties.
            QTest::newRow(qPrintable(file + u' ' + name)) << o << orders.value(name);
        }
    }
}

// The fixtures list the own properties of each kind in stream order, with the values
// a reader produces; running them through the setters in that order must give them back.
void TestPropertyTable::ownPropertiesInStreamOrder()
{
    QFETCH(QJsonObject, element);
    QFETCH(QStringList, order);
    SurfaceModel surface;
    TMyElement *e = surface.createElement(element.value(QStringLiteral("ClassName")).toString());
    QVERIFY(e);
    const QJsonObject props = element.value(QStringLiteral("props")).toObject();

    QStringList own;
    for (const PropertyDef &d : e->propertyTable())
        if (!d.isInherited())
            own << d.name;
    QCOMPARE(own, order);

    // The names were just taken from this table, so find cannot come back empty here.
    for (const QString &name : own) {
        const PropertyDef *d = e->propertyTable().find(name);
        if (d->type == PropType::Date)
            continue; // dates are compared by the date element's own tests
        QVERIFY2(d->set(*e, props.value(name).toVariant()).ok(), qPrintable(name));
    }
    // Values are read back only after all of them are set, so a setter that disturbs a property
    // set earlier is noticed.
    for (const QString &name : own) {
        const PropertyDef *d = e->propertyTable().find(name);
        if (d->type == PropType::Date)
            continue;
        const QVariant got = d->get(*e);
        // The raw JSON value goes through normalise first, so that it is compared in the form the
        // table uses and not in the type JSON happened to give.
        const QVariant want = d->normalise(props.value(name).toVariant());
        QVERIFY2(got == want,
            qPrintable(name + QStringLiteral(": ") + got.toString() + QStringLiteral(" != ")
                + want.toString()));
    }
}

void TestPropertyTable::inheritedComeFirst()
{
    SurfaceModel surface;
    // Counts through the kinds by number, so the enum values must run from 0 without gaps up to
    // ElementKindCount.
    for (int k = 0; k < ElementKindCount; ++k) {
        TMyElement *e = surface.createElement(static_cast<ElementKind>(k));
        QVERIFY(e);
        const PropertyTable &t = e->propertyTable();
        QCOMPARE(t.at(0).name, QStringLiteral("Left"));
        bool ownSeen = false;
        for (const PropertyDef &d : t) {
            // Once an own property has been seen, a later inherited one breaks the order and
            // fails.
            if (!d.isInherited())
                ownSeen = true;
            else
                QVERIFY2(!ownSeen, qPrintable(e->className() + u' ' + d.name));
        }
        // SaveTabOrder must be there for input kinds and absent for the others.
        QCOMPARE(
            t.find(QStringLiteral("SaveTabOrder")) != nullptr, TMyElement::isInputKind(e->kind()));
    }
}

void TestPropertyTable::lookupIgnoresCase()
{
    SurfaceModel surface;
    TMyElement *e = surface.createElement(ElementKind::Edit);
    // Dotted names are plain keys of the table, and the write reaches the element's font itself,
    // as the direct read below shows.
    QVERIFY(e->setValue(u"font.height", -16).ok());
    QCOMPARE(e->value(u"FONT.HEIGHT").toInt(), -16);
    QCOMPARE(e->font().height, -16);
    // An unknown name gives an invalid value on reading and an error on writing.
    QVERIFY(!e->value(u"NoSuchProperty").isValid());
    QVERIFY(!e->setValue(u"NoSuchProperty", 1).ok());
}

void TestPropertyTable::defaultSuppression_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("stored");
    // An own boolean is stored even when false, while an own empty string is left out, so the two
    // kinds of value follow different rules.
    QTest::newRow("own boolean false is written") << "TMyEdit"
                                                  << "OnlyNum" << QVariant(false) << true;
    QTest::newRow("own empty string is not") << "TMyEdit"
                                             << "CommitCtl" << QVariant(QString()) << false;
    QTest::newRow("own string is") << "TMyEdit"
                                   << "CommitCtl" << QVariant(QStringLiteral("a")) << true;
    QTest::newRow("own enum always") << "TMyCodeBar"
                                     << "CodePos" << QVariant(QStringLiteral("cpBottom")) << true;
    QTest::newRow("tag 0 is not") << "TMyEdit"
                                  << "Tag" << QVariant(0) << false;
    QTest::newRow("tag 9 is") << "TMyEdit"
                              << "Tag" << QVariant(9) << true;
    QTest::newRow("window colour is not") << "TMyEdit"
                                          << "Color" << QVariant(colors::clWindow) << false;
    QTest::newRow("pink is") << "TMyEdit"
                             << "Color" << QVariant(colors::FocusHighlight) << true;
    QTest::newRow("empty lines are not") << "TMyEdit"
                                         << "Lines.Strings" << QVariant(QStringList()) << false;
    // A position of 0 is stored although a Tag of 0 is not, so a zero alone does not decide.
    QTest::newRow("position always") << "TMyLine"
                                     << "Left" << QVariant(0) << true;
    QTest::newRow("flat edit is") << "TMyEdit"
                                  << "Ctl3D" << QVariant(false) << true;
    // The lower-case spelling must still be recognised as the default solid style.
    QTest::newRow("solid brush is not")
        << "TMyLine"
        << "Brush.Style" << QVariant(QStringLiteral("bssolid")) << false;
    QTest::newRow("clear brush is") << "TMyRect"
                                    << "Brush.Style" << QVariant(QStringLiteral("bsClear")) << true;
    QTest::newRow("tab order 0 is") << "TMyCheckBox"
                                    << "TabOrder" << QVariant(0) << true;
}

void TestPropertyTable::defaultSuppression()
{
    QFETCH(QString, className);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(bool, stored);
    SurfaceModel surface;
    TMyElement *e = surface.createElement(className);
    const PropertyDef *d = e->propertyTable().find(property);
    QVERIFY(d);
    // The question is put to the definition with the value passed in; nothing is set on the
    // element.
    QCOMPARE(d->isStored(value), stored);
}

void TestPropertyTable::enumAcceptsNameOrOrdinal()
{
    SurfaceModel surface;
    TMyElement *e = surface.createElement(ElementKind::Edit);
    // A name is taken in any letter case but reads back in the spelling of the table.
    QVERIFY(e->setValue(u"Layout", QStringLiteral("TLCENTER")).ok());
    QCOMPARE(e->value(u"Layout").toString(), QStringLiteral("tlCenter"));
    QVERIFY(e->setValue(u"Layout", 2).ok());
    QCOMPARE(e->value(u"Layout").toString(), QStringLiteral("tlBottom"));
    // A refused name leaves the earlier value in place.
    QVERIFY(!e->setValue(u"Layout", QStringLiteral("tlMiddle")).ok());
    QCOMPARE(e->value(u"Layout").toString(), QStringLiteral("tlBottom"));
    // Given as italic then bold, the set reads back as bold then italic: the order comes from the
    // table, not from the caller.
    QVERIFY(e->setValue(u"Font.Style",
                 QStringList { QStringLiteral("fsItalic"), QStringLiteral("fsBold") })
                .ok());
    QCOMPARE(e->value(u"Font.Style").toStringList(),
        (QStringList { QStringLiteral("fsBold"), QStringLiteral("fsItalic") }));
}

QTEST_GUILESS_MAIN(TestPropertyTable)
#include "tst_propertytable.moc"
