#pragma once

#include <QString>

// What App takes from its surroundings. main passes the system's; tests pass
// a scratch application directory and a locale of their choosing.
struct AppSetup {
    QString app_dir;
    QString locale_name;

    static AppSetup from_system();
};
