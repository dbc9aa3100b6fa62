/*
 * Carries values between the current record of a dataset and the input widgets that name one of
 * its fields. Loading runs from the dataset through show() into the widgets; storing runs through
 * read() and sameValue() back into the dataset, so a field is set only where the widget differs.
 * The two directions have to agree: what show() displays for a value must read back as an equal
 * one, or an untouched widget would count as a change.
 */
#include "tdedtfields_p.h"

#include <Dorvel/foundation/generallibwidgets.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>

namespace dorvel::fields {

namespace {

// A number held as text does not count here; sameValue() needs only one side to be numeric and
// then tries to convert the other.
bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

// A date and time at midnight prints as the date alone, so 2024-03-05 00:00:00 gives "2024-03-05",
// while 08:30 on that day keeps its time. Null gives an empty text.
QString textOf(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.30000000000000004 shows as 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// A cleared edit is stored as null, not as an empty string.
QVariant textValue(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// The container itself is not looked at, only its descendants; a null container gives an empty
// list.
QList<QWidget *> boundWidgets(const QWidget *container)
{
    QList<QWidget *> out;
    if (!container)
        return out;
    const auto all = container->findChildren<QWidget *>();
    for (QWidget *w : all)
        if (!DataField(w).isEmpty())
            out << w;
    return out;
}

QVariant read(const QWidget *widget)
{
    if (auto *e = qobject_cast<const QLineEdit *>(widget))
        return textValue(e->text());
    if (auto *c = qobject_cast<const QComboBox *>(widget))
        return textValue(c->currentText());
    if (auto *p = qobject_cast<const QPlainTextEdit *>(widget))
        return textValue(p->toPlainText());
    if (auto *t = qobject_cast<const QTextEdit *>(widget))
        return textValue(t->toPlainText());
    // Check boxes and spin boxes have no empty state, so they never read as null.
    if (auto *b = qobject_cast<const QCheckBox *>(widget))
        return b->isChecked();
    if (auto *s = qobject_cast<const QSpinBox *>(widget))
        return s->value();
    if (auto *s = qobject_cast<const QDoubleSpinBox *>(widget))
        return s->value();
    if (auto *dt = qobject_cast<const QDateTimeEdit *>(widget)) {
        // The minimum stands for "no date", as the editor's special value text shows.
        if (dt->dateTime() == dt->minimumDateTime())
            return QVariant();
        if (!(dt->displayedSections() & QDateTimeEdit::TimeSections_Mask))
            return dt->date();
        return dt->dateTime();
    }
    return QVariant();
}

void show(QWidget *widget, const QVariant &value)
{
    const QSignalBlocker quiet(widget);
    if (auto *e = qobject_cast<QLineEdit *>(widget)) {
        e->setText(textOf(value));
    } else if (auto *c = qobject_cast<QComboBox *>(widget)) {
        const QString text = textOf(value);
        const int at = c->findText(text);
        // A text missing from the list is kept as typed text in an editable combo; a fixed one
        // gets index -1 and shows no choice.
        if (at >= 0 || !c->isEditable())
            c->setCurrentIndex(at);
        else
            c->setEditText(text);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(widget)) {
        p->setPlainText(textOf(value));
    } else if (auto *t = qobject_cast<QTextEdit *>(widget)) {
        t->setPlainText(textOf(value));
    } else if (auto *b = qobject_cast<QCheckBox *>(widget)) {
        b->setChecked(value.toBool());
    } else if (auto *s = qobject_cast<QSpinBox *>(widget)) {
        s->setValue(value.toInt());
    } else if (auto *s = qobject_cast<QDoubleSpinBox *>(widget)) {
        s->setValue(value.toDouble());
    } else if (auto *dt = qobject_cast<QDateTimeEdit *>(widget)) {
        QDateTime v;
        if (value.metaType().id() == QMetaType::QDate)
            v = value.toDate().startOfDay();
        else if (value.metaType().id() == QMetaType::QDateTime)
            v = value.toDateTime();
        else if (!value.isNull())
            v = QDateTime::fromString(value.toString(), Qt::ISODate);
        // Null or unparsable dates go to the minimum, which read() turns back into null, so an
        // empty date survives the round trip.
        dt->setDateTime(v.isValid() ? v : dt->minimumDateTime());
    }
    // The blocked signals do not reach widgets that follow their value (a code edit
    // showing its name): they are told directly.
    if (widget->metaObject()->indexOfSlot("DataChange()") >= 0)
        QMetaObject::invokeMethod(widget, "DataChange");
}

bool sameValue(const QVariant &widgetValue, const QVariant &recordValue)
{
    const bool widgetEmpty = widgetValue.isNull() || widgetValue.toString().isEmpty();
    const bool recordEmpty = recordValue.isNull() || recordValue.toString().isEmpty();
    // Null and empty text are equal. Empty against anything else is a difference, so an unticked
    // box (false) over a null field is stored as false.
    if (widgetEmpty || recordEmpty)
        return widgetEmpty && recordEmpty;
    if (widgetValue.metaType().id() == QMetaType::Bool
        || recordValue.metaType().id() == QMetaType::Bool)
        return widgetValue.toBool() == recordValue.toBool();
    // A plain date is compared as the start of its day, so 2024-03-05 equals 2024-03-05 00:00:00
    // but not 08:30 that day.
    if (isDate(widgetValue) || isDate(recordValue)) {
        const auto asDateTime = [](const QVariant &v) {
            return v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        };
        return asDateTime(widgetValue) == asDateTime(recordValue);
    }
    if (isNumber(widgetValue) || isNumber(recordValue)) {
        bool a = false, b = false;
        const double x = widgetValue.toDouble(&a);
        const double y = recordValue.toDouble(&b);
        if (a && b)
            return qFuzzyCompare(1.0 + x, 1.0 + y);
    }
    return textOf(widgetValue) == textOf(recordValue);
}

// Widgets bound to a field the dataset lacks keep what they show.
void showRecord(QWidget *container, const kvx::db::Dataset &dataset)
{
    const auto widgets = boundWidgets(container);
    for (QWidget *w : widgets) {
        const QString field = DataField(w);
        if (dataset.fieldIndex(field) >= 0)
            show(w, dataset.value(field));
    }
}

void showField(QWidget *container, const kvx::db::Dataset &dataset, const QString &field)
{
    const auto widgets = boundWidgets(container);
    for (QWidget *w : widgets)
        if (DataField(w).compare(field, Qt::CaseInsensitive) == 0)
            show(w, dataset.value(field));
}

// The dataset must already be in edit or insert. The first refused field ends the loop, and fields
// set before it stay set in the record; a default DbError means success.
kvx::db::DbError storeRecord(const QWidget *container, kvx::db::Dataset &dataset)
{
    const auto widgets = boundWidgets(container);
    for (const QWidget *w : widgets) {
        const QString field = DataField(w);
        if (dataset.fieldIndex(field) < 0)
            continue;
        const QVariant value = read(w);
        if (sameValue(value, dataset.value(field)))
            continue;
        if (kvx::db::DbError e = dataset.setValue(field, value); e.isError())
            return e;
    }
    return kvx::db::DbError();
}

} // namespace dorvel::fields
