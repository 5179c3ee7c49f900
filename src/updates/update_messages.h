#pragma once

#include <QString>

// The release check's answers: a text for a box ("update_info", a QString), or a release to
// offer.
inline constexpr char UPDATE_INFO_KIND[] = "update_info";
inline constexpr char UPDATE_AVAILABLE_KIND[] = "update_available";

// Payload of "update_available": a newer release that the check did not set aside.
struct UpdateAvailable {
    QString tag;
    QString page;
    bool manual = false;
};
