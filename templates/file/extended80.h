#pragma once

#include <QtGlobal>

#include <array>

namespace kvx::tpf {

// The 80-bit extended float of the property stream: 64-bit mantissa with an explicit
// integer bit, 15-bit exponent, sign; little-endian.
using Extended80 = std::array<quint8, 10>;

// Every double is representable, so this direction is exact (NaN keeps its sign only).
Extended80 doubleToExtended(double value);

// Exact when the value fits a double; otherwise rounded to nearest-even, with overflow
// to infinity and underflow through the subnormals to zero. Unnormal and pseudo-denormal
// encodings are read by their plain value (mantissa x 2^exponent).
double extendedToDouble(const Extended80 &bytes);
double extendedToDouble(const char *bytes);

} // namespace kvx::tpf
