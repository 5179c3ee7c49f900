#pragma once

#include <optional>

#include <QString>
#include <QUrl>

// `text` as an address to hand to the web browser: only a valid http or https URL with a
// host. Addresses come from the network and from a configuration file, so anything else
// (file:, javascript:, a program's path) is refused.
std::optional<QUrl> web_address(const QString& text);
