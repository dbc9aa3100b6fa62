#pragma once

#include "app/displaymode.h"

#include <QList>
#include <QSize>

namespace kvx::test {

// A screen of a given size that keeps every size it was asked for; `refuse` makes it
// refuse them, as a driver without that mode does.
class FakeDisplay : public DisplayModeService
{
public:
    explicit FakeDisplay(QSize s)
        : size(s)
    {
    }
    QSize currentSize() override { return size; }
    bool setSize(const QSize &s) override
    {
        calls << s;
        if (refuse)
            return false;
        size = s;
        return true;
    }
    QSize size;
    QList<QSize> calls;
    bool refuse = false;
};

} // namespace kvx::test
