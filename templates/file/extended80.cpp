#include "templates/file/extended80.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace kvx::tpf {

Extended80 doubleToExtended(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    const int exp = int((bits >> 52) & 0x7ff);
    const quint64 frac = bits & ((quint64(1) << 52) - 1);

    quint64 mantissa = 0;
    int exp80 = 0;
    if (exp == 0x7ff) {
        exp80 = 0x7fff;
        mantissa = frac == 0 ? quint64(1) << 63 : (quint64(3) << 62) | (frac << 11);
    } else if (exp == 0) {
        if (frac != 0) {
            // Subnormal double: normalise; the extended range holds it as a normal number.
            const int lead = std::countl_zero(frac); // >= 12
            mantissa = frac << lead;
            exp80 = 16383 - 1022 - (lead - 11);
        }
    } else {
        mantissa = (quint64(1) << 63) | (frac << 11);
        exp80 = exp - 1023 + 16383;
    }

    Extended80 out {};
    for (int i = 0; i < 8; ++i)
        out[i] = quint8(mantissa >> (8 * i));
    const quint16 se = quint16(exp80 | (negative ? 0x8000 : 0));
    out[8] = quint8(se & 0xff);
    out[9] = quint8(se >> 8);
    return out;
}

double extendedToDouble(const char *bytes)
{
    Extended80 e;
    std::memcpy(e.data(), bytes, e.size());
    return extendedToDouble(e);
}

double extendedToDouble(const Extended80 &b)
{
    quint64 mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= quint64(b[i]) << (8 * i);
    const quint16 se = quint16(b[8] | (b[9] << 8));
    const bool negative = se & 0x8000;
    const int exp80 = se & 0x7fff;
    const double sign = negative ? -1.0 : 1.0;

    if (exp80 == 0x7fff) {
        if ((mantissa << 1) == 0)
            return sign * std::numeric_limits<double>::infinity();
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    }
    if (mantissa == 0)
        return sign * 0.0;

    // value = mantissa * 2^(e - 63) with the mantissa normalised (top bit set).
    const int lead = std::countl_zero(mantissa);
    mantissa <<= lead;
    // Exponent 0 means 2^-16382 like exponent 1 (denormals have no implicit bit).
    const int e = (exp80 == 0 ? 1 : exp80) - 16383 - lead;

    if (e > 1023)
        return sign * std::numeric_limits<double>::infinity();

    // Bits of the 64-bit mantissa to drop: 11 for a normal double, more below 2^-1022.
    int shift = 11;
    if (e < -1022)
        shift += -1022 - e;
    if (shift > 64)
        return sign * 0.0;

    quint64 q;
    quint64 rem;
    quint64 half;
    if (shift == 64) {
        q = 0;
        rem = mantissa;
        half = quint64(1) << 63;
    } else {
        q = mantissa >> shift;
        rem = mantissa & ((quint64(1) << shift) - 1);
        half = quint64(1) << (shift - 1);
    }
    if (rem > half || (rem == half && (q & 1)))
        ++q;
    // q has at most 54 bits and the scaling lands on the exact double, so ldexp is exact.
    const double r = std::ldexp(double(q), e - 63 + shift);
    return sign * r;
}

} // namespace kvx::tpf
