#pragma once

#include <optional>

#include <QHashFunctions>

// An absent value hashes apart from every present one.
template <typename T> size_t qHashOptional(const std::optional<T> &value, size_t seed = 0)
{
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}
