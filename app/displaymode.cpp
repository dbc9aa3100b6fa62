/*
 * Reads and switches the screen size through the xrandr program, and gives small screens a larger
 * mode for as long as a guard lives. platformDefault() picks the service; DisplayModeGuard keeps a
 * reference to it, so the service must outlive the guard, whose destructor still calls it.
 */
#include "app/displaymode.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kvx {

std::unique_ptr<DisplayModeService> DisplayModeService::platformDefault()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QString xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
        if (!xrandr.isEmpty())
            return std::make_unique<XrandrDisplayMode>(xrandr);
    }
    return std::make_unique<NullDisplayMode>();
}

XrandrDisplayMode::XrandrDisplayMode(const QString &program)
    : m_program(program)
{
}

QSize XrandrDisplayMode::currentSize()
{
    QProcess p;
    p.start(m_program, { QStringLiteral("--current") });
    // waitForFinished() is also false when the program could not start or takes over five seconds.
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return QSize();
    // "Screen 0: minimum 8 x 8, current 1024 x 768, maximum ..."
    static const QRegularExpression re(QStringLiteral("current\\s+(\\d+)\\s*x\\s*(\\d+)"));
    const QRegularExpressionMatch m = re.match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    if (!m.hasMatch())
        return QSize();
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

bool XrandrDisplayMode::setSize(const QSize &size)
{
    QProcess p;
    p.start(m_program,
        { QStringLiteral("-s"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) });
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

DisplayModeGuard::DisplayModeGuard(DisplayModeService &service)
    : m_service(service)
{
}

DisplayModeGuard::~DisplayModeGuard()
{
    restore();
}

void DisplayModeGuard::apply()
{
    m_saved = m_service.currentSize();
    if (m_saved.isEmpty() || m_changed)
        return;
    // Both limits must hold: 800 x 600 is switched, 800 x 1280 is not. A failed switch leaves
    // m_changed false, so restore() has nothing to undo.
    if (m_saved.width() <= 800 && m_saved.height() <= 600)
        m_changed = m_service.setSize(QSize(1024, 768));
}

void DisplayModeGuard::restore()
{
    if (!m_changed)
        return;
    // Cleared first, so the destructor does not switch again after an explicit restore().
    m_changed = false;
    m_service.setSize(m_saved);
}

} // namespace kvx
