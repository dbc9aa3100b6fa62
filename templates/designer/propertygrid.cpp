/*
 * Shows the properties of one element, or of the surface itself, as a two-column table that can be
 * edited. PropertyGridModel picks and orders the rows and converts values to text and back;
 * TPropertyGrid builds one widget per row, and TPropertyWindow frames the grid. Typed text runs
 * from a widget through commitText, setText, parse and setValue to the surface, after which
 * refresh reloads the editors from what is stored. The file, font and colour buttons skip the text
 * step and hand over values directly. The m_loading flag keeps loading and nested focus changes
 * from being taken for edits.
 */
#include "templates/designer/propertygrid.h"

#include "common/ui/filedialogs.h"
#include "templates/designer/elementview.h"
#include "templates/designer/masterdatacatalog.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/dateformat.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/file/identnames.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace kvx {

namespace {

// Matched against each dotted segment, so one entry can hide several properties: Name hides both
// an element's own Name and Font.Name, which is then changed through the font dialog. Built once,
// on first use.
const QSet<QString> &hiddenNames()
{
    static const QSet<QString> names = [] {
        const char16_t *list[] = { u"Name", u"HelpContext", u"HelpKeyword", u"HelpType", u"Tag",
            u"Cursor", u"Hint", u"Anchors", u"AutoSelect", u"AutoSize", u"BevelEdges",
            u"BevelInner", u"BevelKind", u"BevelOuter", u"BiDiMode", u"CharCase", u"Constraints",
            u"Ctl3D", u"HideSelection", u"DragCursor", u"DragKind", u"DragMode", u"Enabled",
            u"ImeMode", u"ImeName", u"MaxLength", u"OEMConvert", u"ParentBiDiMode", u"ParentColor",
            u"ParentCtl3D", u"ParentFont", u"ParentShowHint", u"PasswordChar", u"PopupMenu",
            u"ShowHint", u"TabStop", u"Visible", u"Align", u"Lines", u"ScrollBars", u"WantReturns",
            u"WantTabs", u"WordWrap", u"AutoCloseUp", u"FocusControl", u"ShowAccelChar",
            u"Transparent", u"AutoComplete", u"AutoDropDown", u"DropDownCount", u"ItemHeight",
            u"ItemIndex", u"Items", u"Sorted", u"AllowGrayed", u"Action", u"State", u"Brush",
            u"Pen", u"Shape", u"IncrementalDisplay", u"Picture", u"Proportional", u"ColCount",
            u"DefaultColWidth", u"DefaultDrawing", u"DefaultRowHeight", u"FixedColor", u"FixedCols",
            u"FixedRows", u"GridLineWidth", u"Options", u"RowCount", u"BevelWidth", u"CalAlignment",
            u"CalColors", u"ParseInput", u"ShowCheckbox", u"SaveToTable", u"JustPrint", u"ModelIdx",
            u"DateMode", u"PrintEnabled", u"_CommitCtl", u"LineCount", u"MoneyStyle",
            u"UMoneyStyle", u"Time", u"SaveMoneyNum", u"IsPostCode", u"SaveTabOrder",
            u"LabelYearCaption", u"LabelMonthCaption", u"LabelDayCaption", u"TabOrder", u"MLeft",
            u"MTop", u"IsShowGszl", u"SaveNum", u"MFileName", u"ShowLetterMoney" };
        QSet<QString> s;
        for (const char16_t *n : list)
            s.insert(QString::fromUtf16(n));
        return s;
    }();
    return names;
}

// Keyed by the last segment of a property name, so Height and Font.Height share one caption.
// Different names may also share a text, as Text, Caption and StrNum do; a caption therefore can't
// identify a row.
const QHash<QString, QString> &captions()
{
    static const QHash<QString, QString> table = [] {
        const char16_t *pairs[][2] = { { u"Height", u"高度" }, { u"Top", u"顶边距" },
            { u"Left", u"左边距" }, { u"Width", u"宽度" }, { u"Font", u"字体" },
            { u"Color", u"颜色" }, { u"Lock", u"锁定" }, { u"PrintOut", u"打印" },
            { u"CompCaption", u"组件名" }, { u"Text", u"预设数据" }, { u"Caption", u"预设数据" },
            { u"StrNum", u"预设数据" }, { u"CommitCtl", u"联动组件" },
            { u"_CommitCtl", u"附加联动组件" }, { u"Alignment", u"左右对齐方式" },
            { u"OnlyNum", u"仅数字" }, { u"Layout", u"上下对齐方式" }, { u"ReadOnly", u"只读" },
            { u"writeread", u"只读" }, { u"Table", u"表名" }, { u"TableName", u"表名" },
            { u"Field", u"字段名" }, { u"LineWth", u"线条粗细" }, { u"DateTime", u"时间/日期" },
            { u"Format", u"格式" }, { u"Kind", u"样式" }, { u"Checked", u"选中" },
            { u"PrintTitle", u"打印金额头" }, { u"MaxMoney", u"金额上限" },
            { u"HiMoney", u"金额最高位" }, { u"LoMoney", u"金额最低位" },
            { u"CodeTxt", u"条形码内容" }, { u"CodeType", u"类型" }, { u"CodePos", u"位置" },
            { u"ImgPath", u"图片路径" }, { u"Center", u"居中" }, { u"Stretch", u"拉伸" },
            { u"Charset", u"字符集" }, { u"Pitch", u"间距方式" }, { u"Size", u"文字大小" },
            { u"Date", u"日期" }, { u"MaxDate", u"最大日期" }, { u"MinDate", u"最小日期" },
            { u"SparaCnt", u"间隔" }, { u"CommitSaparaCnt", u"联动间隔" },
            { u"SparaWord", u"间隔字符" }, { u"DateFormat", u"长/短格式" },
            { u"FieldName", u"字段" }, { u"Conditions", u"条件限制" },
            { u"ModelName", u"模板名称" }, { u"SaveToTable", u"将字段存入表中" },
            { u"JustPrint", u"只用作打印" }, { u"MLeft", u"打印左右调整" },
            { u"MTop", u"打印上下调整" }, { u"IsBigWrite", u"金额大写" },
            { u"BackImgPath", u"背景图片路径" }, { u"PrintBackImg", u"打印背景图片" },
            { u"BorderStyle", u"组件边框" }, { u"IsTicketNo", u"票据号码组件" },
            { u"IsFindByPy", u"启用拼音搜索" }, { u"AutoChangeMoneyCell", u"写到金额明细" },
            { u"WordWrapType", u"换行" }, { u"MoneyFormt", u"是货币格式" },
            { u"CommitMoneyCell", u"金额映射到明细组件" },
            { u"_CommitMoneyCell", u"金额也映射到明细组件" }, { u"IsUseFormula", u"使用计算公式" },
            { u"StrFormula", u"计算公式" }, { u"HiddenFirstRow", u"隐藏金额栏" },
            { u"NumBits", u"号码位数" }, { u"NumFieldName", u"号码字段名" },
            { u"CommitNumCode", u"关联号码框" }, { u"CommitNumCode2", u"关联号码框2" },
            { u"CommitNumCode3", u"关联号码框3" }, { u"CaveWidth", u"年月日间隔" },
            { u"ShowCaption", u"显示年月日" }, { u"StrYear", u"年符号" },
            { u"StrMonth", u"月符号" }, { u"StrDay", u"日符号" },
            { u"SplitterColor", u"分隔线颜色" }, { u"SplitterLeft1", u"年位置" },
            { u"SplitterLeft2", u"月位置" }, { u"fsize", u"字号" }, { u"IsMainIdx", u"主联动字段" },
            { u"Isliandong", u"与其他组件联动" }, { u"IsShowBizhong", u"显示币种符号" },
            { u"ShowChk", u"显示清除框" } };
        QHash<QString, QString> h;
        for (const auto &p : pairs)
            h.insert(QString::fromUtf16(p[0]), QString::fromUtf16(p[1]));
        return h;
    }();
    return table;
}

const QString kFont = QStringLiteral("Font");
const QString kFontSize = QStringLiteral("Font.Size");
const QString kCompCaption = QStringLiteral("CompCaption");

QString lastSegment(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

// Cuts at the first dot, while lastSegment cuts at the last. Font.Size belongs to Font; Width has
// no group and gives an empty string.
QString groupOf(const QString &name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

// Surface properties come as bare names without a type table, so their types are settled here. A
// new surface property that is not a number needs its own case, or it gets an integer editor and
// refuses text.
PropType surfaceType(const QString &name)
{
    if (name == QLatin1String("PrintBackImg"))
        return PropType::Boolean;
    if (name == QLatin1String("BackImgPath") || name == QLatin1String("ModelName")
        || name == QLatin1String("MFileName"))
        return PropType::String;
    return PropType::Integer;
}

// Dates are stored as a count of days from this one: 0 is 1899-12-30, 2 is 1900-01-01 and 36526 is
// 2000-01-01. displayText and parse must use the same origin.
const QDate kDayZero(1899, 12, 30);

QString fontSummary(const TMyElement &e)
{
    return QStringLiteral("%1, %2").arg(e.fontName()).arg(e.font().pointSize());
}

// Only what the drop-down offers at first. A stored charset outside the list still shows, because
// loadEditor appends its text to the combo box.
QList<int> charsetValues()
{
    return { 0, 1, 2, 77, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238,
        255 };
}

} // namespace

// --- model --------------------------------------------------------------------------------------

PropertyGridModel::PropertyGridModel(TCustomDesignReport &surface)
    : m_surface(surface)
{
}

// One hidden segment is enough: Constraints.MaxWidth goes because Constraints is listed. The
// comparison is case-sensitive.
bool PropertyGridModel::isHidden(const QString &name)
{
    for (const QString &seg : name.split(QLatin1Char('.')))
        if (hiddenNames().contains(seg))
            return true;
    return false;
}

QString PropertyGridModel::caption(const QString &name)
{
    const QString last = lastSegment(name);
    return captions().value(last, last);
}

// Full names, compared exactly. A name added here also needs a branch in valueList, or its
// drop-down holds nothing but the blank entry.
bool PropertyGridModel::hasValueList(const QString &name)
{
    static const QSet<QString> names = { QStringLiteral("HiMoney"), QStringLiteral("LoMoney"),
        QStringLiteral("CommitCtl"), QStringLiteral("TableName"), QStringLiteral("Format"),
        QStringLiteral("FieldName"), QStringLiteral("CommitMoneyCell"),
        QStringLiteral("_CommitMoneyCell"), QStringLiteral("CommitNumCode"),
        QStringLiteral("CommitNumCode2"), QStringLiteral("CommitNumCode3") };
    return names.contains(name);
}

bool PropertyGridModel::hasPictureButton(const QString &name)
{
    return name == QLatin1String("BackImgPath") || name == QLatin1String("ImgPath");
}

// A null element is allowed and leaves the grid without rows, the same state that clear produces.
void PropertyGridModel::setElement(TMyElement *element)
{
    m_element = element;
    m_surfaceSubject = false;
    buildRows();
}

void PropertyGridModel::setSurfaceSubject()
{
    m_element = nullptr;
    m_surfaceSubject = true;
    buildRows();
}

void PropertyGridModel::clear()
{
    m_element = nullptr;
    m_surfaceSubject = false;
    buildRows();
}

// The name decides before the type. TableName gets a drop-down and ImgPath a file button whatever
// type the property table gives them; just the remaining names follow their type.
GridEditor PropertyGridModel::editorFor(const QString &name, PropType type) const
{
    if (hasPictureButton(name))
        return GridEditor::PictureFile;
    if (hasValueList(name))
        return GridEditor::ValueList;
    switch (type) {
    case PropType::Integer:
        return GridEditor::Integer;
    case PropType::Boolean:
        return GridEditor::Boolean;
    case PropType::Float:
        return GridEditor::Float;
    case PropType::Date:
        return GridEditor::Date;
    case PropType::Enum:
        return GridEditor::Enum;
    case PropType::Set:
        return GridEditor::Set;
    case PropType::Color:
        return GridEditor::Color;
    case PropType::Charset:
        return GridEditor::Charset;
    default:
        return GridEditor::Text;
    }
}

// Rebuilds the rows from scratch for the current subject. Pointers handed out by row() point into
// the old list and must not be kept across this call.
void PropertyGridModel::buildRows()
{
    m_rows.clear();
    QList<GridRow> rows;
    auto add = [&](const QString &name, PropType type, const QStringList &ids) {
        if (isHidden(name))
            return;
        GridRow r;
        r.name = name;
        r.caption = caption(name);
        r.type = type;
        r.identifiers = ids;
        r.editor = editorFor(name, type);
        r.depth = groupOf(name).isEmpty() ? 0 : 1;
        rows << r;
    };
    if (m_surfaceSubject) {
        for (const QString &n : TCustomDesignReport::surfacePropertyNames())
            add(n, surfaceType(n), {});
    } else if (m_element) {
        bool hasFont = false;
        for (const PropertyDef &d : m_element->propertyTable()) {
            // Noted before add filters the row, so an element whose Font members are all hidden
            // still gets the Font row and its dialog.
            if (groupOf(d.name) == kFont)
                hasFont = true;
            add(d.name, d.type, d.identifiers);
        }
        // Neither row comes from the property table. Font shows a summary with a dialog button,
        // and Font.Size is a computed view of the font's height, which value and setValue
        // translate.
        if (hasFont) {
            GridRow font;
            font.name = kFont;
            font.caption = caption(kFont);
            font.editor = GridEditor::Font;
            rows << font;
            add(kFontSize, PropType::Integer, {});
        }
    }
    // the inspector lists by name, a group's members right after the group
    auto key = [](const GridRow &r) {
        // The separator sorts below every printable character: font, then font\x01size, then a
        // name such as fontx. Sorting uses the lower-cased property names, not the captions on
        // screen.
        const QString g = groupOf(r.name);
        return (g.isEmpty() ? r.name : g + QStringLiteral("\x01") + lastSegment(r.name)).toLower();
    };
    std::stable_sort(rows.begin(), rows.end(),
        [&](const GridRow &a, const GridRow &b) { return key(a) < key(b); });
    m_rows = rows;
}

QList<GridRow> PropertyGridModel::rows() const
{
    return m_rows;
}

// Ignores case, whereas value and setValue compare Font and Font.Size exactly, so pass names
// spelled as rows() gives them. The result is null for a hidden or unknown name.
const GridRow *PropertyGridModel::row(const QString &name) const
{
    for (const GridRow &r : m_rows)
        if (r.name.compare(name, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

QVariant PropertyGridModel::value(const QString &name) const
{
    if (m_surfaceSubject)
        return m_surface.surfaceProperty(name);
    if (!m_element)
        return {};
    // The two made-up rows must be answered here, since the element is otherwise asked by property
    // name.
    if (name == kFontSize)
        return m_element->font().pointSize();
    if (name == kFont)
        return fontSummary(*m_element);
    return m_element->value(name);
}

// The text an editor shows, and also the yardstick for change: the editors and commitText compare
// against it to decide whether anything was edited. What it writes for a type, parse has to read
// back.
QString PropertyGridModel::displayText(const QString &name) const
{
    const GridRow *r = row(name);
    const QVariant v = value(name);
    if (!r)
        return v.toString();
    switch (r->type) {
    case PropType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case PropType::Set:
        return QLatin1Char('[') + v.toStringList().join(QLatin1Char(',')) + QLatin1Char(']');
    case PropType::Color: {
        const QString n = tpf::colorName(v.toInt());
        // A colour without a name is written as eight hex digits: 255 gives $000000FF. The cast to
        // unsigned turns -1 into $FFFFFFFF, which parse converts back to -1.
        return n.isEmpty()
            ? QStringLiteral("$%1").arg(uint(v.toInt()), 8, 16, QLatin1Char('0')).toUpper()
            : n;
    }
    case PropType::Charset: {
        const QString n = tpf::charsetName(v.toInt());
        return n.isEmpty() ? QString::number(v.toInt()) : n;
    }
    case PropType::Date: {
        const double d = v.toDouble();
        // The cast drops the time of day, so 36526.75 reads 2000-01-01.
        return kDayZero.addDays(qint64(d)).toString(QStringLiteral("yyyy-MM-dd"));
    }
    case PropType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case PropType::StringList:
        return v.toStringList().join(QLatin1Char('\n'));
    default:
        return v.toString();
    }
}

// An invalid QVariant means the text was refused. An empty string or an empty set is still a valid
// value, so callers must test isValid and not emptiness.
QVariant PropertyGridModel::parse(const QString &name, const QString &text) const
{
    const GridRow *r = row(name);
    if (!r)
        return {};
    const QString t = text.trimmed();
    bool ok = false;
    switch (r->type) {
    case PropType::Integer: {
        const int v = t.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case PropType::Float: {
        // A decimal comma is taken as a point, so 1,5 gives 1.5. Empty text counts as 0, unlike in
        // an integer row, where it is refused.
        QString n = t;
        n.replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = n.isEmpty() ? 0.0 : n.toDouble(&ok);
        return (ok || n.isEmpty()) ? QVariant(v) : QVariant();
    }
    case PropType::Boolean:
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return {};
    case PropType::Enum:
        // Returns the identifier as the property table spells it, not as it was typed, so stored
        // values keep one spelling.
        for (const QString &id : r->identifiers)
            if (id.compare(t, Qt::CaseInsensitive) == 0)
                return id;
        return {};
    case PropType::Set: {
        // The brackets are optional and blank parts are skipped, so both [] and empty text give
        // the empty set. One unknown identifier refuses the whole text, so a set is not stored in
        // part.
        QString inner = t;
        if (inner.startsWith(QLatin1Char('[')))
            inner.remove(0, 1);
        if (inner.endsWith(QLatin1Char(']')))
            inner.chop(1);
        QStringList out;
        for (const QString &part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString p = part.trimmed();
            bool known = false;
            for (const QString &id : r->identifiers)
                if (id.compare(p, Qt::CaseInsensitive) == 0) {
                    out << id;
                    known = true;
                }
            if (!known)
                return {};
        }
        return out;
    }
    case PropType::Color: {
        // Names are tried first, then $ with hex digits, then a plain decimal number. Hex is read
        // as unsigned because $FFFFFFFF would overflow a signed int.
        if (const auto c = tpf::colorValue(t))
            return *c;
        if (t.startsWith(QLatin1Char('$'))) {
            const uint v = t.mid(1).toUInt(&ok, 16);
            return ok ? QVariant(int(v)) : QVariant();
        }
        const int v = t.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case PropType::Charset: {
        if (const auto c = tpf::charsetValue(t))
            return *c;
        const int v = t.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case PropType::Date: {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QVariant(double(kDayZero.daysTo(d))) : QVariant();
    }
    case PropType::StringList:
        // Uses the text as given, not the trimmed copy, so leading and trailing spaces and empty
        // lines survive. Plain strings below are treated alike.
        return text.split(QLatin1Char('\n'));
    default:
        return text;
    }
}

// Hands every change to the surface instead of writing to the element, and passes its refusal back
// in the Status.
Status PropertyGridModel::setValue(const QString &name, const QVariant &value)
{
    if (m_surfaceSubject)
        return m_surface.setSurfaceProperty(name, value);
    if (!m_element)
        return Status::failure(QStringLiteral("nothing is shown"));
    // The size is worked out on a copy of the font, and only the height that results is written,
    // because Font.Size has no entry of its own in the property table.
    if (name == kFontSize) {
        ElementFont f = m_element->font();
        f.setPointSize(value.toInt());
        return m_surface.setElementProperty(m_element, QStringLiteral("Font.Height"), f.height);
    }
    return m_surface.setElementProperty(m_element, name, value);
}

Status PropertyGridModel::setText(const QString &name, const QString &text)
{
    const QVariant v = parse(name, text);
    if (!v.isValid())
        return Status::failure(QStringLiteral("%1: not a valid value").arg(name));
    return setValue(name, v);
}

// Computed anew at each call, since the captions and tables it lists can change while the grid is
// open. The blank choice is not included; loadEditor puts it in front.
QStringList PropertyGridModel::valueList(const QString &name) const
{
    SurfaceModel &m = m_surface.model();
    if (name == QLatin1String("HiMoney") || name == QLatin1String("LoMoney")) {
        QStringList out;
        for (int p = 1; p <= moneyplaces::Count; ++p)
            out << moneyplaces::placeName(p);
        return out;
    }
    if (name == QLatin1String("CommitCtl"))
        return m.editCaptions();
    if (name == QLatin1String("CommitMoneyCell") || name == QLatin1String("_CommitMoneyCell"))
        return m.moneyCellCaptions();
    if (name.startsWith(QLatin1String("CommitNumCode")))
        return m.numCodeCaptions();
    if (name == QLatin1String("Format"))
        return DateFormatNames();
    MasterDataCatalog *catalog = m_surface.services().catalog;
    if (name == QLatin1String("TableName"))
        return catalog ? catalog->linkTables() : QStringList();
    // The choices depend on the element's TableName at this moment. After a new table is
    // committed, refresh asks again and the field list follows.
    if (name == QLatin1String("FieldName")) {
        if (!catalog || !m_element)
            return {};
        return fieldNameChoices(
            catalog->columns(m_element->value(QStringLiteral("TableName")).toString()));
    }
    return {};
}

// --- grid
// ------------------------------------------------------------------------------------------

TPropertyGrid::TPropertyGrid(TCustomDesignReport &surface, QWidget *parent)
    : QTableWidget(parent)
    , m_surface(surface)
    , m_model(surface)
{
    setObjectName(QStringLiteral("ObjectInspector"));
    setColumnCount(2);
    setHorizontalHeaderLabels({ QStringLiteral("属性"), QStringLiteral("值") });
    // captions in full: several differ only at their end
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The table's own cell editing is off because the value column holds real widgets, which do
    // their own committing.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
}

void TPropertyGrid::showElement(TMyElement *element)
{
    m_model.setElement(element);
    rebuild();
}

void TPropertyGrid::showSurface()
{
    m_model.setSurfaceSubject();
    rebuild();
}

void TPropertyGrid::showNothing()
{
    m_model.clear();
    rebuild();
}

// The index is also the table row, as rebuild lays out both in the same order.
int TPropertyGrid::rowOf(const QString &name) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QWidget *TPropertyGrid::editor(const QString &name) const
{
    const int r = rowOf(name);
    return r < 0 ? nullptr : cellWidget(r, 1);
}

// Needed when the subject changes, because the set of rows may differ; refresh is enough when just
// values did. The guard goes up before the old rows are removed, so an editor that loses focus
// while it goes away can't commit into the new subject.
void TPropertyGrid::rebuild()
{
    m_loading = true;
    setRowCount(0);
    m_rows = m_model.rows();
    setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const GridRow &r = m_rows.at(i);
        auto *item = new QTableWidgetItem(r.depth ? QStringLiteral("    ") + r.caption : r.caption);
        // The name travels with the item because captions repeat and can't be mapped back.
        item->setData(Qt::UserRole, r.name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(i, 0, item);
        QWidget *ed = makeEditor(r);
        setCellWidget(i, 1, ed);
        loadEditor(r, ed);
    }
    m_loading = false;
}

// Reloads the editors in place, so the widget being used is kept. All rows are reloaded, not just
// the changed one, because one property can alter what another shows: Font.Size writes
// Font.Height, and TableName changes the choices of FieldName.
void TPropertyGrid::refresh()
{
    // may run inside a commit (through the undo stack): its guard stays up
    const bool was = m_loading;
    m_loading = true;
    for (const GridRow &r : m_rows)
        if (QWidget *ed = editor(r.name))
            loadEditor(r, ed);
    m_loading = was;
}

// The single way in for typed or picked text. While a load or another commit is running it returns
// a failure without touching anything. Otherwise valueCommitted is emitted even when the text was
// unchanged or refused, so a listener must not take it as proof of a change; the dialog buttons
// emit it only after one.
Status TPropertyGrid::commitText(const QString &name, const QString &text)
{
    if (m_loading)
        return Status::failure(QStringLiteral("busy"));
    m_loading = true; // a message box may move the focus: no second commit
    Status s = Status::success();
    // Skipping equal text also protects what the text can't show: a date of 36526.75 would come
    // back from parse as 36526.
    if (text != m_model.displayText(name))
        s = m_model.setText(name, text);
    m_loading = false;
    // A refused value has shown its own message where the product has one; the
    // editor shows the stored value again, so an editor may drop the status.
    refresh();
    emit valueCommitted(name);
    return s;
}

namespace {
// Finds the text field in each editor shape: the widget itself, the field of an editable combo
// box, or the one inside the box with the button. A combo box that isn't editable gives null.
QLineEdit *lineEditOf(QWidget *ed)
{
    if (auto *le = qobject_cast<QLineEdit *>(ed))
        return le;
    if (auto *cb = qobject_cast<QComboBox *>(ed))
        return cb->lineEdit();
    return ed ? ed->findChild<QLineEdit *>() : nullptr;
}
} // namespace

QWidget *TPropertyGrid::makeEditor(const GridRow &row)
{
    // The handlers below outlive this call, and the row is a reference into m_rows, which rebuild
    // replaces; they therefore capture a copy of the name.
    const QString name = row.name;
    QWidget *ed = nullptr;
    switch (row.editor) {
    case GridEditor::Boolean:
    case GridEditor::Enum:
    case GridEditor::Charset: {
        auto *cb = new QComboBox;
        if (row.editor == GridEditor::Boolean)
            cb->addItems({ QStringLiteral("False"), QStringLiteral("True") });
        else if (row.editor == GridEditor::Enum)
            cb->addItems(row.identifiers);
        else
            for (int v : charsetValues())
                cb->addItem(
                    tpf::charsetName(v).isEmpty() ? QString::number(v) : tpf::charsetName(v));
        // The activated signal comes only from the user's choice, not from setCurrentIndex, so
        // loading the box doesn't commit.
        connect(cb, &QComboBox::activated, this, [this, cb, name] {
            // a refusal shows the stored value again
            if (!m_loading)
                (void)commitText(name, cb->currentText());
        });
        ed = cb;
        break;
    }
    case GridEditor::ValueList: {
        auto *cb = new QComboBox;
        cb->setEditable(true);
        // Without this, pressing Return would add the typed text to the list as a new choice.
        cb->setInsertPolicy(QComboBox::NoInsert);
        connect(cb, &QComboBox::activated, this, [this, cb, name] {
            // a refusal shows the stored value again
            if (!m_loading)
                (void)commitText(name, cb->currentText());
        });
        // Typed text is committed on Return or when focus leaves. A pick from the list has already
        // been committed by then, and the comparison with the stored text prevents a second
        // commit.
        connect(cb->lineEdit(), &QLineEdit::editingFinished, this, [this, cb, name] {
            // a refusal shows the stored value again
            if (!m_loading && cb->currentText() != m_model.displayText(name))
                (void)commitText(name, cb->currentText());
        });
        ed = cb;
        break;
    }
    case GridEditor::PictureFile:
    case GridEditor::Color:
    case GridEditor::Font: {
        auto *box = new QWidget;
        auto *lay = new QHBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto *le = new QLineEdit(box);
        le->setObjectName(QStringLiteral("Edit"));
        le->setFrame(false);
        auto *button = new QToolButton(box);
        button->setObjectName(QStringLiteral("Button"));
        button->setText(QStringLiteral("..."));
        lay->addWidget(le, 1);
        lay->addWidget(button);
        // The font summary can't be parsed back into a font, so its field is read-only and the
        // dialog is the only way to change it.
        if (row.editor == GridEditor::Font) {
            le->setReadOnly(true);
            connect(button, &QToolButton::clicked, this, [this] { chooseFont(); });
        } else {
            connect(le, &QLineEdit::editingFinished, this, [this, le, name] {
                // a refusal shows the stored value again
                if (!m_loading && le->text() != m_model.displayText(name))
                    (void)commitText(name, le->text());
            });
            if (row.editor == GridEditor::PictureFile)
                connect(button, &QToolButton::clicked, this, [this, name] { chooseFile(name); });
            else
                connect(button, &QToolButton::clicked, this, [this, name] { chooseColor(name); });
        }
        ed = box;
        break;
    }
    default: {
        auto *le = new QLineEdit;
        le->setFrame(false);
        connect(le, &QLineEdit::editingFinished, this, [this, le, name] {
            // a refusal shows the stored value again
            if (!m_loading && le->text() != m_model.displayText(name))
                (void)commitText(name, le->text());
        });
        ed = le;
        break;
    }
    }
    // The outer widget carries the property name; the field and button inside a box keep the fixed
    // names Edit and Button.
    ed->setObjectName(name);
    return ed;
}

// Puts the stored value into an existing editor. The guard is restored to its earlier state, not
// lowered, because rebuild and refresh call this in a loop with the guard already up.
void TPropertyGrid::loadEditor(const GridRow &row, QWidget *ed)
{
    const bool was = m_loading;
    m_loading = true;
    const QString text = m_model.displayText(row.name);
    if (auto *cb = qobject_cast<QComboBox *>(ed)) {
        if (row.editor == GridEditor::ValueList) {
            // The leading blank entry lets the operator clear the value. The list is refilled only
            // when it differs, which leaves an unchanged drop-down alone.
            const QStringList items = QStringList { QString() } + m_model.valueList(row.name);
            QStringList current;
            for (int i = 0; i < cb->count(); ++i)
                current << cb->itemText(i);
            if (current != items) {
                cb->clear();
                cb->addItems(items);
            }
            // The order matters: a value missing from the list gives index -1, which empties the
            // field, and setEditText then shows the stored text all the same.
            cb->setCurrentIndex(int(items.indexOf(text)));
            cb->setEditText(text);
        } else {
            // A stored value the box doesn't offer is appended, so it is shown as it is instead of
            // as some other choice.
            int i = cb->findText(text);
            if (i < 0) {
                cb->addItem(text);
                i = cb->count() - 1;
            }
            cb->setCurrentIndex(i);
        }
    } else if (QLineEdit *le = lineEditOf(ed)) {
        // Setting equal text would still move the cursor and discard the field's undo history.
        if (le->text() != text)
            le->setText(text);
    }
    m_loading = was;
}

// Opens the dialog in the folder of the current picture. Without a file dialog service the button
// does nothing.
void TPropertyGrid::chooseFile(const QString &name)
{
    FileDialogs *dialogs = m_surface.services().fileDialogs;
    if (!dialogs)
        return;
    const QString current = m_model.value(name).toString();
    const QString path = dialogs->openFile(
        QStringLiteral("打开图片"), QFileInfo(current).absolutePath(), ImageFileFilter());
    // the window reports a change only when the value changed
    if (path.isEmpty() || path == current)
        return;
    // a refused value changed nothing
    if (!m_model.setValue(name, path))
        return;
    refresh();
    emit valueCommitted(name);
}

// Edits a copy of the element's font, then writes name, height and style as separate properties.
// Only what the operator changed in the dialog should differ from the stored font, hence the
// comparisons with what the dialog showed.
void TPropertyGrid::chooseFont()
{
    TMyElement *e = m_model.element();
    if (!e)
        return;
    ElementFont f = e->font();
    QFont initial = toQFont(f);
    // Qt accepts only point sizes above zero, so a smaller stored size opens the dialog at 1.
    initial.setPointSize(std::max(1, f.pointSize()));
    QFontDialog dialog(initial, this);
    dialog.setWindowTitle(PropertyGridModel::caption(kFont));
    // A family this system lacks (宋体 on most desktops) shows as a substitute:
    // what the operator leaves as shown keeps the stored value. The dialog settles
    // on its face when it is shown, so what it shows is read once it runs.
    QFont shown = dialog.currentFont();
    QTimer::singleShot(0, &dialog, [&] { shown = dialog.currentFont(); });
    // The dialog runs its own event loop, during which the grid may move to another subject; the
    // choice is then dropped.
    if (dialog.exec() != QDialog::Accepted || m_model.element() != e)
        return;
    const QFont chosen = dialog.selectedFont();
    if (chosen.family() != shown.family())
        f.name = chosen.family();
    // Qt reports -1 for a font sized in pixels, which must not become a stored size. An untouched
    // size also keeps the exact stored height, free of a round trip through whole points.
    if (chosen.pointSize() > 0 && chosen.pointSize() != shown.pointSize())
        f.setPointSize(chosen.pointSize());
    int style = 0;
    if (chosen.bold())
        style |= ElementFont::Bold;
    if (chosen.italic())
        style |= ElementFont::Italic;
    if (chosen.underline())
        style |= ElementFont::Underline;
    if (chosen.strikeOut())
        style |= ElementFont::StrikeOut;
    QStringList styles;
    // Position i in fontStyleNames must name bit i of the style. With bits 0 and 1 set, the first
    // two names are collected, which is the list form a set property takes.
    for (int i = 0; i < fontStyleNames().size(); ++i)
        if (style & (1 << i))
            styles << fontStyleNames().at(i);
    f.style = style;
    // the window reports a change only when the value changed
    if (f == e->font())
        return;
    const ElementFont before = e->font();
    // The macro turns the writes into one undo step. It must be closed on every path, so a refused
    // part skips the later ones through the status instead of returning early.
    m_surface.undoStack()->beginMacro(PropertyGridModel::caption(kFont));
    // stops at a refused part; only a change is reported
    Status s = m_surface.setElementProperty(e, QStringLiteral("Font.Name"), f.name);
    if (s)
        s = m_surface.setElementProperty(e, QStringLiteral("Font.Height"), f.height);
    if (s)
        s = m_surface.setElementProperty(e, QStringLiteral("Font.Style"), styles);
    m_surface.undoStack()->endMacro();
    refresh();
    // A later part may be refused after an earlier one was stored, so the font itself is compared,
    // not the status.
    if (e->font() != before)
        emit valueCommitted(kFont);
}

// Cancelling the dialog yields an invalid colour and leaves the value alone.
void TPropertyGrid::chooseColor(const QString &name)
{
    const QColor now = toQColor(m_model.value(name).toInt());
    const QColor c = QColorDialog::getColor(now, this, PropertyGridModel::caption(name));
    if (!c.isValid())
        return;
    // stored as the files keep colours: blue in the high byte
    const int value = (c.blue() << 16) | (c.green() << 8) | c.red();
    // Red 255, green 128, blue 0 has become 33023 here, which is $000080FF in hex. Choosing the
    // stored colour again writes nothing and emits nothing.
    if (value == m_model.value(name).toInt())
        return;
    // a refused value changed nothing
    if (!m_model.setValue(name, value))
        return;
    refresh();
    emit valueCommitted(name);
}

// --- window -------------------------------------------------------------------------------------

TPropertyWindow::TPropertyWindow(TCustomDesignReport &surface, QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
{
    // CustomizeWindowHint switches off the default window decorations, which is why the title bar
    // and the close button have flags of their own above.
    setObjectName(QStringLiteral("PropertyWindow"));
    setWindowTitle(QStringLiteral("属性"));
    setGeometry(800, 120, 300, 450);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The grid is a child of the window and is deleted with it; the surface is only referenced and
    // must outlive both.
    m_grid = new TPropertyGrid(surface, this);
    lay->addWidget(m_grid);
}

} // namespace kvx
