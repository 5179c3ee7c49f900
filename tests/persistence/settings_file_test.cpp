#include <gtest/gtest.h>

#include "persistence/settings_file.h"
#include "support/qt_printers.h"

namespace {

SettingsFields defaults() {
    return {QStringLiteral("/home/u/Downloads"),
            true,
            QStringLiteral("Firefox"),
            Language::ja,
            QStringLiteral("normal"),
            QStringLiteral("980x860"),
            QStringLiteral("980x860"),
            {},
            {},
            {}};
}

SettingsFields loaded(const char* document) {
    SettingsFields fields = defaults();
    apply_settings_document(QByteArray(document), fields);
    return fields;
}

} // namespace

TEST(SettingsFile, UnreadableDocumentsChangeNothing) {
    for (const char* document :
         {"", "not json", "[1, 2]", "\"text\"", "42", "null", "{\"destination\": \"/x\"",
          "\xEF\xBB\xBF{\"destination\": \"/x\"}", "{\"destination\": \"\xFF\xFE\"}"})
        EXPECT_TRUE(loaded(document) == defaults()) << document;
}

TEST(SettingsFile, EachMemberByItsOwnRule) {
    struct Case {
        const char* document;
        std::function<void(SettingsFields&)> change;
    };
    using F = SettingsFields;
    const Case cases[] = {
        {R"({"destination": "D:/動画"})",
         [](F& f) {
             f.destination = QStringLiteral("D:/動画");
         }},
        {R"({"destination": ""})",
         [](F&) {
         }},
        {R"({"destination": null})",
         [](F&) {
         }},
        {R"({"destination": "   "})",
         [](F& f) {
             f.destination = QStringLiteral("   ");
         }},
        {R"({"embed_thumbnail": false})",
         [](F& f) {
             f.embed_thumbnail = false;
         }},
        {R"({"embed_thumbnail": 0})",
         [](F& f) {
             f.embed_thumbnail = false;
         }},
        {R"({"embed_thumbnail": null})",
         [](F& f) {
             f.embed_thumbnail = false;
         }},
        {R"({"embed_thumbnail": ""})",
         [](F& f) {
             f.embed_thumbnail = false;
         }},
        {R"({"embed_thumbnail": "no"})",
         [](F&) {
         }},
        {R"({"cookie_browser": "Chrome"})",
         [](F& f) {
             f.cookie_browser = QStringLiteral("Chrome");
         }},
        {R"({"cookie_browser": "None"})",
         [](F& f) {
             f.cookie_browser = QStringLiteral("None");
         }},
        {R"({"cookie_browser": "使用しない"})",
         [](F& f) {
             f.cookie_browser = QStringLiteral("None");
         }},
        {R"({"cookie_browser": "firefox"})",
         [](F&) {
         }},
        {R"({"cookie_browser": 3})",
         [](F&) {
         }},
        {R"({"language": "en"})",
         [](F& f) {
             f.language = Language::en;
         }},
        {R"({"language": "jp"})",
         [](F&) {
         }},
        {R"({"language": "EN"})",
         [](F&) {
         }},
        {R"({"window_state": "zoomed"})",
         [](F& f) {
             f.saved_window_state = QStringLiteral("zoomed");
         }},
        {R"({"window_state": "iconic"})",
         [](F&) {
         }},
        {R"({"window_geometry": "1000x800+10-20"})",
         [](F& f) {
             f.saved_window_geometry = QStringLiteral("1000x800+10-20");
             f.last_normal_geometry = QStringLiteral("1000x800+10-20");
         }},
        {R"({"window_geometry": "980x860"})",
         [](F&) {
         }},
        {R"({"window_geometry": "980x860+-10+0"})",
         [](F&) {
         }},
        {R"({"window_geometry": 980})",
         [](F&) {
         }},
        {R"({"skipped_update_version": "v1.0.0"})",
         [](F& f) {
             f.skipped_update_version = QStringLiteral("v1.0.0");
         }},
        {R"({"update_later_version": "v2", "update_later_date": "2026-12-14"})",
         [](F& f) {
             f.update_later_version = QStringLiteral("v2");
             f.update_later_date = QStringLiteral("2026-12-14");
         }},
        {R"({"update_later_version": false})",
         [](F&) {
         }},
        {R"({"playlist_quality": "up_to_720p"})",
         [](F& f) {
             f.playlist_quality = ListQuality::up_to_720p;
         }},
        {R"({"playlist_quality": "audio_m4a"})",
         [](F& f) {
             f.playlist_quality = ListQuality::audio_m4a;
         }},
        {R"({"playlist_quality": "720p"})",
         [](F&) {
         }},
        {R"({"playlist_quality": 720})",
         [](F&) {
         }},
        {R"({"parallel_downloads": 3})",
         [](F& f) {
             f.parallel_downloads = 3;
         }},
        {R"({"parallel_downloads": 5})",
         [](F&) {
         }},
        {R"({"parallel_downloads": 0})",
         [](F&) {
         }},
        {R"({"parallel_downloads": "2"})",
         [](F&) {
         }},
        {R"({"parallel_downloads": 2.5})",
         [](F&) {
         }},
        {R"({"subtitle_language": "pt-BR", "subtitle_way": "file"})",
         [](F& f) {
             f.subtitle_language = QStringLiteral("pt-BR");
             f.subtitle_way = SubtitleWay::file;
         }},
        {R"({"subtitle_language": "--exec", "subtitle_way": "inside"})",
         [](F&) {
         }},
        {R"({"subtitle_language": "en,ja"})",
         [](F&) {
         }},
        {R"({"subtitle_language": 1, "subtitle_way": true})",
         [](F&) {
         }},
        {R"({"unknown": 1, "language": "en", "cookie_browser": "Opera"})",
         [](F& f) {
             f.language = Language::en;
         }},
    };
    for (const Case& c : cases) {
        SettingsFields expected = defaults();
        c.change(expected);
        EXPECT_TRUE(loaded(c.document) == expected) << c.document;
    }
}

TEST(SettingsFile, WrittenFormIsExact) {
    SettingsFields fields = defaults();
    fields.destination = QStringLiteral("  C:\\Users\\太郎\\\"q\"\t ");
    fields.cookie_browser = QStringLiteral("使用しない");
    fields.embed_thumbnail = false;
    fields.update_later_version = QStringLiteral("v0.7.0");
    fields.playlist_quality = ListQuality::up_to_480p;
    fields.parallel_downloads = 2;
    fields.subtitle_language = QStringLiteral("ja");
    QByteArray expected =
        QByteArrayLiteral("{\n"
                          "  \"destination\": \"C:\\\\Users\\\\太郎\\\\\\\"q\\\"\",\n"
                          "  \"embed_thumbnail\": false,\n"
                          "  \"cookie_browser\": \"使用しない\",\n"
                          "  \"language\": \"ja\",\n"
                          "  \"window_state\": \"zoomed\",\n"
                          "  \"window_geometry\": \"1000x800+0+0\",\n"
                          "  \"skipped_update_version\": \"\",\n"
                          "  \"update_later_version\": \"v0.7.0\",\n"
                          "  \"update_later_date\": \"\",\n"
                          "  \"playlist_quality\": \"up_to_480p\",\n"
                          "  \"parallel_downloads\": 2,\n"
                          "  \"subtitle_language\": \"ja\",\n"
                          "  \"subtitle_way\": \"embed\"\n"
                          "}");
#ifdef _WIN32
    expected.replace("\n", "\r\n");
#endif
    EXPECT_EQ(settings_document(fields, QStringLiteral("zoomed"), QStringLiteral("1000x800+0+0")),
              expected);
}

TEST(SettingsFile, ControlCharactersAreEscaped) {
    SettingsFields fields = defaults();
    fields.destination = QStringLiteral("a\nb\x01");
    const QByteArray text = settings_document(fields, QStringLiteral("normal"), {});
    EXPECT_TRUE(text.contains("\"destination\": \"a\\nb\\u0001\"")) << text.constData();
}

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
    SettingsFields written = defaults();
    written.destination = QStringLiteral("/srv/動画");
    written.cookie_browser = QStringLiteral("Edge");
    written.language = Language::en;
    written.skipped_update_version = QStringLiteral("v9");
    written.playlist_quality = ListQuality::audio_m4a;
    written.parallel_downloads = 4;
    written.subtitle_language = QStringLiteral("zh-Hans");
    written.subtitle_way = SubtitleWay::file;
    SettingsFields read = defaults();
    read.language = Language::ja;
    apply_settings_document(
        settings_document(written, QStringLiteral("normal"), QStringLiteral("900x800+5+6")), read);
    written.saved_window_geometry = written.last_normal_geometry = QStringLiteral("900x800+5+6");
    EXPECT_TRUE(read == written);
}

// A file written before lists could be saved has no quality for them: it loads as it did,
// and the choice stays the best quality.
TEST(SettingsFile, AFileWithoutTheListQualityLoadsAsBefore) {
    const char* document = R"({"destination": "/srv", "embed_thumbnail": false,
        "cookie_browser": "None", "language": "en", "window_state": "normal",
        "window_geometry": "900x800+5+6", "skipped_update_version": "",
        "update_later_version": "", "update_later_date": ""})";
    SettingsFields expected = defaults();
    expected.destination = QStringLiteral("/srv");
    expected.embed_thumbnail = false;
    expected.cookie_browser = QStringLiteral("None");
    expected.language = Language::en;
    expected.saved_window_geometry = expected.last_normal_geometry = QStringLiteral("900x800+5+6");
    EXPECT_TRUE(loaded(document) == expected);
    EXPECT_EQ(loaded(document).playlist_quality, ListQuality::best);
    EXPECT_EQ(loaded(document).parallel_downloads, 1);
    EXPECT_EQ(loaded(document).subtitle_language, QString());
    EXPECT_EQ(loaded(document).subtitle_way, SubtitleWay::embed);
}
