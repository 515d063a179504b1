#include "model/sure_rounding.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

bool uptakeDoubleFirst = LDBL_MANT_DIG > 64;
unsigned long uptakeLongDoubleRetries = 0;

namespace {

float float_of_bits(uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

bool round_surely(double x, double tolerance, float& rounded) {
    // Zero's sign and the edge of the range towards infinity are left to long double.
    const bool inRange = std::fabs(x) < FLT_MAX && std::isfinite(tolerance);
    const float f = inRange ? static_cast<float>(x) : 0.0f;
    if (f == 0.0f || std::fabs(f) == FLT_MAX) {
        ++uptakeLongDoubleRetries;
        return false;
    }
    // The midpoints to the neighbouring floats, whose bit patterns are one less and one more in
    // magnitude (f is neither zero nor the largest); two neighbours add up exactly in double.
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    const double nearer = float_of_bits(bits - 1), farther = float_of_bits(bits + 1);
    const double midNearer = (f + nearer) / 2, midFarther = (f + farther) / 2;
    const double below = f > 0 ? midNearer : midFarther;
    const double above = f > 0 ? midFarther : midNearer;
    if (!(x - tolerance > below && x + tolerance < above)) {
        ++uptakeLongDoubleRetries;
        return false;
    }
    rounded = f;
    return true;
}

double rounding_tolerance(double size) {
    // 2^-46: 128 roundings of double's 2^-53 each, far more than any formula has, which also
    // covers the rounding of this bound and of the comparisons against it.
    return std::fabs(size) * 0x1p-46 + 1e-300;
}
