#pragma once

// How many downloads of the list may run side by side: what the Options window offers, what
// settings.json keeps and what the scheduler holds to.
inline constexpr int MIN_DOWNLOADS_AT_ONCE = 1;
inline constexpr int MAX_DOWNLOADS_AT_ONCE = 4;
