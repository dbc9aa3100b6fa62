#pragma once

#include <QString>

namespace kvx {

class SurfaceModel;

// Fills the drop-downs of the same master-data table from the row whose keyField
// has `value`: every listed TMyComboBox other than the source (sourceCaption) with
// that TableName, a FieldName other than keyField, and Isliandong on, takes its
// field of the row (and mirrors it to its CommitCtl edit). When several customer
// rows match, the operator picks one row once per call.
void FillLinkedCombos(SurfaceModel &surface, const QString &table, const QString &keyField,
                      const QString &sourceCaption, const QString &value);

// Puts the NumFieldName column of the row into the first number box with the caption.
void FillNumberBoxes(SurfaceModel &surface, const QString &table, const QString &numBoxCaption,
                     const QString &keyField, const QString &value);

// Clears the drop-downs of the table (other than the source) that show one of their
// own items, and the edits their CommitCtl names.
void ClearLinkedCombos(SurfaceModel &surface, const QString &table, const QString &sourceCaption);

} // namespace kvx
