/*
 * Keeps a report's paper choice and pages, and derives page geometry from them. The paper code
 * leads to a QPageSize, that to a margin-free layout, and the layout to the pixel size, so all
 * three agree on the fallback to A4.
 */
#include "common/report/report.h"

#include <QJsonArray>
#include <QMarginsF>

namespace kvx::report {

void Report::setCustomPaperSize(const QSizeF &mm)
{
    m_customMm = mm;
    m_paperCode = paper::Custom;
}

bool Report::paperKnown() const
{
    if (m_paperCode == paper::Custom)
        return m_customMm.width() > 0 && m_customMm.height() > 0;
    return QPageSize::id(m_paperCode) != QPageSize::Custom;
}

Status Report::checkPaper() const
{
    // Only a bad custom size fails. An unknown paper number passes, as pageSize() replaces it with
    // A4; ask paperKnown() to detect that.
    if (m_paperCode == paper::Custom && !(m_customMm.width() > 0 && m_customMm.height() > 0))
        return Status::failure(QStringLiteral("custom paper size %1 x %2 mm is not valid")
                                   .arg(m_customMm.width())
                                   .arg(m_customMm.height()));
    return Status::success();
}

QPageSize Report::pageSize() const
{
    if (m_paperCode == paper::Custom) {
        if (m_customMm.width() > 0 && m_customMm.height() > 0)
            return QPageSize(
                m_customMm, QPageSize::Millimeter, QStringLiteral("Custom"), QPageSize::ExactMatch);
        return QPageSize(QPageSize::A4);
    }
    const QPageSize::PageSizeId id = QPageSize::id(m_paperCode);
    return QPageSize(id == QPageSize::Custom ? QPageSize::A4 : id);
}

QPageLayout Report::pageLayout() const
{
    QPageLayout layout(pageSize(), m_orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

QSizeF Report::pagePixels() const
{
    // A4 upright is about 8.27 x 11.69 inches, so roughly 794 x 1122 pixels; landscape swaps the
    // two.
    const QSizeF inches = pageLayout().fullRect(QPageLayout::Inch).size();
    return inches * 96.0;
}

ReportPage &Report::addPage()
{
    // Adding a page may move the others in memory, so a reference from an earlier addPage() must
    // not be used after this.
    m_pages.emplace_back();
    return m_pages.back();
}

void Report::notifyPrinted() const
{
    if (m_afterPrint)
        m_afterPrint();
}

QJsonObject Report::toJson() const
{
    QJsonObject o;
    o[u"title"_qs] = m_title;
    o[u"printer"_qs] = m_printerName;
    o[u"paperCode"_qs] = m_paperCode;
    o[u"paperKnown"_qs] = paperKnown();
    // This is the size in use, before orientation: an unknown number is dumped as stored, with
    // paperKnown false and the measures of A4.
    const QSizeF mm = pageSize().size(QPageSize::Millimeter);
    o[u"paperWidthMm"_qs] = mm.width();
    o[u"paperLengthMm"_qs] = mm.height();
    o[u"orientation"_qs] = m_orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                   : QStringLiteral("portrait");
    QJsonArray pages;
    for (const ReportPage &p : m_pages)
        pages.append(p.toJson());
    o[u"pages"_qs] = pages;
    return o;
}

} // namespace kvx::report
