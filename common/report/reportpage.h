#pragma once

#include "common/report/reportobject.h"

#include <QJsonArray>

#include <memory>
#include <vector>

namespace kvx::report {

// One sheet of paper: objects drawn in the order they were added, so the first
// lies below the others.
class ReportPage
{
public:
    ReportPage() = default;
    ReportPage(const ReportPage &other);
    ReportPage &operator=(const ReportPage &other);
    ReportPage(ReportPage &&) = default;
    ReportPage &operator=(ReportPage &&) = default;

    template <typename T> T &add()
    {
        auto object = std::make_unique<T>();
        T &ref = *object;
        m_objects.push_back(std::move(object));
        return ref;
    }
    ReportObject &add(std::unique_ptr<ReportObject> object);

    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return m_objects; }
    bool isEmpty() const { return m_objects.empty(); }
    void clear() { m_objects.clear(); }

    QJsonArray toJson() const;

private:
    std::vector<std::unique_ptr<ReportObject>> m_objects;
};

} // namespace kvx::report
