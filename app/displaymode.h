#pragma once

#include <QSize>

#include <memory>

namespace kvx {

// Reading and changing the screen's display mode.
class DisplayModeService
{
public:
    virtual ~DisplayModeService() = default;
    // The current mode; an empty size when it cannot be read.
    virtual QSize currentSize() = 0;
    virtual bool setSize(const QSize &size) = 0;

    // xrandr on X11 when it is on PATH, else a service that changes nothing.
    static std::unique_ptr<DisplayModeService> platformDefault();
};

// Changes nothing; reports an unknown size.
class NullDisplayMode : public DisplayModeService
{
public:
    QSize currentSize() override { return QSize(); }
    bool setSize(const QSize &) override { return false; }
};

// The primary output's mode through the xrandr program.
class XrandrDisplayMode : public DisplayModeService
{
public:
    explicit XrandrDisplayMode(const QString &program);
    QSize currentSize() override;
    bool setSize(const QSize &size) override;

private:
    QString m_program;
};

// Small screens (at most 800 x 600) are switched to 1024 x 768 for the life of the
// main window and set back when it closes.
class DisplayModeGuard
{
public:
    explicit DisplayModeGuard(DisplayModeService &service);
    ~DisplayModeGuard();
    DisplayModeGuard(const DisplayModeGuard &) = delete;
    DisplayModeGuard &operator=(const DisplayModeGuard &) = delete;

    // Remembers the current mode and switches when both limits hold.
    void apply();
    // Sets a changed mode back; does nothing otherwise (also when called again).
    void restore();
    bool changed() const { return m_changed; }
    QSize remembered() const { return m_saved; }

private:
    DisplayModeService &m_service;
    QSize m_saved;
    bool m_changed = false;
};

} // namespace kvx
