/*
 * Asks the CUPS library, loaded at run time, whether a print queue takes jobs and what went wrong
 * with the last request. Both SpoolerQueue calls go to one shared Cups object, which looks up its
 * functions once and keeps them for the life of the process. When the library or a required
 * function is missing, the answer is empty and nothing is refused.
 */
#include "common/report/spoolerqueue.h"

#include <dlfcn.h>

namespace kvx::report {

namespace {

// The few calls of libcups used here, taken from the library Qt's printing already
// loads, so that building needs no CUPS headers.
struct CupsOption
{
    char *name;
    char *value;
};
// CUPS allocates and fills these records itself, so the order and types of the fields must match
// its own cups_dest_t and cups_option_t.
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
    // m_lastErrorString is left out because lastRefusal() checks that pointer itself.
    bool available() const { return m_getNamedDest && m_getOption && m_freeDests && m_lastError; }

    QString refusal(const QString &printer, bool *known) const
    {
        if (known)
            *known = false;
        if (!available())
            return QString();
        // The first nullptr means the default server and the last one the queue's primary
        // instance.
        CupsDest *dest = m_getNamedDest(nullptr, printer.toLocal8Bit().constData(), nullptr);
        if (!dest)
            return QString(); // not a queue of this spooler: Qt says what it says
        if (known)
            *known = true;
        // A missing option comes back as null and turns into a null QString, which matches none of
        // the tests below.
        const auto option = [&](const char *name) {
            return QString::fromLocal8Bit(m_getOption(name, dest->numOptions, dest->options));
        };
        QString why;
        const QString message = option("printer-state-message");
        // Rejecting jobs is tested before being stopped, so a queue in both states is reported as
        // not accepting. State 5 is "stopped" in IPP.
        if (option("printer-is-accepting-jobs").compare(QLatin1String("false"), Qt::CaseInsensitive)
            == 0)
            why = QStringLiteral("the printer %1 does not accept jobs").arg(printer);
        else if (option("printer-state") == QLatin1String("5"))
            why = QStringLiteral("the printer %1 is stopped").arg(printer);
        if (!why.isEmpty() && !message.isEmpty())
            why += QStringLiteral(": ") + message;
        // The option texts were copied into QStrings above, so nothing still points into dest
        // here.
        m_freeDests(1, dest);
        return why;
    }

    // The status belongs to the calling thread and a later CUPS request can replace it, those made
    // by refusal() included. Ask on the thread that handed the job over, before anything else
    // talks to CUPS.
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
        // RTLD_NOLOAD yields a handle only if the library is already in the process; the second
        // call really loads it. The handle is never closed, since the pointers below lead into it.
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

QString SpoolerQueue::refusal(const QString &printer, bool *known)
{
    return Cups::get().refusal(printer, known);
}

QString SpoolerQueue::lastRefusal()
{
    return Cups::get().lastRefusal();
}

} // namespace kvx::report
