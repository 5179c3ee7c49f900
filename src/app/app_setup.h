#pragma once

#include <optional>

#include <QSslConfiguration>
#include <QString>

#include "base/paths.h"

// What App takes from its surroundings. main passes the system's; tests pass
// a scratch application directory, a locale and a layout of their choosing.
struct AppSetup {
    QString app_dir;
    QString locale_name;
    // Where the release check asks, without a slash at the end; tests use a server of their own.
    QString release_api_base = QStringLiteral("https://api.github.com");
    // Tests trust their own certificate authority here; verification stays on.
    std::optional<QSslConfiguration> release_tls = std::nullopt;
    // The user's own folders in the installed layout; nothing for the portable layout.
    std::optional<UserFolders> user_folders = std::nullopt;

    static AppSetup from_system();
};
