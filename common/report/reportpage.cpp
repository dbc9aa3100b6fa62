/*
 * Copies, extends and serialises a page's owned objects, keeping list order throughout because it
 * is also the drawing order.
 */
#include "common/report/reportpage.h"

namespace kvx::report {

ReportPage::ReportPage(const ReportPage &other)
{
    m_objects.reserve(other.m_objects.size());
    for (const auto &object : other.m_objects)
        m_objects.push_back(object->clone());
}

ReportPage &ReportPage::operator=(const ReportPage &other)
{
    if (this != &other) {
        // The copy is finished before anything is moved, so a clone that throws leaves this page
        // unchanged.
        ReportPage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ReportObject &ReportPage::add(std::unique_ptr<ReportObject> object)
{
    ReportObject &ref = *object;
    m_objects.push_back(std::move(object));
    return ref;
}

QJsonArray ReportPage::toJson() const
{
    QJsonArray list;
    for (const auto &object : m_objects)
        list.append(object->toJson());
    return list;
}

} // namespace kvx::report
