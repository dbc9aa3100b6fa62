/*
 * Hands out the message sink: the one given to setMessages, otherwise a screen one built when
 * first needed.
 */
#include "foundation/packagemessages.h"

#include "common/ui/qt/qtmessages.h"

namespace KVX_PKG_NAMESPACE {

namespace {

kvx::Messages *g_messages = nullptr;

} // namespace

kvx::Messages &messages()
{
    if (g_messages)
        return *g_messages;
    static kvx::QtMessages screen;
    return screen;
}

void setMessages(kvx::Messages *messages)
{
    g_messages = messages;
}

} // namespace KVX_PKG_NAMESPACE
