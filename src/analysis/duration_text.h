#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// A duration in seconds as "m:ss" or "h:mm:ss", hours never folded into days;
// "-" when the value is no whole number. `duration` is null when missing.
QString duration_text(const nlohmann::ordered_json* duration);
