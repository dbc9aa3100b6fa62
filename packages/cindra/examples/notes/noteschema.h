#pragma once

#include <QString>

namespace notes {

// The notes table ("TNote": 编码, 名称, 类别) and its code help (help number 1) in the
// package's database; existing tables are kept. Empty on success, else the error.
QString EnsureNoteSchema();

inline constexpr int NoteHelpNumber = 1;

} // namespace notes
