#pragma once

#include "common/core/result.h"
#include "templates/elements/propertytable.h"

#include <QPointer>
#include <QTableWidget>
#include <QWidget>

namespace kvx {

class TCustomDesignReport;
class TMyElement;

// How the grid edits a row.
enum class GridEditor {
    Text,
    Integer,
    Float,
    Boolean,
    Enum,
    Set,
    Color,
    Charset,
    Date,
    ValueList,
    PictureFile,
    Font
};

struct GridRow
{
    QString name; // "Font.Height" for a sub-property
    QString caption; // what the grid shows
    PropType type = PropType::String;
    QStringList identifiers;
    GridEditor editor = GridEditor::Text;
    int depth = 0; // 1 for the rows of a group such as Font
};

// The property window's content for one subject (an element or the surface): which
// properties show, under which captions, with which editors and value lists, and
// setting values through the surface (side effects, refusals, undo).
class PropertyGridModel
{
public:
    explicit PropertyGridModel(TCustomDesignReport &surface);

    void setElement(TMyElement *element);
    void setSurfaceSubject();
    void clear();
    TMyElement *element() const { return m_element; }
    bool showsSurface() const { return m_surfaceSubject; }
    bool isEmpty() const { return !m_surfaceSubject && !m_element; }

    // The listed rows, groups followed by their members, sorted by name.
    QList<GridRow> rows() const;
    const GridRow *row(const QString &name) const;
    QVariant value(const QString &name) const;
    QString displayText(const QString &name) const;
    // Parses an edited text for the row's type (an invalid result when it does not fit).
    QVariant parse(const QString &name, const QString &text) const;
    Status setValue(const QString &name, const QVariant &value);
    Status setText(const QString &name, const QString &text);
    // The drop-down values of a property (empty when it has none).
    QStringList valueList(const QString &name) const;

    static bool isHidden(const QString &name);
    static QString caption(const QString &name);
    static bool hasValueList(const QString &name);
    static bool hasPictureButton(const QString &name);

private:
    GridEditor editorFor(const QString &name, PropType type) const;
    QList<GridRow> m_rows;
    TCustomDesignReport &m_surface;
    QPointer<TMyElement> m_element;
    bool m_surfaceSubject = false;
    void buildRows();
};

// Our object inspector: two columns (caption, value) with an editor per row; the
// editor widgets are named after their property.
class TPropertyGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TPropertyGrid(TCustomDesignReport &surface, QWidget *parent = nullptr);

    PropertyGridModel &model() { return m_model; }
    void showElement(TMyElement *element);
    void showSurface();
    void showNothing();
    // Reloads every editor from the subject (after a change with side effects).
    void refresh();
    // The editor of a property row; nullptr when the row is not listed.
    QWidget *editor(const QString &name) const;
    // Row index of a property, -1 when not listed.
    int rowOf(const QString &name) const;
    // Commits a text as if typed into the row's editor.
    Status commitText(const QString &name, const QString &text);

signals:
    void valueCommitted(const QString &name);

private:
    void rebuild();
    QWidget *makeEditor(const GridRow &row);
    void loadEditor(const GridRow &row, QWidget *editor);
    void chooseFile(const QString &name);
    void chooseFont();
    void chooseColor(const QString &name);

    TCustomDesignReport &m_surface;
    PropertyGridModel m_model;
    QList<GridRow> m_rows;
    bool m_loading = false;
};

// The floating window "属性" holding the grid.
class TPropertyWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TPropertyWindow(TCustomDesignReport &surface, QWidget *parent);
    TPropertyGrid *grid() const { return m_grid; }

private:
    TPropertyGrid *m_grid;
};

} // namespace kvx
