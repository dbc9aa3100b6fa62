/*
 * Two commands that write an amount in words: the Chinese one passes its argument on as typed, the
 * English one converts it to a double first.
 */
#include "text/amountchinese.h"
#include "text/amountenglish.h"
#include "tools/kvxctl/command.h"

#include <QLocale>

namespace {

// The one argument is the input as it is, even when it begins with '-'.
int amountChinese(const QStringList &args)
{
    if (args.size() != 1) {
        kvxctl::err(QStringLiteral("usage: kvxctl amount-cn TEXT"));
        return 2;
    }
    kvxctl::out(kvx::AmountToChineseCapital(args.first()));
    return 0;
}

int amountEnglish(const QStringList &args)
{
    if (args.size() != 1) {
        kvxctl::err(QStringLiteral("usage: kvxctl amount-en NUMBER"));
        return 2;
    }
    bool ok = false;
    // The C locale keeps "." the decimal point whatever the system's settings, and ok tells a
    // typed "0" from text that does not convert.
    const double x = QLocale::c().toDouble(args.first().trimmed(), &ok);
    if (!ok) {
        kvxctl::err(QStringLiteral("amount-en: not a number: %1").arg(args.first()));
        return 2;
    }
    kvxctl::out(kvx::AmountToEnglishWords(x));
    return 0;
}

} // namespace

KVXCTL_COMMAND(
    "amount-cn", "amount-cn TEXT             amount in Chinese capital numerals", amountChinese);
KVXCTL_COMMAND("amount-en", "amount-en NUMBER           amount in English words", amountEnglish);
