/*
 * A text box that can also carry a money amount, shown as words or formatted figures while the
 * bare number is kept in m_saveMoneyNum. Each text change passes replaceText and textChanged,
 * which mirror it to the linked edit, update the number and may recalculate formulas. For the
 * operator, enter shows the bare number, textEdited marks input as pending, and leave reads it,
 * formats it and spreads it to linked edits and money cells. Bill loading and fill reuse these
 * steps. m_typedPending decides whether a text is read as typed input, so it must be set before
 * the text changes.
 */
#include "templates/elements/tmyedit.h"

#include "templates/elements/billstart.h"
#include "templates/elements/formula.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmymoneycell.h"
#include "text/amountchinese.h"
#include "text/amountenglish.h"
#include "text/texthelpers.h"

#include <cmath>

namespace kvx {

namespace {
// A mirror chain (CommitCtl pointing back) settles because equal texts stop it;
// the depth limit only guards against a pathological template.
constexpr int MaxChangeDepth = 32;

bool onlyDigitsAndDots(const QString &s)
{
    for (QChar c : s)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.')
            return false;
    return true;
}

// Recovers the bare number from a formatted column: "RMB 1,234.50" gives "1234.50". Text without
// ASCII figures or dots gives an empty string.
QString digitsAndDots(const QString &value)
{
    QString out;
    for (const QChar ch : value)
        if ((ch >= u'0' && ch <= u'9') || ch == u'.')
            out += ch;
    return out;
}
} // namespace

// The codes end in a space because they are put directly before the figures. A style not in the
// table, such as a currency sign, comes back unchanged.
QString CurrencyCode(const QString &moneyStyle)
{
    static const std::pair<const char16_t *, const char16_t *> codes[] = {
        { u"人民币", u"RMB " },
        { u"美元", u"USD " },
        { u"日元", u"JPY " },
        { u"港币", u"HKD " },
        { u"欧元", u"EUR " },
        { u"加拿大元", u"CAD " },
        { u"英镑", u"GBP " },
        { u"瑞士法郎", u"CHF " },
    };
    for (const auto &[name, code] : codes)
        if (moneyStyle == QStringView(name))
            return QString::fromUtf16(code);
    return moneyStyle;
}

QString FormatAmountPlain(double x)
{
    QString s = QString::number(x, 'f', 2);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    // A tiny negative such as -0.001 prints as -0.00, becomes -.00 above and loses its sign here.
    if (s == QLatin1String("-.00"))
        s = QStringLiteral(".00");
    return s;
}

QString FormatAmountThousands(double x)
{
    QString s = QString::number(std::fabs(x), 'f', 2);
    const bool negative = x < 0 && s != QLatin1String("0.00");
    const qsizetype dot = s.indexOf(u'.');
    // Commas go in from right to left so that the remaining positions stay valid: 1234567.89 has
    // its dot at 7, giving inserts at 4 and 1. Stopping at 0 keeps 123.00 from starting with a
    // comma.
    for (qsizetype i = dot - 3; i > 0; i -= 3)
        s.insert(i, u',');
    return negative ? QStringLiteral("-") + s : s;
}

TMyEdit::TMyEdit(SurfaceModel *surface)
    : TMyElement(Kind, surface)
{
    setSaveToTable(true);
    setPrintEnabled(true);
    ElementFont f = font();
    f.color = colors::clBlue;
    setFont(f);
    // Tag remembers the nominal font size, to which a shrunk font returns
    setTag(f.pointSize());
    setTabOrder(0);
}

const PropertyTable &TMyEdit::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        addGeometry(t);
        addTag(t);
        PropertyBuilder<TMyEdit> b(t, PropOrigin::Inherited);
        b.stored(QStringLiteral("Ctl3D"), PropType::Boolean, true, false);
        addFont(t);
        b.stringList(QStringLiteral("Lines.Strings"), &TMyEdit::lines, &TMyEdit::setLines);
        b.stored(QStringLiteral("ParentCtl3D"), PropType::Boolean, true, false);
        b.stored(QStringLiteral("ParentFont"), PropType::Boolean, true, false);
        addTabOrder(t);
        b.stored(QStringLiteral("WantReturns"), PropType::Boolean, true, false);
        addColor(t, colors::clWindow);

        b.setOrigin(PropOrigin::Own);
        addLock(t);
        addPrintEnabled(t);
        b.enumeration(
            QStringLiteral("Layout"), layoutNames(), &TMyEdit::layout, &TMyEdit::setLayout);
        b.string(QStringLiteral("Text"), &TMyEdit::text, &TMyEdit::setText);
        b.boolean(QStringLiteral("OnlyNum"), &TMyEdit::onlyNum, &TMyEdit::setOnlyNum);
        b.string(QStringLiteral("CommitCtl"), &TMyEdit::commitCtl, &TMyEdit::setCommitCtl).link
            = LinkTarget::Edit;
        addCompCaption(t);
        addSaveToTable(t);
        addJustPrint(t);
        b.boolean(QStringLiteral("IsBigWrite"), &TMyEdit::isBigWrite, &TMyEdit::setIsBigWrite);
        b.boolean(QStringLiteral("AutoChangeMoneyCell"), &TMyEdit::autoChangeMoneyCell,
            &TMyEdit::setAutoChangeMoneyCell);
        b.string(QStringLiteral("UMoneyStyle"), &TMyEdit::uMoneyStyle, &TMyEdit::setUMoneyStyle);
        b.boolean(
            QStringLiteral("WordWrapType"), &TMyEdit::wordWrapType, &TMyEdit::setWordWrapType);
        b.string(QStringLiteral("SaveMoneyNum"), &TMyEdit::saveMoneyNum, &TMyEdit::setSaveMoneyNum);
        b.boolean(QStringLiteral("ShowLetterMoney"), &TMyEdit::showLetterMoney,
            &TMyEdit::setShowLetterMoney);
        b.boolean(QStringLiteral("MoneyFormt"), &TMyEdit::moneyFormt, &TMyEdit::setMoneyFormt);
        b.string(QStringLiteral("CommitMoneyCell"), &TMyEdit::commitMoneyCell,
             &TMyEdit::setCommitMoneyCell)
            .link
            = LinkTarget::MoneyCell;
        b.string(QStringLiteral("_CommitMoneyCell"), &TMyEdit::commitMoneyCell2,
             &TMyEdit::setCommitMoneyCell2)
            .link
            = LinkTarget::MoneyCell;
        b.boolean(
            QStringLiteral("IsUseFormula"), &TMyEdit::isUseFormula, &TMyEdit::setIsUseFormula);
        b.string(QStringLiteral("StrFormula"), &TMyEdit::strFormula, &TMyEdit::setStrFormula);
        addSaveTabOrder(t);
        b.boolean(
            QStringLiteral("IsShowBizhong"), &TMyEdit::isShowBizhong, &TMyEdit::setIsShowBizhong);
        return t;
    }();
    return table;
}

void TMyEdit::setText(const QString &text)
{
    // The flags are reset before the text changes so that textChanged does not take a programmatic
    // text for typing. A new text of bare figures then sets m_saveMoneyNum again.
    m_saveMoneyNum.clear();
    m_typedPending = false;
    m_amountInvalid = false;
    replaceText(text);
    notifyChanged();
}

QStringList TMyEdit::lines() const
{
    if (m_text.isEmpty())
        return {};
    QString t = m_text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // One final break ends the last line and does not start a new one: two lines that each end in
    // a break give two entries here, while lineCount counts three.
    if (t.endsWith(u'\n'))
        t.chop(1);
    return t.split(u'\n');
}

void TMyEdit::setLines(const QStringList &lines)
{
    m_typedPending = false;
    m_amountInvalid = false;
    replaceText(lines.join(QLatin1String("\r\n")));
}

void TMyEdit::setLayout(TextLayout l)
{
    m_layout = l;
    notifyChanged();
}
void TMyEdit::setOnlyNum(bool on)
{
    m_onlyNum = on;
    notifyChanged();
}
void TMyEdit::setCommitCtl(const QString &caption)
{
    m_commitCtl = caption;
    notifyChanged();
}
void TMyEdit::setIsBigWrite(bool on)
{
    m_isBigWrite = on;
    notifyChanged();
}
void TMyEdit::setAutoChangeMoneyCell(bool on)
{
    m_autoChangeMoneyCell = on;
    notifyChanged();
}
void TMyEdit::setUMoneyStyle(const QString &style)
{
    m_uMoneyStyle = style;
    notifyChanged();
}
void TMyEdit::setWordWrapType(bool on)
{
    m_wordWrapType = on;
    notifyChanged();
}
void TMyEdit::setSaveMoneyNum(const QString &num)
{
    m_saveMoneyNum = num;
    notifyChanged();
}
void TMyEdit::setShowLetterMoney(bool on)
{
    m_showLetterMoney = on;
    notifyChanged();
}
void TMyEdit::setMoneyFormt(bool on)
{
    m_moneyFormt = on;
    // Figures and words exclude each other here. Turning words on does not clear this flag, and
    // leaveAmount tests it first.
    if (on)
        m_isBigWrite = false;
    notifyChanged();
}
void TMyEdit::setCommitMoneyCell(const QString &caption)
{
    m_commitMoneyCell = caption;
    notifyChanged();
}
void TMyEdit::setCommitMoneyCell2(const QString &caption)
{
    m_commitMoneyCell2 = caption;
    notifyChanged();
}
void TMyEdit::setIsUseFormula(bool on)
{
    m_isUseFormula = on;
    notifyChanged();
}
void TMyEdit::setStrFormula(const QString &formula)
{
    m_strFormula = formula;
    notifyChanged();
}
void TMyEdit::setIsShowBizhong(bool on)
{
    m_isShowBizhong = on;
    notifyChanged();
}

bool TMyEdit::acceptsKey(QChar key) const
{
    if (!m_onlyNum)
        return true;
    return key == u'\b' || key == u'.' || (key >= u'0' && key <= u'9');
}

void TMyEdit::textEdited(const QString &text)
{
    m_typedPending = true;
    // A box marked invalid turns normal as soon as its text reads as an amount; a
    // new fault is only marked on leaving, not while the operator is still typing.
    if (m_amountInvalid && ReadEditAmount(*this, text).ok()) {
        m_amountInvalid = false;
        notifyChanged();
    }
    replaceText(text);
}

AmountProblem TMyEdit::amountProblem() const
{
    if (!IsAmountEdit(*this) || !(m_amountInvalid || m_typedPending))
        return AmountProblem::None;
    return ReadEditAmount(*this, m_text).problem;
}

void TMyEdit::replaceText(const QString &text)
{
    // Ends mirror loops: when one edit writes another and that one writes back, the text already
    // matches and nothing more runs.
    if (text == m_text)
        return;
    m_text = text;
    if (m_changeDepth >= MaxChangeDepth)
        return;
    ++m_changeDepth;
    textChanged();
    --m_changeDepth;
}

TMyEdit *TMyEdit::resolveEdit(const QString &caption) const
{
    if (caption.isEmpty() || !surface())
        return nullptr;
    return surface()->findExact<TMyEdit>(caption);
}

// Takes the link by reference so that a caption resolving to no edit is emptied and not looked up
// again.
void TMyEdit::mirrorTo(QString &link, const QString &text)
{
    if (link.isEmpty())
        return;
    if (TMyEdit *target = resolveEdit(link))
        target->setText(text);
    else
        link.clear();
}

void TMyEdit::textChanged()
{
    const bool typed = m_typedPending;
    // Runs before m_saveMoneyNum is worked out, because a mirror pointing back calls setText here,
    // which empties that number.
    mirrorTo(m_commitCtl, m_text);
    m_typedPending = typed; // a mirror pointing back sets our own text again
    // Untyped words or grouped figures such as 1,234.50 match none of the branches below, so the
    // number survives when leaveAmount shows them.
    const QString trimmed = m_text.trimmed();
    if (typed && IsAmountEdit(*this)) {
        // What the operator types is the amount from now on, or no amount at all;
        // the number shown before must not survive an unreadable text.
        const AmountReading read = ReadEditAmount(*this, m_text);
        m_saveMoneyNum = read.ok() ? read.typed.digits : QString();
    } else if (trimmed.isEmpty()) {
        m_saveMoneyNum.clear();
    } else if (onlyDigitsAndDots(trimmed)) {
        m_saveMoneyNum = trimmed;
    }
    notifyChanged(); // the view re-applies the layout
    // Only edits without a formula start a recalculation; a computed result written into a formula
    // edit does not start another round.
    if (!m_isUseFormula && surface())
        RecalcFormulas(*surface());
}

int TMyEdit::lineCount() const
{
    if (m_text.isEmpty())
        return 1;
    QString t = m_text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // a final line break starts one more (empty) line
    return int(t.count(u'\n')) + 1;
}

QRect TMyEdit::textRect(const QSize &client, int lineHeight) const
{
    const int textHeight = lineCount() * lineHeight;
    int top = 0;
    if (m_layout == TextLayout::Center)
        top = (client.height() - textHeight) / 2;
    else if (m_layout == TextLayout::Bottom)
        top = client.height() - textHeight;
    // The text block gets 10 pixels of slack below. Centred, one line of 20 in a height of 60
    // gives top 20 and bottom 50; in a height of 38 the bottom would be 39, so the whole client
    // area is used.
    const int bottom = top + textHeight + 10;
    if (top < 0 || bottom > client.height())
        return QRect(QPoint(0, 0), client);
    return QRect(0, top, client.width(), bottom - top);
}

void TMyEdit::enter()
{
    setHighlighted(true);
    setColor(colors::FocusHighlight);
    ElementFont f = font();
    // A font below the remembered size was shrunk and is restored, 8 back to 12 for a tag of 12;
    // otherwise the tag takes over the current size.
    if (f.pointSize() < tag()) {
        f.setPointSize(tag());
        setFont(f);
    } else {
        setTag(f.pointSize());
    }
    enterAmount();
}

void TMyEdit::enterAmount()
{
    if (IsAmountEdit(*this) && !m_saveMoneyNum.isEmpty()) {
        // Marks the number as pending so that leaveAmount formats it again even if the operator
        // types nothing; otherwise it would return early and leave bare figures standing.
        m_typedPending = true;
        replaceText(m_saveMoneyNum);
    }
}

void TMyEdit::leave()
{
    setHighlighted(false);
    setColor(colors::clWhite);
    leaveAmount();
}

void TMyEdit::reformatAmount()
{
    // A computed amount (a product) may have more decimals than 分; it is rounded to
    // what the figures and the cells show. Only typed amounts are refused for them.
    if (m_isUseFormula && IsAmountEdit(*this)) {
        const TypedAmount computed = ReadTypedAmount(m_text);
        if (computed.isNumber() && computed.decimals() > 2)
            setText(ShortestDecimal(std::round(computed.value() * 100) / 100));
    }
    enterAmount();
    m_typedPending = true; // read like typed input, also a text that is no number
    leaveAmount();
}

// Needs a surface; leaveAmount, its caller, returns early without one. Money cells are emptied
// only when AutoChangeMoneyCell is on.
void TMyEdit::clearAmountLinks()
{
    mirrorTo(m_commitCtl, QString());
    if (!m_autoChangeMoneyCell)
        return;
    for (QString *link : { &m_commitMoneyCell, &m_commitMoneyCell2 }) {
        if (link->isEmpty())
            continue;
        TMyMoneyCell *cell = surface()->findExact<TMyMoneyCell>(*link);
        if (!cell) {
            link->clear();
            continue;
        }
        cell->spreadAmount(QString());
        // A cell may name this very edit as its CommitCtl; writing there would wipe the operator's
        // text.
        if (TMyEdit *e = resolveEdit(cell->commitCtl()); e && e != this)
            e->setText(QString());
    }
}

void TMyEdit::leaveAmount()
{
    if (!surface() || surface()->designing())
        return;
    QString amount;
    if (IsAmountEdit(*this)) {
        // Only typed text is read: words or figures shown, or a text set from outside,
        // stay as they are (an empty box always counts as no amount).
        if (!m_typedPending && !m_text.trimmed().isEmpty())
            return;
        const AmountReading read = ReadEditAmount(*this, m_text);
        if (!read.ok()) {
            // The operator's text stays to be corrected; nothing else may show an
            // amount that is not there, so no old words or cells are left behind.
            m_amountInvalid = true;
            m_saveMoneyNum.clear();
            clearAmountLinks();
            notifyChanged();
            return;
        }
        m_amountInvalid = false;
        // Reset before replaceText below, or textChanged would read the finished words as typed
        // input and could lose the number.
        m_typedPending = false;
        amount = read.typed.digits;
    } else {
        amount = m_text.trimmed();
        // In an edit that holds no amount, other text ends here; an empty one goes on and clears
        // the links.
        if (!onlyDigitsAndDots(amount))
            return;
    }
    m_saveMoneyNum = amount;

    if (amount.isEmpty()) {
        clearAmountLinks();
        notifyChanged();
        return;
    }

    bool ok = false;
    const double x = amount.toDouble(&ok);
    if (!ok || !std::isfinite(x))
        return;
    const QString plain = FormatAmountPlain(x);
    QString code = CurrencyCode(m_uMoneyStyle);
    // The style itself is emptied, not just the code, because the Chinese words are prefixed with
    // m_uMoneyStyle.
    if (!m_isShowBizhong) {
        code.clear();
        m_uMoneyStyle.clear();
    }

    if (m_moneyFormt) {
        replaceText(code + FormatAmountThousands(x));
    } else if (m_isBigWrite) {
        // ReadEditAmount has made sure the words exist for the amount.
        const QString words = m_showLetterMoney
            ? QStringLiteral("SAY ") + code + AmountToEnglishWords(x).toUpper()
            : m_uMoneyStyle + AmountToChineseCapital(plain);
        replaceText(words);
        // Must follow replaceText, whose textChanged has just mirrored the words to CommitCtl;
        // this puts the figures there, such as RMB 1,234.50 for 1234.5.
        mirrorTo(m_commitCtl, code + FormatAmountThousands(x));
        if (m_autoChangeMoneyCell) {
            for (QString *link : { &m_commitMoneyCell, &m_commitMoneyCell2 }) {
                if (link->isEmpty())
                    continue;
                TMyMoneyCell *cell = surface()->findExact<TMyMoneyCell>(*link);
                if (!cell) {
                    link->clear();
                    continue;
                }
                // The cell gets ungrouped figures such as 1234.50, its own linked edit the grouped
                // ones with the cell's currency style. This edit is skipped there to keep its
                // words.
                cell->spreadAmount(plain);
                if (TMyEdit *e = resolveEdit(cell->commitCtl()); e && e != this)
                    e->setText(cell->moneyStyle() + FormatAmountThousands(x));
            }
        }
    }
    notifyChanged();
}

QVariant TMyEdit::billColumnValue() const
{
    // Words are stored as their bare number; other edits store the text as shown, so a MoneyFormt
    // column can hold RMB 1,234.50, which readBillColumn strips again.
    return m_isBigWrite ? m_saveMoneyNum : m_text;
}

void TMyEdit::writeBillColumns(const BillColumnSink &put) const
{
    TMyElement::writeBillColumns(put);
    if (!m_isBigWrite || m_commitMoneyCell.isEmpty())
        return;
    const TMyMoneyCell *cell
        = surface() ? surface()->findExact<TMyMoneyCell>(m_commitMoneyCell) : nullptr;
    put(m_commitMoneyCell, (cell ? cell->moneyStyle() : QString()) + m_saveMoneyNum);
}

void TMyEdit::readBillColumn(const QString &value)
{
    // setText comes first because it empties m_saveMoneyNum, from which reformatAmount then
    // rebuilds the display.
    setText(value);
    if (m_isBigWrite || m_moneyFormt) {
        setSaveMoneyNum(digitsAndDots(value));
        reformatAmount();
    }
}

void TMyEdit::startBill(const BillStart &start)
{
    if (m_isBigWrite || m_moneyFormt) {
        setUMoneyStyle(m_isBigWrite ? start.currencyName : start.currencySign);
        if (start.existing)
            reformatAmount();
    } else if (start.existing) {
        textEdited(text()); // a copy: the reaction replaces the text
    }
}

QString TMyEdit::fillRefusal(const QString &value, const FillChecks &) const
{
    // Checked before anything changes, key by key, as OnlyNum filters typing; a minus sign is thus
    // refused when OnlyNum is on.
    for (const QChar ch : value)
        if (!acceptsKey(ch))
            return QStringLiteral("only digits can be typed here, not \"%1\"").arg(value);
    // The box reads the value as it would read the operator's typing.
    if (IsAmountEdit(*this))
        if (const AmountReading read = ReadEditAmount(*this, value); !read.ok())
            return AmountRefusal(read.problem, value.trimmed());
    return QString();
}

QString TMyEdit::fill(const QString &value)
{
    // Runs the operator's full sequence, so links, formulas and formatting follow as for typed
    // input. enter has to come before textEdited, since it may replace the text with the stored
    // number.
    enter();
    textEdited(value);
    leave();
    return QString();
}

} // namespace kvx
