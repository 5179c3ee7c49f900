#include <gtest/gtest.h>

#include "analysis/playlist_listing.h"
#include "support/qt_printers.h"

namespace {

using Json = nlohmann::ordered_json;

// What the engine's flat listing gives for a list: its own members, then entries that point
// at each video's page.
Json flat_list() {
    return Json::parse(R"({
        "_type": "playlist", "id": "PL1", "title": "A list", "uploader": "Someone",
        "entries": [
            {"_type": "url", "ie_key": "Site", "id": "a", "url": "https://site.test/watch?v=a",
             "title": "First: one?", "duration": 212.5},
            {"_type": "url", "ie_key": "Site", "id": "b", "url": "https://site.test/watch?v=b",
             "title": "Second", "duration": 3725},
            {"_type": "url", "ie_key": "Site", "id": "c", "url": "https://site.test/watch?v=c"}
        ]})");
}

std::vector<Json> names(std::initializer_list<const char*> lines) {
    std::vector<Json> parsed;
    for (const char* line : lines)
        parsed.push_back(Json::parse(line, nullptr, false));
    return parsed;
}

} // namespace

TEST(PlaylistListing, OnlyAListIsAList) {
    EXPECT_TRUE(is_playlist(flat_list()));
    for (const char* document :
         {R"({"title": "a video"})", R"({"_type": "video"})",
          R"({"_type": "multi_video", "entries": []})", R"({"_type": ["playlist"]})"})
        EXPECT_FALSE(is_playlist(Json::parse(document))) << document;
}

// The engine's names for the files, its folder and the placeholder of the missing extension
// taken off; the list keeps its own members but no longer its entries.
TEST(PlaylistListing, EntriesAreTakenOutWithTheEnginesNames) {
    Json document = flat_list();
    const std::vector<PlaylistEntry> entries = take_playlist_entries(
        document, names({R"("First\uff1a one\uff1f.NA")", R"("dl/Second.NA")", R"("NA.NA")"}));
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].url, u"https://site.test/watch?v=a");
    EXPECT_EQ(entries[0].title, u"First: one?");
    EXPECT_EQ(entries[0].duration, u"3:32");
    EXPECT_EQ(entries[0].file_stem, u"First： one？");
    EXPECT_EQ(entries[1].duration, u"1:02:05");
    EXPECT_EQ(entries[1].file_stem, u"Second");
    // No title: nothing tells what the video's file will be called.
    EXPECT_EQ(entries[2].title, QString());
    EXPECT_EQ(entries[2].duration, QString());
    EXPECT_EQ(entries[2].file_stem, QString());
    EXPECT_FALSE(document.contains("entries"));
    EXPECT_EQ(document["title"], "A list");
    EXPECT_EQ(document["uploader"], "Someone");
}

// When the names do not match the videos one for one, each title is made safe instead.
TEST(PlaylistListing, WithoutANameForEveryVideoTheTitlesNameTheFiles) {
    for (const std::vector<Json>& printed :
         {names({}), names({R"("First.NA")"}), names({"\"a\"", "\"b\"", "\"c\"", "\"d\""})}) {
        Json document = flat_list();
        const std::vector<PlaylistEntry> entries = take_playlist_entries(document, printed);
        ASSERT_EQ(entries.size(), 3U);
        EXPECT_EQ(entries[0].file_stem, u"First_ one_");
        EXPECT_EQ(entries[1].file_stem, u"Second");
        EXPECT_EQ(entries[2].file_stem, QString());
    }
    // A name line that cannot be read, or one without the placeholder, costs that name alone.
    Json document = flat_list();
    const std::vector<PlaylistEntry> entries =
        take_playlist_entries(document, names({"\"cut off", R"("Second.mp4")", "\"c.NA\""}));
    EXPECT_EQ(entries[0].file_stem, u"First_ one_");
    EXPECT_EQ(entries[1].file_stem, u"Second");
}

// Entries a site gave whole carry their page beside their media and their own extension;
// empty places, which the engine can leave in a list, are no videos and have no name line.
TEST(PlaylistListing, WholeEntriesAndEmptyPlaces) {
    Json document = Json::parse(R"({
        "_type": "playlist",
        "entries": [
            null,
            {"id": "x", "title": "Whole", "url": "https://cdn.test/x.mp4",
             "webpage_url": "https://site.test/x", "ext": "webm", "duration": 0},
            "not a video",
            {"id": "y", "title": "Bare", "url": "y", "webpage_url": "no address"}
        ]})");
    const std::vector<PlaylistEntry> entries =
        take_playlist_entries(document, names({R"("Whole.webm")", R"("Bare.NA")"}));
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].url, u"https://site.test/x");
    EXPECT_EQ(entries[0].file_stem, u"Whole");
    EXPECT_EQ(entries[0].duration, QString());
    EXPECT_EQ(entries[1].url, u"y");
    EXPECT_EQ(entries[1].file_stem, u"Bare");
}

TEST(PlaylistListing, AListWithoutEntriesHasNoVideos) {
    for (const char* text : {R"({"_type": "playlist"})", R"({"_type": "playlist", "entries": {}})",
                             R"({"_type": "playlist", "entries": []})"}) {
        Json document = Json::parse(text);
        EXPECT_TRUE(take_playlist_entries(document, {}).empty()) << text;
        EXPECT_FALSE(document.contains("entries")) << text;
    }
}
