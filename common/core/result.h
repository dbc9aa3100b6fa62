/*
 * Carries success or a readable failure reason as a return value, so callers test the outcome
 * instead of catching exceptions. Status has no payload, while Result holds a value exactly when
 * it succeeded. The two convert into each other, which lets a function pass on the failure of a
 * step with another return type. Both are nodiscard, so ignoring one draws a compiler warning.
 */
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace kvx {

// Outcome of an operation that can fail: success, or a readable reason.
class [[nodiscard]] Status
{
public:
    Status() = default;
    static Status success() { return Status(); }
    static Status failure(QString reason)
    {
        Status s;
        s.m_ok = false;
        s.m_error = std::move(reason);
        return s;
    }
    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString &error() const { return m_error; }

private:
    bool m_ok = true;
    QString m_error;
};

// A value or a readable reason why there is none.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    static Result failure(QString reason)
    {
        Result r;
        r.m_error = std::move(reason);
        return r;
    }
    // Meant for a failed status only: a successful one would give a Result without a value and
    // with an empty reason.
    Result(const Status &failed)
        : m_error(failed.error())
    {
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Requires ok(); reading an empty optional this way is undefined. valueOr() is the accessor
    // that copes with a failure.
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const QString &error() const { return m_error; }
    Status status() const { return ok() ? Status::success() : Status::failure(m_error); }

private:
    Result() = default;
    std::optional<T> m_value;
    QString m_error;
};

} // namespace kvx
