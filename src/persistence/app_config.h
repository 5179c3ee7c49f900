#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include <QByteArray>

// The publisher configuration: the defaults, with every member of the file's
// object laid over them (a null replaces its default too).
using AppConfig = nlohmann::ordered_json;

AppConfig default_app_config();

// `bytes` is the whole file, or nothing when there is no file.
AppConfig app_config_from(const std::optional<QByteArray>& bytes);
