#pragma once

#include "templates/designer/tmyelementview.h"

#include <algorithm>

class QListWidget;

namespace kvx {

class TMyComboBox;
class TMyEdit;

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

} // namespace kvx
