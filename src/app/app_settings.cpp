// App's entry points of the settings and publisher configuration files: what is read at start
// and written at each save.
#include <QDir>

#include "app/app.h"
#include "app/settings_fields.h"
#include "download/download_session.h"
#include "persistence/file_io.h"
#include "persistence/window_geometry.h"

AppConfig App::_load_app_config() const {
    return app_config_from(read_whole_file(paths.app_config_path));
}

void App::_load_settings() {
    if (const std::optional<QByteArray> bytes = read_whole_file(paths.config_path))
        apply_settings_document(*bytes, *this);
    downloads->set_limit(downloads_at_once);
}

// A failed save stays silent: the fields in memory are written again at the next save.
void App::_save_settings() {
    const std::optional<QString> current_state = _window_state_word();
    QString state = current_state.value_or(saved_window_state);
    if (!is_window_state(state))
        state = QStringLiteral("normal");
    QString geometry = last_normal_geometry;
    if (state == u"normal") {
        const QString current = _window_geometry_text();
        if (parse_geometry(current))
            geometry = current;
    }
    // The user's configuration folder of the installed layout is made at the first save.
    QDir().mkpath(paths.config_dir);
    // A proxy password makes the file its owner's alone (see protect_secret).
    replace_file(paths.config_path, settings_document(*this, state, geometry),
                 !network_options.proxy_password.isEmpty());
}
