#pragma once

#include "templates/elements/tmyelement.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <algorithm>

class QListWidget;
class QCalendarWidget;

namespace kvx {

class TCustomDesignReport;
class TMyComboBox;
class TMyDatePicker;
class TMyEdit;
class TMyMoneyCell;
class TMyNumCode;

// QFont and QColor of an element's stored font and colour values.
QFont toQFont(const ElementFont &font, double zoom = 1.0);
QColor toQColor(int colorValue);

// Shows one element and forwards the mouse, keys and focus to it. Geometry and
// painting are in surface pixels scaled by the surface's zoom.
class TMyElementView : public QWidget
{
    Q_OBJECT
public:
    TMyElementView(TMyElement *element, TCustomDesignReport *surface, QWidget *parent);

    TMyElement *element() const { return m_element; }
    TCustomDesignReport *surface() const { return m_surface; }
    // The element is being destroyed: the view stops talking to it.
    void detach();
    // Element bounds at the surface's zoom.
    void syncGeometry();
    // Fill mode or design mode changed.
    virtual void modeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // Paints in element pixels (the painter is scaled by the zoom).
    virtual void paintElement(QPainter &p) = 0;
    // Fill mode: a press the element left to the control (drop down, tick, cell).
    virtual void fillPress(const QPoint &local, Qt::MouseButton button);
    virtual bool takesFocus() const { return false; }
    // Takes typed text, also from an input method.
    virtual bool takesText() const { return false; }
    bool fillMode() const;
    double zoom() const;
    QPoint toLocal(const QPoint &widgetPos) const; // element pixels
    virtual void elementChanged();

private:
    QPointer<TMyElement> m_element;
    TCustomDesignReport *m_surface;
    bool m_forwardDrag = false;
};

class TMyLabelView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;

protected:
    void paintElement(QPainter &p) override;
};

// The text box in fill mode: typing and input-method text, the caret placed by the
// mouse and the keys, a selection (mouse drag, Shift with the moving keys, select
// all) that typing replaces, and the clipboard. Enter inserts no break.
class TMyEditView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;
    // Positions in the element's text.
    int caret() const { return m_caret; }
    int selectionStart() const { return std::min(m_caret, m_anchor); }
    int selectionEnd() const { return std::max(m_caret, m_anchor); }
    QString selectedText() const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintElement(QPainter &p) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void fillPress(const QPoint &local, Qt::MouseButton button) override;
    bool takesFocus() const override { return true; }
    bool takesText() const override { return true; }
    void elementChanged() override;

private:
    TMyEdit *edit() const;
    void setCaret(int position, bool keepAnchor);
    // Replaces the selection by the accepted characters of the text.
    void insert(const QString &text);
    void removeSelection();
    int m_caret = 0;
    int m_anchor = 0;
    bool m_selecting = false;
    Qt::KeyboardModifiers m_pressModifiers;
};

// The drop-down: its list opens on a left press in fill mode and while the model
// says it is dropped down; typing goes to the model.
class TMyComboBoxView : public TMyElementView
{
    Q_OBJECT
public:
    TMyComboBoxView(TMyElement *element, TCustomDesignReport *surface, QWidget *parent);
    ~TMyComboBoxView() override;
    QListWidget *dropDownList() const { return m_list; }

protected:
    void paintElement(QPainter &p) override;
    void keyPressEvent(QKeyEvent *event) override;
    void fillPress(const QPoint &local, Qt::MouseButton button) override;
    bool takesFocus() const override { return true; }
    void elementChanged() override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool takesText() const override { return true; }

private:
    TMyComboBox *combo() const;
    void typeText(const QString &text);
    void syncList();
    QListWidget *m_list = nullptr;
};

class TMyCheckBoxView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;

protected:
    void paintElement(QPainter &p) override;
    void keyPressEvent(QKeyEvent *event) override;
    void fillPress(const QPoint &local, Qt::MouseButton button) override;
    bool takesFocus() const override { return true; }
};

// Lines and rectangles.
class TMyShapeView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;

protected:
    void paintElement(QPainter &p) override;
};

class TMyPicView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;

protected:
    void paintElement(QPainter &p) override;
};

class TMyCodeBarView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;

protected:
    void paintElement(QPainter &p) override;
};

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

// The view class of the element's kind.
TMyElementView *createElementView(TMyElement *element, TCustomDesignReport *surface, QWidget *parent);

} // namespace kvx
