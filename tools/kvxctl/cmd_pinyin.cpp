#include "text/pinyin.h"
#include "tools/kvxctl/command.h"

namespace {

// "pinyin TEXT" or "pinyin --flags N TEXT"; TEXT is taken as it is, so a text
// that begins with '-' (or is "--flags" alone) is still converted.
int pinyinCommand(const QStringList &args)
{
    int flags = 0;
    QString text;
    if (args.size() == 1) {
        text = args.at(0);
    } else if (args.size() == 3 && args.at(0) == u"--flags") {
        bool ok = false;
        flags = args.at(1).toInt(&ok);
        if (!ok) {
            kvxctl::err(QStringLiteral("pinyin: --flags needs a whole number: %1").arg(args.at(1)));
            return 2;
        }
        text = args.at(2);
    } else {
        kvxctl::err(QStringLiteral("usage: kvxctl pinyin [--flags N] TEXT"));
        return 2;
    }
    kvxctl::out(kvx::PinyinInitials(text, flags));
    return 0;
}

} // namespace

KVXCTL_COMMAND("pinyin",
    "pinyin [--flags N] TEXT    pinyin initials (flags: 1 syllables, 2 '?', 4 keep others)",
    pinyinCommand);
