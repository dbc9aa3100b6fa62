#pragma once

#include <QString>

namespace kvx::report {

// What the system's spooler (CUPS) says of a queue and of the last job handed to it.
// Qt hands a finished job over without saying whether it was taken, and a bill must not
// stay marked printed for a job that never got in. Where the spooler's library is not
// there, or the printer is no queue of it, nothing is refused.
class SpoolerQueue
{
public:
    // Why the queue takes no job now (it rejects jobs or is stopped); empty when it
    // does. `known` (optional) tells whether the spooler has the queue at all.
    static QString refusal(const QString &printer, bool *known = nullptr);
    // The spooler's answer to this thread's last request when it was an error; empty
    // otherwise.
    static QString lastRefusal();
};

} // namespace kvx::report
