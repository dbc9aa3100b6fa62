#pragma once

#include <QString>

#include <optional>

namespace kvx::tpf {

// Standard and system colour names of the stream (clBlack, clWindow, ...). Values are
// BGR; system colours are 0x80000000 | index (0xFF000000 | index is named too).
QString colorName(int color); // empty when the value has no name
std::optional<int> colorValue(const QString &name); // case-insensitive

// Font character set names (GB2312_CHARSET, ...).
QString charsetName(int charset);
std::optional<int> charsetValue(const QString &name);

} // namespace kvx::tpf
