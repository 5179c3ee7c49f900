// App's entry points of the settings and publisher configuration files: what is read at start
// and written at each save.
#include <QDir>

#include "app/app.h"
#include "download/download_session.h"
#include "persistence/file_io.h"
#include "persistence/settings_file.h"
#include "persistence/window_geometry.h"

AppConfig App::_load_app_config() const {
    return app_config_from(read_whole_file(paths.app_config_path));
}

void App::_load_settings() {
    const std::optional<QByteArray> bytes = read_whole_file(paths.config_path);
    if (!bytes)
        return;
    SettingsFields fields{
        dest_var.get(),       thumb_var.get(),        cookie_var.get(),
        lang.load(),          saved_window_state,     saved_window_geometry,
        last_normal_geometry, skipped_update_version, update_later_version,
        update_later_date,    playlist_quality,       downloads->scheduler().limit(),
        subtitle_language,    subtitle_way,           network_options};
    apply_settings_document(*bytes, fields);
    dest_var.set(fields.destination);
    thumb_var.set(fields.embed_thumbnail);
    cookie_var.set(fields.cookie_browser);
    lang.store(fields.language);
    saved_window_state = fields.saved_window_state;
    saved_window_geometry = fields.saved_window_geometry;
    last_normal_geometry = fields.last_normal_geometry;
    skipped_update_version = fields.skipped_update_version;
    update_later_version = fields.update_later_version;
    update_later_date = fields.update_later_date;
    playlist_quality = fields.playlist_quality;
    downloads->set_limit(fields.parallel_downloads);
    subtitle_language = fields.subtitle_language;
    subtitle_way = fields.subtitle_way;
    network_options = fields.network;
}

// A failed save stays silent: the fields in memory are written again at the next save.
void App::_save_settings() {
    const std::optional<QString> current_state = _window_state_word();
    QString state = current_state.value_or(saved_window_state);
    if (state != u"normal" && state != u"zoomed")
        state = QStringLiteral("normal");
    QString geometry = last_normal_geometry;
    if (state == u"normal") {
        const QString current = _window_geometry_text();
        if (parse_geometry(current))
            geometry = current;
    }
    const SettingsFields fields{
        dest_var.get(),       thumb_var.get(),        cookie_var.get(),
        lang.load(),          saved_window_state,     saved_window_geometry,
        last_normal_geometry, skipped_update_version, update_later_version,
        update_later_date,    playlist_quality,       downloads->scheduler().limit(),
        subtitle_language,    subtitle_way,           network_options};
    // The user's configuration folder of the installed layout is made at the first save.
    QDir().mkpath(paths.config_dir);
    // A proxy password makes the file its owner's alone (see protect_secret).
    replace_file(paths.config_path, settings_document(fields, state, geometry),
                 !network_options.proxy_password.isEmpty());
}
