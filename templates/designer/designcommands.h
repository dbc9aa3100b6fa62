#pragma once

#include "templates/designer/tcustomdesignreport.h"
#include "templates/file/elementsnapshot.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QUndoCommand>
#include <QVariantMap>

#include <functional>

namespace kvx {

// Undo commands over the surface's models. Elements are found again by Name, so a
// command survives the element being deleted and restored by another command.

// Every published property value of an element, by name.
QVariantMap elementProperties(const TMyElement &element);
// Sets the properties that differ, in table order, through their setters (twice, so
// that a setter clearing another property is undone too). CompCaption is left out.
void restoreElementProperties(TMyElement &element, const QVariantMap &values);

// Placing or pasting an element: undo removes it, redo brings it back as it was.
class AddElementCommand : public QUndoCommand
{
public:
    using Creator = std::function<TMyElement *()>;
    AddElementCommand(TCustomDesignReport *surface, Creator create, const QString &text);
    void redo() override;
    void undo() override;
    TMyElement *created() const;

private:
    TCustomDesignReport *m_surface;
    Creator m_create;
    ElementSnapshot m_snapshot;
    QString m_name;
    int m_tabPosition = -1;
    bool m_first = true;
};

// Deleting an element: undo restores it and every link property that named it.
class DeleteElementCommand : public QUndoCommand
{
public:
    DeleteElementCommand(TCustomDesignReport *surface, TMyElement *element);
    void redo() override;
    void undo() override;

private:
    TCustomDesignReport *m_surface;
    ElementSnapshot m_snapshot;
    QString m_caption;
    int m_tabPosition = -1;
    int m_index = -1; // place in the creation order
    QList<QPair<QString, QString>> m_references; // (element name, property)
};

// A drag of the frame (move or resize), pushed once when the button goes up.
class BoundsCommand : public QUndoCommand
{
public:
    BoundsCommand(
        TCustomDesignReport *surface, const QString &name, const QRect &before, const QRect &after);
    void redo() override;
    void undo() override;

private:
    void apply(const QRect &r);
    TCustomDesignReport *m_surface;
    QString m_name;
    QRect m_before, m_after;
    bool m_first = true;
};

// One element's rectangle before and after an operation over the selection.
struct GeometryChange
{
    QString name;
    QRect before, after;
};

// Moving, aligning, sizing or distributing the selection: every rectangle at once.
// Consecutive commands with the same merge id over the same elements within a short
// time become one step (arrow keys pressed in a row).
class GeometryCommand : public QUndoCommand
{
public:
    GeometryCommand(TCustomDesignReport *surface, const QString &text,
        QList<GeometryChange> changes, int mergeId = -1);
    void redo() override;
    void undo() override;
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override;
    const QList<GeometryChange> &changes() const { return m_changes; }

    static constexpr int NudgeMove = 0x4E4D;
    static constexpr int NudgeResize = 0x4E52;
    static constexpr qint64 MergeWindowMs = 1500;

private:
    void apply(bool after);
    TCustomDesignReport *m_surface;
    QList<GeometryChange> m_changes;
    int m_mergeId;
    qint64 m_time;
};

// A property set through the property window (or the menu's lock and unlock),
// already applied when pushed.
class PropertyCommand : public QUndoCommand
{
public:
    PropertyCommand(TCustomDesignReport *surface, const QString &name, const QString &property,
        QVariantMap before, QVariantMap after, QString oldCaption, QString newCaption);
    void redo() override;
    void undo() override;

private:
    void apply(const QVariantMap &values, const QString &from, const QString &to);
    TCustomDesignReport *m_surface;
    QString m_name;
    QVariantMap m_before, m_after;
    QString m_oldCaption, m_newCaption;
    bool m_first = true;
};

// A change of the surface's own properties (background picture and size included).
class SurfaceCommand : public QUndoCommand
{
public:
    SurfaceCommand(TCustomDesignReport *surface, const QString &property, SurfaceState before,
        SurfaceState after);
    void redo() override;
    void undo() override;

private:
    TCustomDesignReport *m_surface;
    SurfaceState m_before, m_after;
    bool m_first = true;
};

} // namespace kvx
