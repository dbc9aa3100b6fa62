#pragma once

#include <QString>

namespace kvx {

class SurfaceModel;

// Writes a drop-down's text into the element its CommitCtl names: the first listed
// TMyEdit or TMyMoneyCell with that caption. Amount cells show a plain-number text
// as an amount; any other text empties them. False when no such element exists.
bool WriteLinkTarget(SurfaceModel &surface, const QString &caption, const QString &text);

// Fills the drop-downs of the same master-data table from the row whose keyField
// has `value`: every listed TMyComboBox other than the source (sourceCaption) with
// that TableName, a FieldName other than keyField, and Isliandong on, takes its
// field of the row (and mirrors it to its CommitCtl target). When several customer
// rows match, the operator picks one row once per call.
void FillLinkedCombos(SurfaceModel &surface, const QString &table, const QString &keyField,
    const QString &sourceCaption, const QString &value);

// Puts the NumFieldName column of the row into the first number box with the caption.
void FillNumberBoxes(SurfaceModel &surface, const QString &table, const QString &numBoxCaption,
    const QString &keyField, const QString &value);

// Clears the drop-downs of the table (other than the source) that show one of their
// own items or a value the linked fill put there, and their CommitCtl targets.
void ClearLinkedCombos(SurfaceModel &surface, const QString &table, const QString &sourceCaption);

} // namespace kvx
