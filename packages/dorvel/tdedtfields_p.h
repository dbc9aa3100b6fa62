#pragma once

// Moves values between a record and the input widgets bound to its fields (the
// "dataField" property): the document window's stand-in for data-aware controls.

#include "common/db/dataset.h"

#include <QList>
#include <QVariant>

class QWidget;

namespace dorvel::fields {

// The bound widgets inside container, at any depth, in creation order.
QList<QWidget *> boundWidgets(const QWidget *container);

// The value a widget holds; null for an empty text or a date editor left at its minimum.
QVariant read(const QWidget *widget);
// Shows a value in a widget without emitting its change signals.
void show(QWidget *widget, const QVariant &value);
// Whether a widget's value is the record's value (so it need not be written).
bool sameValue(const QVariant &widgetValue, const QVariant &recordValue);

// Every bound widget of container shows the current record's field.
void showRecord(QWidget *container, const kvx::db::Dataset &dataset);
// Only the widgets bound to one field do (what was typed into the others stays).
void showField(QWidget *container, const kvx::db::Dataset &dataset, const QString &field);
// The values of the bound widgets that differ go into the record being edited.
kvx::db::DbError storeRecord(const QWidget *container, kvx::db::Dataset &dataset);

} // namespace dorvel::fields
