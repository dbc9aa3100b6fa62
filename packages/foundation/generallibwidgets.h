#pragma once

// The routines that work on widgets: focus to a field's control, grid column settings,
// menus by rights, the export save dialog.

#include "generallibunit.h"

#include <QString>
#include <QStringList>

class QHeaderView;
class QMenuBar;
class QSqlQuery;
class QTableView;
class QWidget;

namespace KVX_PKG_NAMESPACE {

// Binding of an input widget to a dataset field: the field's name in this dynamic
// property. The document windows read and write the bound widgets by it; GetErrFou
// finds the control of a field by it.
inline constexpr char DataFieldProperty[] = "dataField";
KVX_PKG_EXPORT void SetDataField(QWidget *control, const QString &fieldName);
KVX_PKG_EXPORT QString DataField(const QWidget *control);

// A code/name edit pair (a composite widget) names its name edit in this property; when
// the pair is hidden, GetErrFou gives the focus to that edit instead.
inline constexpr char NameEditProperty[] = "nameEdit";

// Mode 1 only: when control is enabled and bound to fieldName and is an edit, combo
// box, memo (or a code/name pair), it takes the focus. 1 when it did, 0 otherwise.
KVX_PKG_EXPORT int GetErrFou(QWidget *control, const QString &fieldName, int mode);
// GetErrFou on control and every widget inside it, until one takes the focus.
KVX_PKG_EXPORT int GetErrFouIn(QWidget *container, const QString &fieldName, int mode);

// Column widths from the grid settings file: for each field in order, the column of
// the same index gets the stored width (visibility and position are not applied).
KVX_PKG_EXPORT void LoadGrid(const QString &iniFile, const QString &section,
    const QStringList &fieldNames, QHeaderView *header);
KVX_PKG_EXPORT void LoadGrid(const QString &iniFile, const QString &section,
    const QStringList &fieldNames, QTableView *grid);
// Writes "V/W/P/" for each field (the column of the same index); keys of the section
// that are no field any more are reset to "0/100/0/".
KVX_PKG_EXPORT void SaveGrid(const QString &iniFile, const QString &section,
    const QStringList &fieldNames, QHeaderView *header);
KVX_PKG_EXPORT void SaveGrid(const QString &iniFile, const QString &section,
    const QStringList &fieldNames, QTableView *grid);

// Enables the actions of the first three menu levels whose object name is listed in
// itemField of the rows of table where keyField = keyValue; disables the others.
KVX_PKG_EXPORT void SetMenuState(QMenuBar *menu, const QString &keyValue, const QString &table,
    const QString &keyField, const QString &itemField, QSqlQuery &query);

// Asks for the export file (filter ExportFileFilter()); false when cancelled.
KVX_PKG_EXPORT bool ExecuteSaveDialog(TSaveDialog &dialog, QWidget *parent = nullptr);

} // namespace KVX_PKG_NAMESPACE
