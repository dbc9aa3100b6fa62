/*
 * Checks that a scan's registration, a scale and an offset in millimetres for each axis, survives
 * the template file, and that a file without one gains nothing. Bytes are parsed into
 * TemplateSections, read into a SurfaceModel, turned back into sections and serialized; the first
 * two tests go all the way round, while damagedValues stops after the read. Bytes are compared
 * where the text itself must stay, and numbers with a tolerance where they pass through text. For
 * a slot with a _data partner, Qt Test calls the partner first and then runs the slot once per
 * row.
 */
#include "templates/elements/surfacemodel.h"
#include "templates/file/templatefile.h"
#include "templates/file/templatesections.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QtTest>

using namespace kvx;

// The registered scan is kept in Panel keys of its own, written only when the picture
// is registered: a template without registration keeps its file as it was.
class TstRegisteredBackgroundFile : public QObject
{
    Q_OBJECT
private slots:
    void oldFileWritesAgainUnchanged();
    void registrationRoundTrip_data();
    void registrationRoundTrip();
    void damagedValues_data();
    void damagedValues();
};

namespace {

const QStringList kNewKeys { QStringLiteral("BackImgScaleX"), QStringLiteral("BackImgScaleY"),
    QStringLiteral("BackImgLeftMm"), QStringLiteral("BackImgTopMm") };

// A fixture that can't be opened gives empty bytes, which the callers catch through isEmpty or
// through a read that fails.
QByteArray fixtureBytes()
{
    QFile f(test::fixture(u"templates/cheque.mf"_qs));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstRegisteredBackgroundFile::oldFileWritesAgainUnchanged()
{
    const QByteArray original = fixtureBytes();
    QVERIFY(!original.isEmpty());
    SurfaceModel s;
    QVERIFY(TemplateFile::read(s, TemplateSections::parse(original)).ok());
    QVERIFY(!s.backgroundJpeg().isEmpty());
    // Missing keys read as the default registration, and for that state the writer must leave all
    // four keys out.
    QVERIFY(s.backgroundRegistration().isDefault());
    const QByteArray written = TemplateFile::toSections(s).serialize();
    for (const QString &key : kNewKeys)
        QVERIFY2(!written.contains(key.toLatin1()), qPrintable(key));

    // Read and written again, the bytes stay.
    SurfaceModel again;
    QVERIFY(TemplateFile::read(again, TemplateSections::parse(written)).ok());
    QCOMPARE(TemplateFile::toSections(again).serialize(), written);
}

void TstRegisteredBackgroundFile::registrationRoundTrip_data()
{
    QTest::addColumn<BackgroundRegistration>("registration");
    QTest::newRow("200 dpi scan, shifted") << BackgroundRegistration { 0.48, 0.48, 2.5, -4 };
    // Unequal axes show up a swap of X and Y, and the long fractions show up digits lost in the
    // text.
    QTest::newRow("per axis, odd digits")
        << BackgroundRegistration { 1.0234567891, 0.97531, -0.125, 13.3333333333 };
    // Scales of 1 and a left offset of 0 equal the defaults, but one moved axis is enough for all
    // four keys to be written.
    QTest::newRow("only moved") << BackgroundRegistration { 1, 1, 0, 7.5 };
}

void TstRegisteredBackgroundFile::registrationRoundTrip()
{
    QFETCH(BackgroundRegistration, registration);
    SurfaceModel s;
    QVERIFY(TemplateFile::read(s, TemplateSections::parse(fixtureBytes())).ok());
    // This baseline has to be taken before the registration is set, because the loop below holds
    // the older keys against it.
    const TemplateSections plain = TemplateFile::toSections(s);
    s.setBackgroundRegistration(registration);
    const TemplateSections file = TemplateFile::toSections(s);
    for (const QString &key : kNewKeys)
        QVERIFY2(file.hasKey(u"Panel"_qs, key), qPrintable(key));
    // The older keys keep their values: an older reader sees the template it knew.
    for (const auto &[key, value] : plain.section(u"Panel"_qs)->values)
        QCOMPARE(file.raw(u"Panel"_qs, key), value);

    const QByteArray bytes = file.serialize();
    SurfaceModel back;
    const Result<TemplateReadReport> r = TemplateFile::read(back, TemplateSections::parse(bytes));
    QVERIFY(r.ok());
    QVERIFY(r->problems.isEmpty());
    const BackgroundRegistration got = back.backgroundRegistration();
    // qFuzzyCompare is relative, to about one part in 10^12, which suits scales near 1. An offset
    // can be 0, where a relative test leaves no room for error, so the offsets get an absolute
    // limit of 1e-8 mm.
    QVERIFY(qFuzzyCompare(got.scaleX, registration.scaleX));
    QVERIFY(qFuzzyCompare(got.scaleY, registration.scaleY));
    QVERIFY(qAbs(got.leftMm - registration.leftMm) < 1e-8);
    QVERIFY(qAbs(got.topMm - registration.topMm) < 1e-8);
    QCOMPARE(TemplateFile::toSections(back).serialize(), bytes);
}

void TstRegisteredBackgroundFile::damagedValues_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("problem"); // empty: read without a note
    QTest::addColumn<BackgroundRegistration>("expected");
    QTest::newRow("none") << QByteArray() << QString() << BackgroundRegistration {};
    QTest::newRow("only a scale") << QByteArray("BackImgScaleY=0.5\r\n") << QString()
                                  << BackgroundRegistration { 1, 0.5, 0, 0 };
    // One bad key drops the whole registration: BackImgScaleX=0.5 is valid by itself, yet the
    // expected result is the default and not a half scale without offset.
    QTest::newRow("not a number") << QByteArray("BackImgScaleX=0.5\r\nBackImgLeftMm=abc\r\n")
                                  << u"BackImgLeftMm: not a number"_qs << BackgroundRegistration {};
    QTest::newRow("scale out of range") << QByteArray("BackImgScaleX=9\r\nBackImgLeftMm=3\r\n")
                                        << u"scale out of range"_qs << BackgroundRegistration {};
    QTest::newRow("zero scale") << QByteArray("BackImgScaleX=0\r\n") << u"scale out of range"_qs
                                << BackgroundRegistration {};
}

void TstRegisteredBackgroundFile::damagedValues()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, problem);
    QFETCH(BackgroundRegistration, expected);
    SurfaceModel s;
    // No row expects these values, so a read that kept the old registration would fail, even in
    // the row that has no keys at all.
    s.setBackgroundRegistration({ 2, 2, 1, 1 }); // a template read before
    const Result<TemplateReadReport> r = TemplateFile::read(
        s, TemplateSections::parse("[Panel]\r\nModelName=x\r\nMLeft=3\r\n" + keys + "\r\n"));
    QVERIFY(r.ok());
    if (problem.isEmpty())
        QVERIFY(r->problems.isEmpty());
    else
        QVERIFY2(r->problems.join(u'\n').contains(problem), qPrintable(r->problems.join(u'\n')));
    QVERIFY(s.backgroundRegistration() == expected);
    // Damage in the registration must not cost the other Panel values: MLeft is still read.
    QCOMPARE(s.mLeft(), 3);
}

QTEST_GUILESS_MAIN(TstRegisteredBackgroundFile)
#include "tst_registeredbackgroundfile.moc"
