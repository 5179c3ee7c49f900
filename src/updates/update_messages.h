#pragma once

#include <QString>

// Payload of "update_available": a newer release that the check did not set aside.
struct UpdateAvailable {
    QString tag;
    QString page;
    bool manual = false;
};
