#pragma once

#include "common/ui/messages.h"

#include <QString>

namespace kvx {

class Session;

// Opening the program folder's database on the session's connection.
class ProductDatabase
{
public:
    enum class State { Opened, Created, Missing, Failed };
    struct Outcome
    {
        State state = State::Failed;
        QString reason; // engine or file detail, for logs and kvxctl
        bool ok() const { return state == State::Opened || state == State::Created; }
    };

    // The database password check of open(), for a caller that runs it off the GUI
    // thread: the hash takes a noticeable time and memory (argon2id).
    struct PasswordCheck
    {
        bool pending = false; // open() handed the check over instead of running it
        QString stored;
        QString password;
        // The slow part; it touches nothing shared, so any thread may run it.
        bool passes() const;
    };

    // Opens the database the installation settings name and checks the configured
    // database password against the hash the database keeps. A missing database is
    // created (layout, schema and initial content) when createIfMissing. With
    // deferred, an open database that still needs the check gives Opened with the
    // check pending in *deferred; finishCheck() then takes its result.
    static Outcome open(Session &session, bool createIfMissing, PasswordCheck *deferred = nullptr);
    // The end of a deferred check: Opened, or Failed with the connection closed.
    static Outcome finishCheck(Session &session, bool passed);
    // The login window's messages for a database that could not be opened.
    static void showFailure(Messages &messages, const Outcome &outcome);
};

} // namespace kvx
