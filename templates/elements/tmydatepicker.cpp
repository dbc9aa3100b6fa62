/*
 * Keeps one calendar date and shows it as year, month and day texts. Every change of the date goes
 * through setDate, which stores it, has render turn date, format and captions into cell texts, and
 * then has updateCommitCtl write the date into the linked edit. Bill columns, text values and the
 * calendar all end there; an invalid date is dropped, so the one set in the constructor is only
 * ever replaced by a valid one. The cleared state empties what is shown, while date and kept
 * captions wait for unticking.
 */
#include "templates/elements/tmydatepicker.h"

#include "templates/elements/billstart.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyedit.h"

#include <QLocale>

#include <cmath>

namespace kvx {

namespace {
// Day 0 of the stored day count: 1900-01-01 is day 2 and 2000-01-01 is day 36526.
const QDate DayZero(1899, 12, 30);
} // namespace

TMyDatePicker::TMyDatePicker(SurfaceModel *surface)
    : TMyElement(Kind, surface)
{
    setSaveToTable(true);
    setPrintEnabled(true);
    setColor(colors::clSilver);
    setDate(QDate::currentDate());
}

const PropertyTable &TMyDatePicker::propertyTable() const
{
    static const PropertyTable table = [] {
        using D = TMyDatePicker;
        PropertyTable t;
        addGeometry(t);
        addTag(t);
        addColor(t, colors::clBtnFace);
        PropertyBuilder<D> g(t, PropOrigin::Inherited);
        g.stored(QStringLiteral("ParentColor"), PropType::Boolean, true, false);
        addTabOrder(t);

        PropertyBuilder<D> b(t);
        b.string(QStringLiteral("CommitCtl"), &D::commitCtl, &D::setCommitCtl).link
            = LinkTarget::Edit;
        addLock(t);
        addPrintEnabled(t);
        addCompCaption(t);
        addSaveToTable(t);
        addJustPrint(t);
        b.date(QStringLiteral("Date"), &D::dateValue, &D::setDateValue);
        b.integer(QStringLiteral("CaveWidth"), &D::caveWidth, &D::setCaveWidth);
        b.integer(QStringLiteral("SplitterLeft1"), &D::splitterLeft1, &D::setSplitterLeft1);
        b.integer(QStringLiteral("SplitterLeft2"), &D::splitterLeft2, &D::setSplitterLeft2);
        b.color(QStringLiteral("SplitterColor"), &D::splitterColor, &D::setSplitterColor);
        b.boolean(QStringLiteral("ShowCaption"), &D::showCaption, &D::setShowCaption);
        b.string(QStringLiteral("StrYear"), &D::strYear, &D::setStrYear);
        b.string(QStringLiteral("StrMonth"), &D::strMonth, &D::setStrMonth);
        b.string(QStringLiteral("StrDay"), &D::strDay, &D::setStrDay);
        b.string(QStringLiteral("Format"), &D::format, &D::setFormat);
        addSaveTabOrder(t);
        b.integer(QStringLiteral("CommitSaparaCnt"), &D::commitSaparaCnt, &D::setCommitSaparaCnt);
        b.string(QStringLiteral("LabelYearCaption"), &D::labelYearCaption, &D::setLabelYearCaption);
        b.string(
            QStringLiteral("LabelMonthCaption"), &D::labelMonthCaption, &D::setLabelMonthCaption);
        b.string(QStringLiteral("LabelDayCaption"), &D::labelDayCaption, &D::setLabelDayCaption);
        b.integer(QStringLiteral("fsize"), &D::fsize, &D::setFsize);
        b.boolean(QStringLiteral("ShowChk"), &D::showChk, &D::setShowChk);
        return t;
    }();
    return table;
}

void TMyDatePicker::setCommitCtl(const QString &caption)
{
    m_commitCtl = caption;
    notifyChanged();
    updateCommitCtl();
}

void TMyDatePicker::setDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_date = date;
    render();
    updateCommitCtl();
}

double TMyDatePicker::dateValue() const
{
    return double(DayZero.daysTo(m_date));
}

void TMyDatePicker::setDateValue(double days)
{
    // The fraction is the time of day, which the element does not keep.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return;
    // The range check above keeps the cast and addDays within what they can hold. Floor drops the
    // time of day: 36526.75 becomes day 36526, which is 2000-01-01.
    setDate(DayZero.addDays(qint64(std::floor(days))));
}

void TMyDatePicker::setCaveWidth(int width)
{
    m_caveWidth = width;
    notifyChanged();
}

void TMyDatePicker::setSplitterLeft1(int x)
{
    m_splitterLeft1 = x;
    notifyChanged();
}

void TMyDatePicker::setSplitterLeft2(int x)
{
    m_splitterLeft2 = x;
    notifyChanged();
}

void TMyDatePicker::setSplitterColor(int color)
{
    m_splitterColor = color;
    notifyChanged();
}

void TMyDatePicker::setShowCaption(bool on)
{
    m_showCaption = on;
    // Needs a full render, not just a notification, since RenderDate takes this flag into account
    // for the cell texts.
    render();
}

void TMyDatePicker::setStrYear(const QString &text)
{
    m_strYear = text;
    notifyChanged();
}

void TMyDatePicker::setStrMonth(const QString &text)
{
    m_strMonth = text;
    notifyChanged();
}

void TMyDatePicker::setStrDay(const QString &text)
{
    m_strDay = text;
    notifyChanged();
}

void TMyDatePicker::setFormat(const QString &format)
{
    m_format = format;
    render();
}

void TMyDatePicker::setCommitSaparaCnt(int spaces)
{
    m_commitSaparaCnt = spaces;
    notifyChanged();
    // The count goes into the text built by DateCommitText, so the linked edit must be written
    // again.
    updateCommitCtl();
}

void TMyDatePicker::setLabelYearCaption(const QString &text)
{
    m_yearText = text;
    notifyChanged();
}

void TMyDatePicker::setLabelMonthCaption(const QString &text)
{
    m_monthText = text;
    notifyChanged();
}

void TMyDatePicker::setLabelDayCaption(const QString &text)
{
    m_dayText = text;
    notifyChanged();
}

void TMyDatePicker::setFsize(int points)
{
    m_fsize = points;
    notifyChanged();
}

void TMyDatePicker::setShowChk(bool on)
{
    m_showChk = on;
    notifyChanged();
}

DatePickerLayout TMyDatePicker::layout() const
{
    return LayoutDatePicker(
        width(), height(), m_splitterLeft1, m_splitterLeft2, m_caveWidth, m_showChk, m_showCaption);
}

void TMyDatePicker::render()
{
    const DateRendering r = RenderDate(m_format, m_date, m_showCaption, m_strYear, m_strMonth);
    if (r.recognised) {
        m_yearText = r.year;
        m_monthText = r.month;
        m_dayText = r.day;
        // Optional results: a format that brings its own colour, cell width or total width
        // overwrites the property set before; one that brings none leaves it alone.
        if (r.splitterColor)
            m_splitterColor = *r.splitterColor;
        if (r.caveWidth)
            m_caveWidth = *r.caveWidth;
        if (r.width)
            setWidth(*r.width);
    }
    notifyChanged();
}

void TMyDatePicker::updateCommitCtl()
{
    if (m_commitCtl.isEmpty() || !surface() || !m_date.isValid())
        return;
    // The edit takes this as a programmatic setText: it passes the text on to its own CommitCtl
    // and may start a formula recalculation. A caption that matches no edit is ignored and the
    // link is kept.
    if (TMyEdit *edit = surface()->findExact<TMyEdit>(m_commitCtl))
        edit->setText(DateCommitText(m_date, m_commitSaparaCnt));
}

bool TMyDatePicker::clickCell()
{
    if (justPrint())
        return true;
    if (surface())
        surface()->select(this);
    return false;
}

void TMyDatePicker::calendarClosed(const QDate &chosen)
{
    // The captions are put back by hand rather than through setCleared(false), which would first
    // render the old date and send it to the linked edit. They must be back before setDate,
    // because render passes them to RenderDate.
    if (m_cleared) {
        m_cleared = false;
        m_strYear = m_keptYear;
        m_strMonth = m_keptMonth;
        m_strDay = m_keptDay;
    }
    // With no valid choice the old date is set again, which refills cells the clear box had
    // emptied.
    setDate(chosen.isValid() ? chosen : m_date);
}

void TMyDatePicker::clickClearBox()
{
    if (!justPrint()) {
        if (surface())
            surface()->select(this);
        return;
    }
    setCleared(!m_cleared);
}

void TMyDatePicker::setCleared(bool ticked)
{
    // Ticking twice would otherwise save the already emptied captions over the kept ones, and
    // unticking could not bring them back.
    if (ticked == m_cleared)
        return;
    m_cleared = ticked;
    if (ticked) {
        m_keptYear = m_strYear;
        m_keptMonth = m_strMonth;
        m_keptDay = m_strDay;
        m_strYear.clear();
        m_strMonth.clear();
        m_strDay.clear();
        m_yearText.clear();
        m_monthText.clear();
        m_dayText.clear();
        notifyChanged();
        if (TMyEdit *edit = surface() ? surface()->findExact<TMyEdit>(m_commitCtl) : nullptr)
            edit->setText(QString());
        return;
    }
    m_strYear = m_keptYear;
    m_strMonth = m_keptMonth;
    m_strDay = m_keptDay;
    setDate(m_date);
}

QString TMyDatePicker::valueText() const
{
    return m_date.toString(Qt::ISODate);
}

void TMyDatePicker::setValueText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    // ISO comes first because it reads the same under every system locale; taking ten characters
    // lets 2024-03-05T08:30:00 pass as 2024-03-05. The later forms depend on the locale or cover
    // 2024/3/5. If none fits, d stays invalid and setDate keeps the current date.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QLocale::system().toDate(t, QLocale::ShortFormat);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
    setDate(d);
}

void TMyDatePicker::readBillColumn(const QString &value)
{
    if (value.isEmpty())
        return;
    const QDate date = ParseDateColumn(value);
    if (date.isValid())
        setDate(date);
}

void TMyDatePicker::startBill(const BillStart &start)
{
    // Only a new bill is dated here; for an existing one the date already held stays.
    if (!start.existing)
        setDate(QDate::currentDate());
}

QString TMyDatePicker::fillRefusal(const QString &value, const FillChecks &) const
{
    // The calendar is checked along with the shape: 2024-02-30 is refused.
    if (!QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid())
        return QStringLiteral("\"%1\" is no date of the form YYYY-MM-DD").arg(value);
    return QString();
}

QString TMyDatePicker::fill(const QString &value)
{
    // Going through calendarClosed also unticks the clear box, so a filled date is shown even if
    // the box had been ticked.
    calendarClosed(QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd")));
    return QString();
}

} // namespace kvx
