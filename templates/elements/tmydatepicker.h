#pragma once

#include "templates/elements/cellgeometry.h"
#include "templates/elements/dateformat.h"
#include "templates/elements/tmyelement.h"

#include <QDate>

namespace kvx {

// The date of a bill in three digit cells (year, month, day), each followed by a
// caption cell (年 月 日), rendered in one of the nine formats, with a clear box at
// the right end. The digit cells' texts are LabelYearCaption, LabelMonthCaption and
// LabelDayCaption: what prints.
class TMyDatePicker : public TMyElement
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::DatePicker;
    explicit TMyDatePicker(SurfaceModel *surface);
    const PropertyTable &propertyTable() const override;

    QString commitCtl() const { return m_commitCtl; }
    void setCommitCtl(const QString &caption);
    QDate date() const { return m_date; }
    // Renders the date again and updates the CommitCtl edit.
    void setDate(const QDate &date);
    // The stream form: days since 1899-12-30.
    double dateValue() const;
    void setDateValue(double days);
    int caveWidth() const { return m_caveWidth; }
    void setCaveWidth(int width);
    int splitterLeft1() const { return m_splitterLeft1; }
    void setSplitterLeft1(int x);
    int splitterLeft2() const { return m_splitterLeft2; }
    void setSplitterLeft2(int x);
    int splitterColor() const { return m_splitterColor; }
    void setSplitterColor(int color);
    bool showCaption() const { return m_showCaption; }
    void setShowCaption(bool on);
    QString strYear() const { return m_strYear; }
    void setStrYear(const QString &text);
    QString strMonth() const { return m_strMonth; }
    void setStrMonth(const QString &text);
    QString strDay() const { return m_strDay; }
    void setStrDay(const QString &text);
    QString format() const { return m_format; }
    // Stored even when unknown; an unknown name changes no cell.
    void setFormat(const QString &format);
    int commitSaparaCnt() const { return m_commitSaparaCnt; }
    void setCommitSaparaCnt(int spaces);
    QString labelYearCaption() const { return m_yearText; }
    void setLabelYearCaption(const QString &text);
    QString labelMonthCaption() const { return m_monthText; }
    void setLabelMonthCaption(const QString &text);
    QString labelDayCaption() const { return m_dayText; }
    void setLabelDayCaption(const QString &text);
    int fsize() const { return m_fsize; }
    void setFsize(int points);
    bool showChk() const { return m_showChk; }
    void setShowChk(bool on);

    // Geometry of the parts for the current size and settings.
    DatePickerLayout layout() const;
    int clearBoxWidth() const { return m_showChk ? 10 : 0; }

    // Fill mode input. A click on a cell opens the calendar in fill mode (true) and
    // selects the element in design mode (false).
    bool clickCell();
    // The calendar closed with a date: it is set and the clear box unticked.
    void calendarClosed(const QDate &chosen);
    // The clear box: ticking empties captions, cells and the CommitCtl edit (the bill
    // prints no date); unticking brings the captions back and renders the date again.
    // In design mode a click only makes the element current.
    bool cleared() const { return m_cleared; }
    void clickClearBox();
    void setCleared(bool ticked);

    // The bill data table keeps the date as yyyy-MM-dd.
    QString valueText() const override;
    void setValueText(const QString &text) override;

    bool writesBillColumn() const override { return true; }
    QVariant billColumnValue() const override { return DateColumnText(m_date); }
    // An empty or unreadable column keeps the date shown.
    void readBillColumn(const QString &value) override;
    // A new bill is dated today.
    void startBill(const BillStart &start) override;
    // Takes YYYY-MM-DD, as the calendar would give it.
    QString fillRefusal(const QString &value, const FillChecks &checks) const override;
    QString fill(const QString &value) override;

private:
    void render();
    void updateCommitCtl();

    QString m_commitCtl;
    QDate m_date;
    int m_caveWidth = 20;
    int m_splitterLeft1 = 80;
    int m_splitterLeft2 = 140;
    int m_splitterColor = DateSplitterPurple;
    bool m_showCaption = true;
    QString m_strYear = QStringLiteral("年");
    QString m_strMonth = QStringLiteral("月");
    QString m_strDay = QStringLiteral("日");
    QString m_format = QString::fromUtf16(dateformat::Bank);
    int m_commitSaparaCnt = 3;
    QString m_yearText, m_monthText, m_dayText;
    int m_fsize = 9;
    bool m_showChk = true;

    bool m_cleared = false;
    QString m_keptYear, m_keptMonth, m_keptDay;
};

} // namespace kvx
