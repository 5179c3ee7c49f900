#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/presets.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;

namespace {

Preset podcast() {
    Preset preset;
    preset.name = u"Podcast 日本語"_s;
    preset.choices.audio = AudioFormat::mp3;
    preset.choices.audio_kbps = 128;
    preset.choices.sponsor = SponsorWay::remove;
    preset.choices.sponsor_categories = {u"sponsor"_s};
    preset.list_quality = ListQuality::audio_m4a;
    preset.destination = u"/home/u/Music"_s;
    preset.embed_thumbnail = false;
    preset.subtitle_language = u"ja"_s;
    preset.subtitle_way = SubtitleWay::file;
    return preset;
}

ordered_json podcast_json() {
    return presets_json({podcast()}).front();
}

std::vector<Preset> read(const ordered_json& value) {
    return presets_value(&value);
}

} // namespace

TEST(Presets, WhatIsWrittenReadsBackTheSame) {
    Preset plain;
    plain.name = u"Plain"_s;
    const std::vector<Preset> presets{podcast(), plain};
    const ordered_json written = presets_json(presets);
    EXPECT_EQ(written.front()["name"], "Podcast 日本語");
    EXPECT_EQ(written.front()["choices"]["audio_format"], "mp3");
    EXPECT_TRUE(read(written) == presets);
    EXPECT_TRUE(read(ordered_json::parse(written.dump())) == presets);
}

// A part belongs to one video: a preset neither writes nor takes one.
TEST(Presets, APartIsNeverKept) {
    Preset preset = podcast();
    preset.choices.clip_start = 1.0;
    preset.choices.clip_end = 3.0;
    const ordered_json written = presets_json({preset});
    EXPECT_FALSE(written.front()["choices"].contains("clip_start"));
    ordered_json with_part = podcast_json();
    with_part["choices"]["clip_start"] = 1.0;
    const std::vector<Preset> presets = read(ordered_json::array({with_part}));
    ASSERT_EQ(presets.size(), 1U);
    EXPECT_FALSE(presets.front().choices.clip_start);
}

// Each preset is checked member by member; one that fails is left out, the others kept.
TEST(Presets, HostileValuesLeaveThePresetOut) {
    const struct {
        const char* what;
        void (*spoil)(ordered_json& preset);
    } cases[] = {
        {"not an object",
         [](ordered_json& p) {
             p = "Podcast";
         }},
        {"no name",
         [](ordered_json& p) {
             p.erase("name");
         }},
        {"a number for a name",
         [](ordered_json& p) {
             p["name"] = 7;
         }},
        {"an empty name",
         [](ordered_json& p) {
             p["name"] = "   ";
         }},
        {"a name too long",
         [](ordered_json& p) {
             p["name"] = std::string(61, 'x');
         }},
        {"a control character",
         [](ordered_json& p) {
             p["name"] = "Pod\ncast";
         }},
        {"no choices",
         [](ordered_json& p) {
             p.erase("choices");
         }},
        {"choices not an object",
         [](ordered_json& p) {
             p["choices"] = "mp3";
         }},
        {"an unknown format",
         [](ordered_json& p) {
             p["choices"]["audio_format"] = "exe";
         }},
        {"an argument for a format",
         [](ordered_json& p) {
             p["choices"]["video_format"] = "--exec=rm";
         }},
        {"an unknown category",
         [](ordered_json& p) {
             p["choices"]["sponsorblock_categories"] = {"all"};
         }},
        {"a bit rate off the list",
         [](ordered_json& p) {
             p["choices"]["audio_kbps"] = 193;
         }},
        {"an unknown quality",
         [](ordered_json& p) {
             p["playlist_quality"] = "8k";
         }},
        {"no quality",
         [](ordered_json& p) {
             p.erase("playlist_quality");
         }},
        {"a folder not a text",
         [](ordered_json& p) {
             p["destination"] = {"/x"};
         }},
        {"a thumbnail not a boolean",
         [](ordered_json& p) {
             p["embed_thumbnail"] = "yes";
         }},
        {"a language with a pattern",
         [](ordered_json& p) {
             p["subtitle_language"] = "all";
         }},
        {"a language list",
         [](ordered_json& p) {
             p["subtitle_language"] = "en,ja";
         }},
        {"an unknown way",
         [](ordered_json& p) {
             p["subtitle_way"] = "burn";
         }},
    };
    for (const auto& each : cases) {
        ordered_json spoilt = podcast_json();
        each.spoil(spoilt);
        ordered_json plain = podcast_json();
        plain["name"] = "Plain";
        const std::vector<Preset> presets = read(ordered_json::array({spoilt, plain}));
        ASSERT_EQ(presets.size(), 1U) << each.what;
        EXPECT_EQ(presets.front().name, u"Plain") << each.what;
    }
}

TEST(Presets, TheMemberItselfDamagedGivesNone) {
    for (const char* value : {"null", "{}", "\"Podcast\"", "3", "[[]]", "[null]"})
        EXPECT_TRUE(read(ordered_json::parse(value)).empty()) << value;
    EXPECT_TRUE(presets_value(nullptr).empty());
}

TEST(Presets, NamesAreTrimmedAndUniqueWithoutCase) {
    ordered_json padded = podcast_json();
    padded["name"] = "  Music  ";
    ordered_json again = podcast_json();
    again["name"] = "MUSIC";
    again["destination"] = "/elsewhere";
    ordered_json extra = podcast_json();
    extra["name"] = "Extra";
    extra["unknown_member"] = 1;
    const std::vector<Preset> presets = read(ordered_json::array({padded, again, extra}));
    ASSERT_EQ(presets.size(), 2U);
    EXPECT_EQ(presets[0].name, u"Music");
    EXPECT_EQ(presets[0].destination, u"/home/u/Music");
    EXPECT_EQ(presets[1].name, u"Extra");
}

TEST(Presets, PresetNames) {
    const struct {
        QString text;
        std::optional<QString> name;
    } cases[] = {
        {u"Podcast"_s, u"Podcast"_s},
        {u"  ポッドキャスト MP3 "_s, u"ポッドキャスト MP3"_s},
        {QString(60, u'x'), QString(60, u'x')},
        {QString(61, u'x'), std::nullopt},
        {u""_s, std::nullopt},
        {u" \t "_s, std::nullopt},
        {u"a\u0007b"_s, std::nullopt},
        {u"a\tb"_s, std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(preset_name(each.text), each.name) << each.text.toStdString();
}

TEST(Presets, PutRenameRemoveAndTheDefault) {
    std::vector<Preset> presets;
    Preset first = podcast();
    first.name = u"Music"_s;
    put_preset(presets, first);
    Preset second = podcast();
    second.name = u"Video"_s;
    put_preset(presets, second);
    Preset replaced = first;
    replaced.name = u"music"_s;
    replaced.destination = u"/new"_s;
    put_preset(presets, replaced);
    ASSERT_EQ(presets.size(), 2U);
    EXPECT_EQ(presets[0].destination, u"/new");

    EXPECT_FALSE(rename_preset(presets, u"Video"_s, u"MUSIC"_s));
    EXPECT_FALSE(rename_preset(presets, u"Missing"_s, u"Other"_s));
    EXPECT_TRUE(rename_preset(presets, u"video"_s, u"Films"_s));
    EXPECT_EQ(presets[1].name, u"Films");
    // Only the case changes: the same preset.
    EXPECT_TRUE(rename_preset(presets, u"Films"_s, u"FILMS"_s));
    EXPECT_EQ(presets[1].name, u"FILMS");

    const ordered_json name = "films";
    EXPECT_EQ(default_preset_value(&name, presets), u"FILMS");
    const ordered_json missing = "Gone";
    EXPECT_TRUE(default_preset_value(&missing, presets).isEmpty());
    const ordered_json number = 1;
    EXPECT_TRUE(default_preset_value(&number, presets).isEmpty());

    remove_preset(presets, u"FILMS"_s);
    ASSERT_EQ(presets.size(), 1U);
    EXPECT_TRUE(find_preset(presets, u"Music"_s));
    EXPECT_FALSE(find_preset(presets, u"Films"_s));
}
