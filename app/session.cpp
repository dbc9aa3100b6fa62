/*
 * Loads the install settings from the paths and borrows the caller's message service.
 */
#include "app/session.h"

namespace kvx {

Session::Session(const Paths &paths, Messages &messages, FileDialogs *fileDialogs)
    : m_paths(paths)
    , m_messages(&messages)
    , m_fileDialogs(fileDialogs)
    , m_install(InstallSettings::load(paths))
{
}

} // namespace kvx
