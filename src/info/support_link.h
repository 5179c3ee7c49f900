#pragma once

#include <QString>

#include "persistence/app_config.h"

// The publisher's "support_url" without white space at its ends; empty when it does
// not count as set or is not a text.
QString support_address(const AppConfig& config);
