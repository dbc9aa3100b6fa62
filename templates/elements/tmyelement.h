#pragma once

#include "common/core/result.h"
#include "templates/elements/propertytable.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace kvx {

class SurfaceModel;
class Messages;
struct BillStart;
struct FillChecks;

// The eleven element kinds, in the order the product lists them.
enum class ElementKind {
    Label,
    Edit,
    ComboBox,
    CheckBox,
    Line,
    Rect,
    Pic,
    MoneyCell,
    CodeBar,
    NumCode,
    DatePicker
};
inline constexpr int ElementKindCount = 11;

// The part a kind plays in the tab order: none, a numbered position (the tab-order
// dialog's list), or a stop of the focus chain whose TabOrder is its index there.
enum class TabStop { None, Numbered, ChainIndex };

// Colour values as the template files store them (BGR; system colours have the high bit).
namespace colors {
inline constexpr int clBlack = 0x000000;
inline constexpr int clMaroon = 0x000080;
inline constexpr int clGreen = 0x008000;
inline constexpr int clOlive = 0x008080;
inline constexpr int clNavy = 0x800000;
inline constexpr int clPurple = 0x800080;
inline constexpr int clTeal = 0x808000;
inline constexpr int clGray = 0x808080;
inline constexpr int clSilver = 0xC0C0C0;
inline constexpr int clRed = 0x0000FF;
inline constexpr int clLime = 0x00FF00;
inline constexpr int clYellow = 0x00FFFF;
inline constexpr int clBlue = 0xFF0000;
inline constexpr int clFuchsia = 0xFF00FF;
inline constexpr int clAqua = 0xFFFF00;
inline constexpr int clWhite = 0xFFFFFF;
inline constexpr int clNone = 0x1FFFFFFF;
inline constexpr int clDefault = 0x20000000;
inline constexpr int system(int index)
{
    return static_cast<int>(0x80000000u | unsigned(index));
}
inline constexpr int clBtnFace = system(15);
inline constexpr int clWindow = system(5);
inline constexpr int clWindowText = system(8);
inline constexpr int clGrayText = system(17);
// Background of an edit or combo box that has the keyboard focus (light pink).
inline constexpr int FocusHighlight = 12695295;
// Colour value -> QRgb-free components; system colours map to the usual light theme.
int toRgb(int colorValue); // 0xRRGGBB
} // namespace colors

// Font character sets the files use.
namespace charsets {
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int GB2312_CHARSET = 134;
} // namespace charsets

// Font of an element, as the stream stores it. Height is the negative pixel height
// (-12 is 9 points at 96 pixels per inch); style bits follow fontStyleNames().
struct ElementFont
{
    int charset = charsets::GB2312_CHARSET;
    int color = colors::clBlack;
    int height = -12;
    QString name = QStringLiteral("宋体");
    int style = 0;
    enum StyleBit { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    // Points at 96 pixels per inch, rounded as the font dialog shows them.
    int pointSize() const;
    void setPointSize(int points);
    bool operator==(const ElementFont &) const = default;
};
QStringList fontStyleNames(); // fsBold, fsItalic, fsUnderline, fsStrikeOut

// Base of every design element: a model (never a widget) holding the published
// properties and the behaviour; views show it and forward input to it.
class TMyElement : public QObject
{
    Q_OBJECT
public:
    ~TMyElement() override;

    ElementKind kind() const { return m_kind; }
    QString className() const { return className(m_kind); }
    static QString className(ElementKind kind); // "TMyEdit"
    static std::optional<ElementKind> kindFromClassName(
        QStringView className); // exact, as the files write it
    static QString namePrefix(ElementKind kind); // "MyEdit"
    static QString captionWord(ElementKind kind); // "编辑"
    static QSize creationSize(ElementKind kind);
    static TabStop tabStop(ElementKind kind);
    // The kinds that take part in the tab order (and publish SaveTabOrder).
    static bool isInputKind(ElementKind kind) { return tabStop(kind) != TabStop::None; }

    SurfaceModel *surface() const { return m_surface; }

    // The published properties of the kind, in stream order.
    virtual const PropertyTable &propertyTable() const = 0;
    // Property access by (case-insensitive) name; invalid when the kind does not
    // publish it. setValue runs the property's setter with all its side effects.
    QVariant value(QStringView name) const;
    Status setValue(QStringView name, const QVariant &value);

    // Identity
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString compCaption() const { return m_compCaption; }
    virtual void setCompCaption(const QString &caption);

    // Common published properties
    bool lock() const { return m_lock; }
    void setLock(bool lock); // also locks/unlocks the surface's current selection frame
    bool printEnabled() const { return m_printEnabled; }
    void setPrintEnabled(bool on);
    bool saveToTable() const { return m_saveToTable; }
    void setSaveToTable(bool on);
    bool justPrint() const { return m_justPrint; }
    void setJustPrint(bool on);
    int saveTabOrder() const { return m_saveTabOrder; }
    void setSaveTabOrder(int order);
    int tabOrder() const { return m_tabOrder; }
    void setTabOrder(int order);

    // Geometry in surface pixels
    QRect bounds() const { return m_bounds; }
    void setBounds(const QRect &bounds);
    int left() const { return m_bounds.x(); }
    int top() const { return m_bounds.y(); }
    int width() const { return m_bounds.width(); }
    int height() const { return m_bounds.height(); }
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    void moveTo(const QPoint &topLeft);

    // Display (used where the kind has them)
    int tag() const { return m_tag; }
    void setTag(int tag);
    int color() const { return m_color; }
    virtual void setColor(int color);
    const ElementFont &font() const { return m_font; }
    void setFont(const ElementFont &font);
    int fontCharset() const { return m_font.charset; }
    void setFontCharset(int v);
    int fontColor() const { return m_font.color; }
    void setFontColor(int v);
    int fontHeight() const { return m_font.height; }
    void setFontHeight(int v);
    QString fontName() const { return m_font.name; }
    void setFontName(const QString &v);
    int fontStyle() const { return m_font.style; }
    void setFontStyle(int v);

    // Inherited display properties without behaviour of their own.
    QVariant storedValue(const QString &name, const QVariant &fallback) const;
    void setStoredValue(const QString &name, const QVariant &value);

    // The value as it goes into the bill data table and onto paper; kinds override.
    virtual QString valueText() const { return QString(); }
    virtual void setValueText(const QString &) { }

    // --- the bill data table: one column per data element, named by its caption ------
    // Whether the element keeps its value in a column of its own, whatever SaveToTable.
    virtual bool writesBillColumn() const { return false; }
    // That column's value: text, or a bool for a tick.
    virtual QVariant billColumnValue() const { return valueText(); }
    using BillColumnSink = std::function<void(const QString &column, const QVariant &value)>;
    // Every column a save writes for the element: its own and, for a kind that feeds
    // another element, that element's column.
    virtual void writeBillColumns(const BillColumnSink &put) const;
    // Shows what a saved row keeps in the column of the element's caption (a null
    // reads as empty); kinds that write no column may still read one.
    virtual void readBillColumn(const QString &) { }

    // --- filling a bill ----------------------------------------------------------------
    // The fill window opens a bill: the element takes the bill's settings.
    virtual void startBill(const BillStart &) { }
    // A value given from outside (command line, import): why it cannot be entered,
    // empty when it can. Asked for every value before any element changes.
    virtual QString fillRefusal(const QString &value, const FillChecks &checks) const;
    // Enters the value as the operator's typing and leaving the element would; why the
    // element refused it, empty when it took it.
    virtual QString fill(const QString &) { return QString(); }
    // The drop-down of the bill numbers stays on screen when it does not print.
    virtual bool isBillNumberBox() const { return false; }
    // The surface's MFileName, which names the template's bills, changed.
    virtual void billsRenamed() { }

    // A mouse button went down on the element: it becomes current (with a selection
    // frame outside fill mode). Returns whether the control's own reaction (drop
    // down, calendar) should follow; kinds that handle presses themselves override.
    virtual bool mousePressed(Qt::MouseButton button);
    // Keyboard focus reactions (fill and design mode); kinds override.
    virtual void enter();
    virtual void leave();
    // Whether the element shows the focus highlight colour right now.
    bool highlighted() const { return m_highlighted; }

signals:
    // Any property or shown state changed; views repaint.
    void changed();
    // Geometry changed (views move/resize).
    void boundsChanged(const QRect &bounds);

protected:
    TMyElement(ElementKind kind, SurfaceModel *surface);
    void notifyChanged();
    virtual void boundsAboutToChange(QRect &) { }
    virtual void boundsDidChange() { }
    void setHighlighted(bool on);
    Messages *messages() const;

    // Common property groups for the tables.
    static void addGeometry(PropertyTable &t); // Left, Top, Width, Height
    static void addTag(PropertyTable &t); // Tag (default 0)
    static void addFont(PropertyTable &t); // Font.Charset .. Font.Style
    static void addTabOrder(PropertyTable &t); // TabOrder
    static void addColor(PropertyTable &t, QVariant def); // inherited Color
    static void addLock(PropertyTable &t);
    static void addPrintEnabled(PropertyTable &t);
    static void addCompCaption(PropertyTable &t);
    static void addSaveToTable(PropertyTable &t);
    static void addJustPrint(PropertyTable &t);
    static void addSaveTabOrder(PropertyTable &t);
    // Left .. TabOrder of the string-grid kinds (amount cells, number boxes). The grid
    // settings follow the element's own layout, so the stream's values are not applied.
    template <typename G>
    static void addStringGridGroup(PropertyTable &t, int (G::*colCount)() const,
        int (G::*rowCount)() const, void (G::*ignore)(int));

    friend class SurfaceModel;

private:
    ElementKind m_kind;
    SurfaceModel *m_surface = nullptr;
    QString m_name;
    QString m_compCaption;
    bool m_lock = false;
    bool m_printEnabled = true;
    bool m_saveToTable = false;
    bool m_justPrint = false;
    int m_saveTabOrder = 0;
    int m_tabOrder = -1;
    QRect m_bounds;
    int m_tag = 0;
    int m_color = colors::clWindow;
    ElementFont m_font;
    QVariantMap m_stored;
    bool m_highlighted = false;
};

// "TMyEdit" -> a new TMyEdit with the kind's creation defaults (not yet named or
// listed; SurfaceModel::createElement does that). nullptr for an unknown class.
std::unique_ptr<TMyElement> newElement(ElementKind kind, SurfaceModel *surface);
std::unique_ptr<TMyElement> newElement(QStringView className, SurfaceModel *surface);

// The kinds as classes, for qobject_cast-like checks without RTTI surprises.
template <typename T> T *elementCast(TMyElement *e)
{
    return (e && e->kind() == T::Kind) ? static_cast<T *>(e) : nullptr;
}
template <typename T> const T *elementCast(const TMyElement *e)
{
    return (e && e->kind() == T::Kind) ? static_cast<const T *>(e) : nullptr;
}

template <typename G>
void TMyElement::addStringGridGroup(PropertyTable &t, int (G::*colCount)() const,
    int (G::*rowCount)() const, void (G::*ignore)(int))
{
    addGeometry(t);
    addTag(t);
    PropertyBuilder<G> g(t, PropOrigin::Inherited);
    g.stored(QStringLiteral("BorderStyle"), PropType::Enum, QStringLiteral("bsSingle"),
        QStringLiteral("bsNone"), { QStringLiteral("bsNone"), QStringLiteral("bsSingle") });
    addColor(t, colors::clWindow);
    g.integer(QStringLiteral("ColCount"), colCount, ignore, 5);
    g.stored(QStringLiteral("Ctl3D"), PropType::Boolean, true, false);
    g.integer(QStringLiteral("DefaultColWidth"), &G::defaultColWidth, ignore, 64);
    g.integer(QStringLiteral("DefaultRowHeight"), &G::defaultRowHeight, ignore, 24);
    g.stored(QStringLiteral("FixedColor"), PropType::Color, colors::clBtnFace, colors::clWhite);
    g.stored(QStringLiteral("FixedCols"), PropType::Integer, 1, 0);
    g.integer(QStringLiteral("RowCount"), rowCount, ignore, 5);
    g.stored(QStringLiteral("FixedRows"), PropType::Integer, 1, 0);
    addFont(t);
    const QStringList options = { QStringLiteral("goFixedVertLine"),
        QStringLiteral("goFixedHorzLine"), QStringLiteral("goVertLine"),
        QStringLiteral("goHorzLine"), QStringLiteral("goRangeSelect"),
        QStringLiteral("goDrawFocusSelected"), QStringLiteral("goRowSizing"),
        QStringLiteral("goColSizing"), QStringLiteral("goRowMoving"), QStringLiteral("goColMoving"),
        QStringLiteral("goEditing"), QStringLiteral("goTabs"), QStringLiteral("goRowSelect"),
        QStringLiteral("goAlwaysShowEditor"), QStringLiteral("goThumbTracking") };
    g.stored(
        QStringLiteral("Options"), PropType::Set, options.mid(0, 5), options.mid(0, 4), options);
    g.stored(QStringLiteral("ParentCtl3D"), PropType::Boolean, true, false);
    g.stored(QStringLiteral("ParentFont"), PropType::Boolean, true, false);
    g.stored(QStringLiteral("ScrollBars"), PropType::Enum, QStringLiteral("ssBoth"),
        QStringLiteral("ssNone"),
        { QStringLiteral("ssNone"), QStringLiteral("ssHorizontal"), QStringLiteral("ssVertical"),
            QStringLiteral("ssBoth") });
    addTabOrder(t);
}

} // namespace kvx
