#pragma once

#include <QPointer>
#include <QStatusBar>

#include <optional>

class QLabel;

namespace kvx {

class TCustomDesignReport;
class TMyElement;

// The designer window's status bar, in millimetres: the current element's position
// and size, the pointer's position over the surface, and how many elements are
// selected when more than one is.
class DesignStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    DesignStatusBar(TCustomDesignReport &surface, int pixelsPerInch, QWidget *parent = nullptr);

    // "X: 12.3 mm  Y: 45.0 mm  宽: 30.0 mm  高: 8.0 mm" for a rectangle in surface pixels.
    static QString elementText(const QRect &bounds, int pixelsPerInch);
    // "指针 X: 12.3 mm  Y: 45.0 mm"
    static QString pointerText(const QPoint &surfacePos, int pixelsPerInch);
    // "已选 3 个组件"; empty for one or none.
    static QString selectionText(int count);

    QLabel *elementLabel() const { return m_element; }
    QLabel *pointerLabel() const { return m_pointer; }
    QLabel *selectionLabel() const { return m_selection; }

    // Reads the current element and the selection again.
    void refresh();
    // The pointer over the surface (surface pixels); nullopt when it left.
    void setPointer(std::optional<QPoint> surfacePos);

private:
    void follow(TMyElement *element);

    TCustomDesignReport &m_surface;
    int m_ppi;
    QLabel *m_element;
    QLabel *m_pointer;
    QLabel *m_selection;
    QPointer<TMyElement> m_followed;
};

} // namespace kvx
