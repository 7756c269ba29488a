#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include <QString>

// The rows of an enumeration's names, one per case in declaration order; each row's `raw` is the
// case's stored name. Looked up by case, or by stored name.
template <typename Enum, typename Row, std::size_t Count> class NameTable
{
public:
    constexpr explicit NameTable(const std::array<Row, Count> &rows)
        : m_rows(rows)
    {
    }

    [[nodiscard]] constexpr const Row &operator[](Enum value) const
    {
        return m_rows[static_cast<std::size_t>(value)];
    }

    [[nodiscard]] QString rawValue(Enum value) const
    {
        return QString::fromUtf16((*this)[value].raw);
    }

    [[nodiscard]] std::optional<Enum> fromRawValue(QStringView raw) const
    {
        for (std::size_t i = 0; i < Count; ++i) {
            if (raw == QStringView(m_rows[i].raw))
                return static_cast<Enum>(i);
        }
        return std::nullopt;
    }

private:
    std::array<Row, Count> m_rows;
};
