#include "tools/kvxctl/spooledsink.h"

#include <dlfcn.h>

namespace kvxctl {

namespace {

// The few calls of libcups used here, taken from the library Qt's printing already
// loads, so that building needs no CUPS headers.
struct CupsOption
{
    char *name;
    char *value;
};
struct CupsDest
{
    char *name;
    char *instance;
    int isDefault;
    int numOptions;
    CupsOption *options;
};

class Cups
{
public:
    static const Cups &get()
    {
        static const Cups cups;
        return cups;
    }
    bool available() const { return m_getNamedDest && m_getOption && m_freeDests && m_lastError; }

    // Why the queue takes no job now; empty when it does. `known`: the spooler has
    // the queue.
    QString refusal(const QString &printer, bool *known) const
    {
        *known = false;
        if (!available())
            return QString();
        CupsDest *dest = m_getNamedDest(nullptr, printer.toLocal8Bit().constData(), nullptr);
        if (!dest)
            return QString(); // not a queue of this spooler: Qt says what it says
        *known = true;
        const auto option = [&](const char *name) {
            return QString::fromLocal8Bit(m_getOption(name, dest->numOptions, dest->options));
        };
        QString why;
        const QString message = option("printer-state-message");
        if (option("printer-is-accepting-jobs").compare(QLatin1String("false"), Qt::CaseInsensitive)
            == 0)
            why = QStringLiteral("the printer %1 does not accept jobs").arg(printer);
        else if (option("printer-state") == QLatin1String("5"))
            why = QStringLiteral("the printer %1 is stopped").arg(printer);
        if (!why.isEmpty() && !message.isEmpty())
            why += QStringLiteral(": ") + message;
        m_freeDests(1, dest);
        return why;
    }

    // The spooler's answer to the last request of this thread, when it refused.
    QString lastRefusal() const
    {
        if (!available())
            return QString();
        constexpr int okStatusesEnd = 0x00ff; // successful-ok and its variants
        if (m_lastError() <= okStatusesEnd)
            return QString();
        return QString::fromLocal8Bit(m_lastErrorString ? m_lastErrorString() : "");
    }

private:
    Cups()
    {
        void *lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!lib)
            lib = dlopen("libcups.so.2", RTLD_NOW);
        if (!lib)
            return;
        m_getNamedDest = reinterpret_cast<decltype(m_getNamedDest)>(dlsym(lib, "cupsGetNamedDest"));
        m_getOption = reinterpret_cast<decltype(m_getOption)>(dlsym(lib, "cupsGetOption"));
        m_freeDests = reinterpret_cast<decltype(m_freeDests)>(dlsym(lib, "cupsFreeDests"));
        m_lastError = reinterpret_cast<decltype(m_lastError)>(dlsym(lib, "cupsLastError"));
        m_lastErrorString
            = reinterpret_cast<decltype(m_lastErrorString)>(dlsym(lib, "cupsLastErrorString"));
    }

    CupsDest *(*m_getNamedDest)(void *, const char *, const char *) = nullptr;
    const char *(*m_getOption)(const char *, int, CupsOption *) = nullptr;
    void (*m_freeDests)(int, CupsDest *) = nullptr;
    int (*m_lastError)() = nullptr;
    const char *(*m_lastErrorString)() = nullptr;
};

} // namespace

SpooledPageSink::SpooledPageSink(std::unique_ptr<kvx::BatchPageSink> inner, QString printer)
    : m_inner(std::move(inner))
    , m_printer(std::move(printer))
{
}

kvx::Status SpooledPageSink::begin(
    const kvx::report::Report &setup, const kvx::report::RenderOptions &options)
{
    if (const QString why = Cups::get().refusal(m_printer, &m_spooled); !why.isEmpty())
        return kvx::Status::failure(why);
    return m_inner->begin(setup, options);
}

kvx::Status SpooledPageSink::write(const kvx::report::ReportPage &page)
{
    return m_inner->write(page);
}

kvx::Status SpooledPageSink::end()
{
    const kvx::Status st = m_inner->end();
    if (!st.ok() || !m_spooled)
        return st;
    // Qt submitted the job as its last request; the spooler's answer is still there.
    if (const QString why = Cups::get().lastRefusal(); !why.isEmpty())
        return kvx::Status::failure(
            QStringLiteral("the spooler did not take the job for %1: %2").arg(m_printer, why));
    return st;
}

void SpooledPageSink::abandon()
{
    m_inner->abandon();
}

} // namespace kvxctl
