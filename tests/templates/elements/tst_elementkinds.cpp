#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"

#include <QList>
#include <QPair>
#include <QTest>

using namespace kvx;

namespace {

using Columns = QList<QPair<QString, QVariant>>;

Columns columnsOf(const TMyElement &e)
{
    Columns out;
    e.writeBillColumns([&out](const QString &column, const QVariant &value) {
        out.append({ column, value });
    });
    return out;
}

// A value each kind that keeps a column can show, other than what a new element shows.
QString sampleOf(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Edit:
    case ElementKind::ComboBox:
        return QStringLiteral("张三");
    case ElementKind::CheckBox:
        return QStringLiteral("1");
    case ElementKind::DatePicker:
        return QStringLiteral("2024-03-05");
    case ElementKind::NumCode:
        return QStringLiteral("100080");
    default:
        return QString();
    }
}

} // namespace

// Every kind comes out of the one kind table whole: the template files find it by
// its class name, and a saved bill shows again what it wrote.
class TestElementKinds : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        for (int k = 0; k < ElementKindCount; ++k)
            QTest::newRow(qPrintable(TMyElement::className(ElementKind(k)))) << k;
    }
    void kinds()
    {
        QFETCH(int, kind);
        const auto k = ElementKind(kind);
        const QString name = TMyElement::className(k);
        QCOMPARE(TMyElement::kindFromClassName(name), std::optional<ElementKind>(k));
        SurfaceModel s;
        TMyElement *e = s.createElement(name, QPoint(5, 6));
        QVERIFY(e);
        QCOMPARE(e->kind(), k);
        QCOMPARE(e->bounds(), QRect(QPoint(5, 6), TMyElement::creationSize(k)));
        QVERIFY(e->name().startsWith(TMyElement::namePrefix(k)));

        // What a save writes for the element, read back into a new bill, is what the
        // next save writes again.
        if (!e->writesBillColumn())
            return;
        const QString sample = sampleOf(k);
        QVERIFY2(!sample.isEmpty(), "a kind that keeps a column needs a sample value here");
        e->setValueText(sample);
        const Columns written = columnsOf(*e);
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first().first, e->compCaption());

        SurfaceModel other;
        TMyElement *back = other.createElement(k);
        QVERIFY(columnsOf(*back) != written);
        back->readBillColumn(written.first().second.toString());
        QCOMPARE(columnsOf(*back), written);
    }
};

QTEST_MAIN(TestElementKinds)
#include "tst_elementkinds.moc"
