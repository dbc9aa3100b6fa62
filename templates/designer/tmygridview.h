#pragma once

#include "templates/designer/tmyelementview.h"

#include <QVector>

class QCalendarWidget;

namespace kvx {

class TMyDatePicker;

// Amount cells and number boxes: a grid of cells; a press picks the column, digits
// and backspace go to the model, the cursor moves on key release.
class TMyGridView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;
    // Column under an element-local x.
    int columnAt(int x) const;

protected:
    void paintElement(QPainter &p) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void fillPress(const QPoint &local, Qt::MouseButton button) override;
    bool takesFocus() const override { return true; }

private:
    QVector<int> widths() const;
    QVector<int> heights() const;
    int current() const;
};

// The date element: six cells, the dividers and the clear box; the caption cells
// are cut out of the visible area without captions. A press on a cell opens the
// calendar in fill mode, on the clear box it ticks or unticks it. It is a stop of the
// tab chain; F4, Alt+Down and Space open the calendar from the keyboard.
class TMyDatePickerView : public TMyElementView
{
    Q_OBJECT
public:
    TMyDatePickerView(TMyElement *element, TCustomDesignReport *surface, QWidget *parent);
    ~TMyDatePickerView() override;
    QCalendarWidget *calendar() const { return m_calendar; }

protected:
    void paintElement(QPainter &p) override;
    void fillPress(const QPoint &local, Qt::MouseButton button) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool takesFocus() const override { return true; }
    void elementChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TMyDatePicker *picker() const;
    void openCalendar();
    void updateMask();
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace kvx
