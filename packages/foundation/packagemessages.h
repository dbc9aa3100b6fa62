#pragma once

// Where the package's message boxes go. By default they are shown on screen; a host or
// a test may hand in its own kvx::Messages (kept, not owned; nullptr restores the
// default).

namespace kvx {
class Messages;
}

namespace KVX_PKG_NAMESPACE {

KVX_PKG_EXPORT kvx::Messages &messages();
KVX_PKG_EXPORT void setMessages(kvx::Messages *messages);

} // namespace KVX_PKG_NAMESPACE
