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

    // Opens the database the installation settings name and checks the configured
    // database password against the hash the database keeps. A missing database is
    // created (layout, schema and initial content) when createIfMissing.
    static Outcome open(Session &session, bool createIfMissing);
    // The login window's messages for a database that could not be opened.
    static void showFailure(Messages &messages, const Outcome &outcome);
};

} // namespace kvx
