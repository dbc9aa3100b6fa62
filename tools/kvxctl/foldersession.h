#pragma once

#include "common/ui/recordingmessages.h"
#include "templates/file/templatefile.h"
#include "tools/kvxctl/command.h"

#include <QString>

#include <memory>

namespace kvx {
class Session;
}

// The helpers of the commands over the product's libraries (the module's commands).
namespace kvxctl {

// The one judgement of a template file read, for every command that takes a file:
// a read that failed or that left something out (skipped or damaged parts) refuses
// the file, with "path: reason" on stderr. True when the file can be used.
bool templateReadUsable(const QString &path, const kvx::Result<kvx::TemplateReadReport> &read);

// The product's message boxes of a headless command, each written to stderr as
// "caption: text" when shown; questions take their default answer.
class StderrMessages : public kvx::RecordingMessages
{
public:
    kvx::Answer ask(const QString &caption, const QString &text, kvx::MessageIcon icon,
        kvx::AnswerButtons buttons, kvx::Answer defaultAnswer) override;
};

// A program folder's session with its database open (and, when asked, the system
// flags read); the reason is on stderr when it cannot be opened.
struct FolderSession
{
    StderrMessages messages;
    std::unique_ptr<kvx::Session> session;

    bool open(const QString &home, bool systemFlags = false);
};

} // namespace kvxctl
