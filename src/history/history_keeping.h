#pragma once

// How long the history keeps what was saved: not at all when `on` is false, otherwise for
// `days` days, or for good when `days` is 0.
struct HistoryKeeping {
    bool on = true;
    int days = 0;

    bool operator==(const HistoryKeeping&) const = default;
};

inline constexpr int MAX_HISTORY_DAYS = 3650;
