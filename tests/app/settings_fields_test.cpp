#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/settings_fields.h"
#include "platform/secret_protection.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// The fields before a file is read, with a destination and a window built in Japanese.
std::unique_ptr<SettingsFields> defaults() {
    auto fields = std::make_unique<SettingsFields>();
    fields->dest_var.set(QStringLiteral("/home/u/Downloads"));
    fields->thumb_var.set(true);
    fields->cookie_var.set(QStringLiteral("Firefox"));
    fields->lang.store(Language::ja);
    fields->saved_window_state = QStringLiteral("normal");
    fields->saved_window_geometry = QStringLiteral("980x860");
    fields->last_normal_geometry = QStringLiteral("980x860");
    return fields;
}

std::unique_ptr<SettingsFields> loaded(const QByteArray& document) {
    std::unique_ptr<SettingsFields> fields = defaults();
    apply_settings_document(document, *fields);
    return fields;
}

} // namespace

TEST(SettingsFile, UnreadableDocumentsChangeNothing) {
    for (const char* document :
         {"", "not json", "[1, 2]", "\"text\"", "42", "null", "{\"destination\": \"/x\"",
          "\xEF\xBB\xBF\xEF\xBB\xBF{\"destination\": \"/x\"}", "{\"destination\": \"\xFF\xFE\"}"})
        EXPECT_TRUE(*loaded(document) == *defaults()) << document;
}

// Older Notepad saves UTF-8 with a byte-order mark: the file reads as it would without one.
TEST(SettingsFile, ByteOrderMarkReadsAsWithoutIt) {
    const char* document = R"({"destination": "D:/動画", "language": "en", "embed_thumbnail": 0})";
    const std::unique_ptr<SettingsFields> fields = defaults();
    apply_settings_document(QByteArray("\xEF\xBB\xBF") + document, *fields);
    EXPECT_TRUE(*fields == *loaded(document));
    EXPECT_FALSE(*fields == *defaults());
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
             f.dest_var.set(QStringLiteral("D:/動画"));
         }},
        {R"({"destination": ""})",
         [](F&) {
         }},
        {R"({"destination": null})",
         [](F&) {
         }},
        {R"({"destination": "   "})",
         [](F& f) {
             f.dest_var.set(QStringLiteral("   "));
         }},
        {R"({"embed_thumbnail": false})",
         [](F& f) {
             f.thumb_var.set(false);
         }},
        {R"({"embed_thumbnail": 0})",
         [](F& f) {
             f.thumb_var.set(false);
         }},
        {R"({"embed_thumbnail": null})",
         [](F& f) {
             f.thumb_var.set(false);
         }},
        {R"({"embed_thumbnail": ""})",
         [](F& f) {
             f.thumb_var.set(false);
         }},
        {R"({"embed_thumbnail": "no"})",
         [](F&) {
         }},
        {R"({"cookie_browser": "Chrome"})",
         [](F& f) {
             f.cookie_var.set(QStringLiteral("Chrome"));
         }},
        {R"({"cookie_browser": "None"})",
         [](F& f) {
             f.cookie_var.set(QStringLiteral("None"));
         }},
        {R"({"cookie_browser": "使用しない"})",
         [](F& f) {
             f.cookie_var.set(QStringLiteral("None"));
         }},
        {R"({"cookie_browser": "firefox"})",
         [](F&) {
         }},
        {R"({"cookie_browser": 3})",
         [](F&) {
         }},
        {R"({"language": "en"})",
         [](F& f) {
             f.lang.store(Language::en);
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
             f.downloads_at_once = 3;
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
        {R"({"keep_history": false, "history_days": 7})",
         [](F& f) {
             f.history_keeping = {false, 7};
         }},
        {R"({"keep_history": "no", "history_days": 3651})",
         [](F&) {
         }},
        {R"({"keep_history": 0, "history_days": -1})",
         [](F&) {
         }},
        {R"({"history_days": 1.5})",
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
        {R"({"proxy": "socks5://u@127.0.0.1:1080", "proxy_password": "p@ss"})",
         [](F& f) {
             f.network_options.proxy = QStringLiteral("socks5://u@127.0.0.1:1080");
             f.network_options.proxy_password = QStringLiteral("p@ss");
         }},
        // A password written in the address itself is taken out of it.
        {R"({"proxy": "http://u:in%20url@h:8080", "proxy_password": "other"})",
         [](F& f) {
             f.network_options.proxy = QStringLiteral("http://u@h:8080");
             f.network_options.proxy_password = QStringLiteral("in url");
         }},
        // No user, no password.
        {R"({"proxy": "http://h:8080", "proxy_password": "p"})",
         [](F& f) {
             f.network_options.proxy = QStringLiteral("http://h:8080");
         }},
        {R"({"proxy": "ftp://h:21", "speed_limit": "fast", "parallel_connections": 9})",
         [](F&) {
         }},
        {R"({"proxy": 8080, "speed_limit": 500, "parallel_connections": "2"})",
         [](F&) {
         }},
        {R"({"speed_limit": "1.5m/s", "parallel_connections": 8})",
         [](F& f) {
             f.network_options.speed_limit = QStringLiteral("1.5M");
             f.network_options.parallel_connections = 8;
         }},
        {R"({"parallel_connections": 0})",
         [](F&) {
         }},
        {R"({"keep_in_tray": true})",
         [](F& f) {
             f.keep_in_tray = true;
         }},
        {R"({"keep_in_tray": 1})",
         [](F&) {
         }},
        {R"({"keep_in_tray": "yes"})",
         [](F&) {
         }},
        {R"({"chapters": "split", "sponsorblock": "mark",
             "sponsorblock_categories": ["music_offtopic", "sponsor"], "video_format": "webm",
             "audio_format": "opus", "audio_kbps": 320})",
         [](F& f) {
             f.save_choices.chapters = ChapterWay::split;
             f.save_choices.sponsor = SponsorWay::mark;
             f.save_choices.sponsor_categories = {u"music_offtopic"_s, u"sponsor"_s};
             f.save_choices.container = VideoContainer::webm;
             f.save_choices.audio = AudioFormat::opus;
             f.save_choices.audio_kbps = 320;
         }},
        {R"({"sponsorblock_categories": []})",
         [](F&) {
         }},
        // Each member with a wrong word or a wrong type falls back to its default alone.
        {R"({"chapters": "all", "sponsorblock": "skip", "video_format": "avi",
             "audio_format": "MP3", "audio_kbps": 193, "audio_format_extra": "flac"})",
         [](F&) {
         }},
        {R"({"chapters": 1, "sponsorblock": true, "video_format": ["mkv"],
             "audio_format": null, "audio_kbps": "320"})",
         [](F&) {
         }},
        {R"({"audio_kbps": 192.5, "chapters": "keep"})",
         [](F& f) {
             f.save_choices.chapters = ChapterWay::keep;
         }},
        {R"({"audio_kbps": 99999999999, "video_format": "mkv"})",
         [](F& f) {
             f.save_choices.container = VideoContainer::mkv;
         }},
        // A category SponsorBlock has but the app does not offer, a repeat or a word that is no
        // text spoils the whole list.
        {R"({"sponsorblock_categories": ["sponsor", "poi_highlight"]})",
         [](F&) {
         }},
        {R"({"sponsorblock_categories": ["intro", "intro"]})",
         [](F&) {
         }},
        {R"({"sponsorblock_categories": ["intro", 3]})",
         [](F&) {
         }},
        {R"({"sponsorblock_categories": "sponsor"})",
         [](F&) {
         }},
        // The presets and the default, which must name one of them; a damaged preset is left
        // out, a damaged list gives none.
        {R"({"presets": [{"name": " Music ", "choices": {"chapters": "none",
             "sponsorblock": "off", "sponsorblock_categories": [], "video_format": "mp4",
             "audio_format": "mp3", "audio_kbps": 128}, "playlist_quality": "audio_m4a",
             "destination": "/m", "embed_thumbnail": false, "subtitle_language": "",
             "subtitle_way": "embed"}, {"name": "Bad", "choices": {}}],
             "default_preset": "music"})",
         [](F& f) {
             Preset preset;
             preset.name = u"Music"_s;
             preset.choices.audio = AudioFormat::mp3;
             preset.choices.audio_kbps = 128;
             preset.list_quality = ListQuality::audio_m4a;
             preset.destination = u"/m"_s;
             preset.embed_thumbnail = false;
             f.presets = {preset};
             f.default_preset = preset.name;
         }},
        {R"({"presets": {"name": "Music"}, "default_preset": "Music"})",
         [](F&) {
         }},
        {R"({"presets": [], "default_preset": "Music"})",
         [](F&) {
         }},
        {R"({"default_preset": ["Music"]})",
         [](F&) {
         }},
        // A name template is read when it passes its check; one that would leave the folder,
        // names a field the app does not offer or is no text leaves the default.
        {R"({"name_template": "%(uploader)s/%(title)s"})",
         [](F& f) {
             f.save_choices.name_template = u"%(uploader)s/%(title)s"_s;
         }},
        {R"({"name_template": "%(title)s.%(ext)s"})",
         [](F& f) {
             f.save_choices.name_template = u"%(title)s.%(ext)s"_s;
         }},
        {R"({"name_template": "../%(title)s"})",
         [](F&) {
         }},
        {R"({"name_template": "/tmp/%(title)s"})",
         [](F&) {
         }},
        {R"({"name_template": "%(title)s %(formats)s"})",
         [](F&) {
         }},
        {R"({"name_template": ["%(title)s"]})",
         [](F&) {
         }},
        // A part is never read from the settings: it belongs to one video.
        {R"({"clip_start": 1, "clip_end": 3})",
         [](F&) {
         }},
#ifndef _WIN32
        // Another system's encrypted form means nothing here.
        {R"({"proxy": "http://u@h:1", "proxy_password": "dpapi:AAAA"})",
         [](F& f) {
             f.network_options.proxy = QStringLiteral("http://u@h:1");
         }},
#endif
        {R"({"unknown": 1, "language": "en", "cookie_browser": "Opera"})",
         [](F& f) {
             f.lang.store(Language::en);
         }},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<SettingsFields> expected = defaults();
        c.change(*expected);
        EXPECT_TRUE(*loaded(c.document) == *expected) << c.document;
    }
}

TEST(SettingsFile, WrittenFormIsExact) {
    const std::unique_ptr<SettingsFields> fields = defaults();
    fields->dest_var.set(QStringLiteral("  C:\\Users\\太郎\\\"q\"\t "));
    fields->cookie_var.set(QStringLiteral("使用しない"));
    fields->thumb_var.set(false);
    fields->update_later_version = QStringLiteral("v0.7.0");
    fields->playlist_quality = ListQuality::up_to_480p;
    fields->downloads_at_once = 2;
    fields->subtitle_language = QStringLiteral("ja");
    fields->history_keeping = {false, 30};
    fields->save_choices.sponsor = SponsorWay::remove;
    fields->save_choices.sponsor_categories = {u"sponsor"_s, u"selfpromo"_s};
    fields->save_choices.audio = AudioFormat::mp3;
    // Never written: a part belongs to the video it was chosen for.
    fields->save_choices.clip_start = 1.0;
    fields->save_choices.clip_end = 3.0;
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
                          "  \"subtitle_way\": \"embed\",\n"
                          "  \"proxy\": \"\",\n"
                          "  \"proxy_password\": \"\",\n"
                          "  \"speed_limit\": \"\",\n"
                          "  \"parallel_connections\": 4,\n"
                          "  \"keep_history\": false,\n"
                          "  \"history_days\": 30,\n"
                          "  \"watch_clipboard\": false,\n"
                          "  \"keep_in_tray\": false,\n"
                          "  \"chapters\": \"none\",\n"
                          "  \"sponsorblock\": \"remove\",\n"
                          "  \"sponsorblock_categories\": [\n"
                          "    \"sponsor\",\n"
                          "    \"selfpromo\"\n"
                          "  ],\n"
                          "  \"video_format\": \"mp4\",\n"
                          "  \"audio_format\": \"mp3\",\n"
                          "  \"audio_kbps\": 192,\n"
                          "  \"name_template\": \"\",\n"
                          "  \"presets\": [],\n"
                          "  \"default_preset\": \"\"\n"
                          "}");
#ifdef _WIN32
    expected.replace("\n", "\r\n");
#endif
    EXPECT_EQ(settings_document(*fields, QStringLiteral("zoomed"), QStringLiteral("1000x800+0+0")),
              expected);
}

TEST(SettingsFile, ControlCharactersAreEscaped) {
    const std::unique_ptr<SettingsFields> fields = defaults();
    fields->dest_var.set(QStringLiteral("a\nb\x01"));
    const QByteArray text = settings_document(*fields, QStringLiteral("normal"), {});
    EXPECT_TRUE(text.contains("\"destination\": \"a\\nb\\u0001\"")) << text.constData();
}

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
    const std::unique_ptr<SettingsFields> written = defaults();
    written->dest_var.set(QStringLiteral("/srv/動画"));
    written->cookie_var.set(QStringLiteral("Edge"));
    written->lang.store(Language::en);
    written->skipped_update_version = QStringLiteral("v9");
    written->playlist_quality = ListQuality::audio_m4a;
    written->downloads_at_once = 4;
    written->subtitle_language = QStringLiteral("zh-Hans");
    written->subtitle_way = SubtitleWay::file;
    written->network_options = {QStringLiteral("https://name@proxy.test:3128"),
                                QStringLiteral("p:w@d"), QStringLiteral("2M"), 8};
    written->history_keeping = {true, 3650};
    written->watch_clipboard = true;
    const std::unique_ptr<SettingsFields> read = defaults();
    read->lang.store(Language::ja);
    apply_settings_document(
        settings_document(*written, QStringLiteral("normal"), QStringLiteral("900x800+5+6")),
        *read);
    written->saved_window_geometry = written->last_normal_geometry = QStringLiteral("900x800+5+6");
    EXPECT_TRUE(*read == *written);
}

// Each field away from its default, each text its own: every member then writes a value that
// no other member's reader, nor the default, could stand for.
TEST(SettingsFile, EveryMemberReadsBackWhatItWrote) {
    const std::unique_ptr<SettingsFields> written = defaults();
    written->dest_var.set(QStringLiteral("/srv/動画"));
    written->thumb_var.set(false);
    written->cookie_var.set(QStringLiteral("Chrome"));
    written->lang.store(Language::en);
    written->skipped_update_version = QStringLiteral("v9");
    written->update_later_version = QStringLiteral("v8");
    written->update_later_date = QStringLiteral("2026-12-14");
    written->playlist_quality = ListQuality::up_to_720p;
    written->downloads_at_once = 3;
    written->subtitle_language = QStringLiteral("pt-BR");
    written->subtitle_way = SubtitleWay::file;
    written->network_options = {QStringLiteral("socks5://name@proxy.test:1080"),
                                QStringLiteral("word"), QStringLiteral("500K"), 2};
    written->history_keeping = {false, 90};
    written->watch_clipboard = true;
    written->keep_in_tray = true;
    written->save_choices = {
        std::nullopt,      std::nullopt,  ChapterWay::keep,
        SponsorWay::mark,  {u"filler"_s}, VideoContainer::mkv,
        AudioFormat::flac, 128,           u"%(uploader)s/%(upload_date)s %(title)s"_s};
    Preset preset;
    preset.name = u"ポッドキャスト"_s;
    preset.choices.audio = AudioFormat::mp3;
    preset.list_quality = ListQuality::audio_m4a;
    preset.destination = u"/srv/音楽"_s;
    written->presets = {preset};
    written->default_preset = preset.name;
    const QByteArray text =
        settings_document(*written, QStringLiteral("zoomed"), QStringLiteral("900x800+5-6"));
    written->saved_window_state = QStringLiteral("zoomed");
    written->saved_window_geometry = written->last_normal_geometry = QStringLiteral("900x800+5-6");
    EXPECT_TRUE(*loaded(text) == *written);

    // A member left out leaves its field as the defaults have it: each one is read.
    const auto document = nlohmann::ordered_json::parse(text.toStdString());
    for (const auto& member : document.items()) {
        nlohmann::ordered_json without = document;
        without.erase(member.key());
        EXPECT_FALSE(*loaded(QByteArray::fromStdString(without.dump())) == *written)
            << member.key();
    }
}

// A file written before lists could be saved has no quality for them: it loads as it did,
// and the choice stays the best quality.
TEST(SettingsFile, AFileWithoutTheListQualityLoadsAsBefore) {
    const char* document = R"({"destination": "/srv", "embed_thumbnail": false,
        "cookie_browser": "None", "language": "en", "window_state": "normal",
        "window_geometry": "900x800+5+6", "skipped_update_version": "",
        "update_later_version": "", "update_later_date": ""})";
    const std::unique_ptr<SettingsFields> expected = defaults();
    expected->dest_var.set(QStringLiteral("/srv"));
    expected->thumb_var.set(false);
    expected->cookie_var.set(QStringLiteral("None"));
    expected->lang.store(Language::en);
    expected->saved_window_geometry = expected->last_normal_geometry =
        QStringLiteral("900x800+5+6");
    EXPECT_TRUE(*loaded(document) == *expected);
    EXPECT_EQ(loaded(document)->playlist_quality, ListQuality::best);
    EXPECT_EQ(loaded(document)->downloads_at_once, 1);
    EXPECT_EQ(loaded(document)->subtitle_language, QString());
    EXPECT_EQ(loaded(document)->subtitle_way, SubtitleWay::embed);
    EXPECT_TRUE(loaded(document)->network_options == NetworkOptions{});
    // The history is kept, for good.
    EXPECT_TRUE(loaded(document)->history_keeping.on);
    EXPECT_EQ(loaded(document)->history_keeping.days, 0);
    EXPECT_FALSE(loaded(document)->watch_clipboard);
    EXPECT_FALSE(loaded(document)->keep_in_tray);
    EXPECT_TRUE(loaded(document)->save_choices == SaveChoices{});
}

// The password is kept in the platform's protected form: on Windows never as itself.
TEST(SettingsFile, TheProxyPasswordIsKeptInTheProtectedForm) {
    const std::unique_ptr<SettingsFields> fields = defaults();
    fields->network_options.proxy = QStringLiteral("http://u@h:1");
    fields->network_options.proxy_password = QStringLiteral("s3cret-word");
    const QByteArray text = settings_document(*fields, QStringLiteral("normal"), {});
    const auto document = nlohmann::ordered_json::parse(text.toStdString());
    const QString kept = QString::fromStdString(document["proxy_password"].get<std::string>());
#ifdef _WIN32
    EXPECT_TRUE(kept.startsWith(u"dpapi:")) << kept.toStdString();
    EXPECT_FALSE(text.contains("s3cret-word"));
#else
    EXPECT_EQ(kept, u"s3cret-word");
#endif
    EXPECT_EQ(unprotect_secret(kept), u"s3cret-word");
}
