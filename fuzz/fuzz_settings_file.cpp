// settings.json as the app reads it at start, then the window geometry it restores from it.

#include <QRect>

#include "app/settings_fields.h"
#include "fuzz_check.h"
#include "persistence/json_document.h"
#include "persistence/window_geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz_bytes(data, size);
    SettingsFields fields;
    apply_settings_document(bytes, fields);

    SettingsFields again;
    apply_settings_document(bytes, again);
    fuzz_check(fields == again, "reading the same document twice gives the same");

    // Older Notepad puts a byte-order mark before what it saves.
    SettingsFields marked;
    apply_settings_document("\xEF\xBB\xBF" + bytes, marked);
    fuzz_check(marked == fields || bytes.startsWith("\xEF\xBB\xBF"),
               "a byte-order mark before the file changes nothing");

    // What the app writes must read back as the same values (the destination is written
    // trimmed).
    const QByteArray written =
        settings_document(fields, fields.saved_window_state, fields.saved_window_geometry);
    const auto reparsed = parse_json_document(written);
    fuzz_check(reparsed && reparsed->is_object(), "the written document is a JSON object");
    SettingsFields read_back;
    apply_settings_document(written, read_back);
    SettingsFields expected;
    apply_settings_document(bytes, expected);
    expected.dest_var.set(fields.dest_var.get().trimmed());
    fuzz_check(read_back == expected, "written settings read back unchanged");

    const QString geometry = safe_geometry(fields.saved_window_geometry, QRect(0, 0, 1920, 1080));
    if (geometry != QLatin1StringView(FALLBACK_GEOMETRY)) {
        const std::optional<Geometry> restored = parse_geometry(geometry);
        fuzz_check(restored.has_value(), "the restored geometry is the fallback or well formed");
        fuzz_check(restored->width >= MIN_WINDOW_WIDTH && restored->height >= MIN_WINDOW_HEIGHT,
                   "the restored window is at least the minimum size");
    }
    return 0;
}
