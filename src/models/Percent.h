#pragma once

#include <algorithm>

// `part` as a percentage of `whole`, limited to 0-100; 0 when the whole is not above 0.
[[nodiscard]] inline double percentOf(double part, double whole)
{
    if (!(whole > 0))
        return 0;
    return std::clamp(part / whole * 100.0, 0.0, 100.0);
}
