#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

// One whole number of a version, of any length: its digits without leading zeros,
// so that numbers too long for an integer still compare by value.
class VersionNumber final {
public:
    explicit VersionNumber(QStringView digits);
    VersionNumber(std::uint64_t value);

    const QString& digits() const { return digits_; }

    friend bool operator==(const VersionNumber&, const VersionNumber&) = default;
    friend std::strong_ordering operator<=>(const VersionNumber& a, const VersionNumber& b);

private:
    QString digits_;
};

// Compared element by element; a sequence that is a prefix of the other is the smaller.
using VersionTuple = std::vector<VersionNumber>;

// The first four runs of the digits 0 to 9 in `text`, or (0) when there is none.
VersionTuple version_tuple(const std::optional<QString>& text);
