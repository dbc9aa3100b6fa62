/*
 * Ties widgets to dataset fields through dynamic properties and moves the focus to the control of
 * a given field. It also keeps grid column settings in an INI file, enables menu actions from the
 * rows of a table and asks for an export file. SaveGrid writes one "V/W/P/" value per field and
 * LoadGrid reads back only the width; both match fields to columns by index, so the field list
 * must follow the column order.
 */
#include "foundation/generallibwidgets.h"

#include "foundation/datalinkunit.h"

#include "common/ini/inifile.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>

namespace KVX_PKG_NAMESPACE {

namespace {

// GetPrivateProfileString reads into 255 characters, the terminator included.
constexpr int IniValueLength = 254;

// The casts accept subclasses too and give false for null.
bool takesFieldFocus(const QWidget *control)
{
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control)
        || qobject_cast<const QTextEdit *>(control)
        || qobject_cast<const QPlainTextEdit *>(control);
}

// The top call passes level 1 and the recursion ends after level 3; actions nested deeper keep
// their state.
void enableByName(const QList<QAction *> &actions, const QSet<QString> &names, int level)
{
    for (QAction *action : actions) {
        QString name = action->objectName();
        // The action that opens a submenu may have no name of its own, so the name of the QMenu
        // stands in for it.
        if (name.isEmpty() && action->menu())
            name = action->menu()->objectName();
        if (!action->isSeparator())
            action->setEnabled(names.contains(name));
        if (level < 3 && action->menu())
            enableByName(action->menu()->actions(), names, level + 1);
    }
}

} // namespace

void SetDataField(QWidget *control, const QString &fieldName)
{
    control->setProperty(DataFieldProperty, fieldName);
}

QString DataField(const QWidget *control)
{
    // An unbound control has no such property, and the invalid variant turns into an empty name.
    return control ? control->property(DataFieldProperty).toString() : QString();
}

int GetErrFou(QWidget *control, const QString &fieldName, int mode)
{
    if (mode != 1 || !control || !control->isEnabled() || DataField(control) != fieldName)
        return 0;
    const QVariant nameEdit = control->property(NameEditProperty);
    // A code/name pair is handled here completely: visible, it takes the focus itself; hidden, its
    // name edit does. It never reaches the widget type check below.
    if (nameEdit.isValid()) {
        if (control->isVisible()) {
            control->setFocus();
            return 1;
        }
        if (auto *edit = qobject_cast<QWidget *>(nameEdit.value<QObject *>())) {
            edit->setFocus();
            return 1;
        }
        return 0;
    }
    if (!takesFieldFocus(control))
        return 0;
    control->setFocus();
    return 1;
}

int GetErrFouIn(QWidget *container, const QString &fieldName, int mode)
{
    if (!container)
        return 0;
    if (GetErrFou(container, fieldName, mode))
        return 1;
    // findChildren searches the whole tree, so controls on nested panels are found too.
    const auto children = container->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (GetErrFou(child, fieldName, mode))
            return 1;
    }
    return 0;
}

void LoadGrid(const QString &iniFile, const QString &section, const QStringList &fieldNames,
    QHeaderView *header)
{
    if (!header)
        return;
    const kvx::IniFile ini(iniFile);
    for (int i = 0; i < fieldNames.size() && i < header->count(); ++i) {
        const QString value = ini.readString(section, fieldNames.at(i)).left(IniValueLength);
        // From "1/80/3/" this takes "80". A field without a stored value gives an empty text and
        // its column keeps its present width.
        const QString width = value.section(u'/', 1, 1);
        if (!width.isEmpty())
            header->resizeSection(i, width.toInt());
    }
}

void LoadGrid(
    const QString &iniFile, const QString &section, const QStringList &fieldNames, QTableView *grid)
{
    if (grid)
        LoadGrid(iniFile, section, fieldNames, grid->horizontalHeader());
}

void SaveGrid(const QString &iniFile, const QString &section, const QStringList &fieldNames,
    QHeaderView *header)
{
    if (!header)
        return;
    kvx::IniFile ini(iniFile);
    for (int i = 0; i < fieldNames.size(); ++i) {
        TGridColumn column;
        if (i < header->count()) {
            column.visible = !header->isSectionHidden(i);
            column.width = header->sectionSize(i);
            // visualIndex counts from 0 in the order on screen, so a column dragged to the front
            // is stored as position 1.
            column.position = header->visualIndex(i) + 1;
        } else {
            // A field without a column gets "0/100/0/", the same value that stale keys are reset
            // to below.
            column.visible = false;
        }
        (void)ini.writeString(section, fieldNames.at(i), GridColumnText(column));
    }
    // Settings of fields the dataset no longer has must not come back at a later load.
    const QStringList keys = ini.keys(section);
    for (const QString &key : keys) {
        if (!fieldNames.contains(key.trimmed()))
            (void)ini.writeString(section, key, QStringLiteral("0/100/0/"));
    }
}

void SaveGrid(
    const QString &iniFile, const QString &section, const QStringList &fieldNames, QTableView *grid)
{
    if (grid)
        SaveGrid(iniFile, section, fieldNames, grid->horizontalHeader());
}

void SetMenuState(QMenuBar *menu, const QString &keyValue, const QString &table,
    const QString &keyField, const QString &itemField, QSqlQuery &query)
{
    if (!menu)
        return;
    TDMMain &dm = DMMain();
    const QString sql
        = QStringLiteral(" Select * from %1 Where %2 = ?").arg(dm.ident(table), dm.ident(keyField));
    QSet<QString> names;
    // When the query fails or has no itemField column, the set stays empty and the actions of the
    // three levels are disabled.
    if (dm.AdoQueryOpen(sql, { keyValue }, query, QStringLiteral("0"))) {
        const int column = query.record().indexOf(itemField);
        while (column >= 0 && query.next())
            names.insert(query.value(column).toString());
    }
    enableByName(menu->actions(), names, 1);
}

bool ExecuteSaveDialog(TSaveDialog &dialog, QWidget *parent)
{
    QFileDialog chooser(parent);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setNameFilters(ExportFileFilter().split(QStringLiteral(";;")));
    if (!dialog.FileName.isEmpty())
        chooser.selectFile(dialog.FileName);
    // On cancel the dialog structure is left as it was passed in.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return false;
    dialog.FileName = chooser.selectedFiles().constFirst();
    // The list counts from 0 and FilterIndex from 1, so the first filter gives 1 as ExportFileName
    // expects.
    dialog.FilterIndex = int(chooser.nameFilters().indexOf(chooser.selectedNameFilter())) + 1;
    return true;
}

} // namespace KVX_PKG_NAMESPACE
