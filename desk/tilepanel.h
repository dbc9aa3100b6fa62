#pragma once

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace kvx {

// A picture button on the centre panel: a template, a category or a function.
class TileButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TileButton(QWidget *parent);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    void hovered(bool inside);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_tag = 0;
};

// The white centre panel Rzpanpjlb: owns the tiles, draws the names under them and
// the frame around the tile under the mouse. Its minimum size covers every tile, name
// and frame, so that a scroll area around it reaches them all on a small screen.
class TilePanel : public QWidget
{
    Q_OBJECT
public:
    explicit TilePanel(QWidget *parent);

    // Frees every tile and name.
    void clearTiles();
    TileButton *addTile(const QRect &geometry);
    // A name drawn centred under a tile, its top at `top`.
    void addName(const QRect &tile, int top, const QString &name);
    void setNamesShown(bool shown);

    const QList<TileButton *> &tiles() const { return m_tiles; }
    struct Name
    {
        QRect tile;
        int top;
        QString text;
    };
    const QList<Name> &names() const { return m_names; }
    // The frame drawn around the hovered tile; empty when none.
    QRect hoverFrame() const;
    // Where a name is drawn.
    QRect nameRect(const Name &name) const;
    // What the tiles, their names and frames cover, from the panel's top-left corner.
    QSize contentSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nameFont() const;
    void updateExtent();

    QList<TileButton *> m_tiles;
    QList<Name> m_names;
    QPointer<TileButton> m_hovered;
    bool m_namesShown = true;
};

} // namespace kvx
