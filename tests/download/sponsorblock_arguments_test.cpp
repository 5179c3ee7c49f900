/*
 * Checks how a user's SponsorBlock choices become engine arguments, and how the engine's output is
 * read back when the service gives no answer. Each row of choices is compared twice, first as the
 * bare argument list and then as a slice of a whole download command, so a right list in the wrong
 * place still fails. The second half sorts single output lines and compares the log line in two
 * languages. Everything is compared as text, without starting the engine.
 */
#include <gtest/gtest.h>

#include "download/download_command.h"
#include "download/sponsorblock_arguments.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// The categories go in as given, so repeated, unknown and wrongly spelt words reach the function
// under test.
SaveChoices sponsor(SponsorWay way, const QStringList& categories) {
    SaveChoices choices;
    choices.sponsor = way;
    choices.sponsor_categories = categories;
    return choices;
}

} // namespace

// Only the eight known words reach the engine, once each and in SponsorBlock's order, whatever
// a file holds; off, or nothing known ticked, adds nothing.
TEST(SponsorBlockArguments, OnlyKnownCategoriesReachTheEngine) {
    // Words are matched whole and exactly: of the eleven in the long "remove" row, "Sponsor", "
    // outro" and "sponsor,intro" drop out for case, space and comma, leaving "outro". Several
    // categories make one comma-joined argument, and removing adds the key-frame option while
    // marking does not.
    const struct {
        const char* name;
        SaveChoices choices;
        QStringList expected;
    } cases[] = {
        {"defaults", {}, {}},
        {"off with categories", sponsor(SponsorWay::off, {"sponsor", "intro"}), {}},
        {"remove without categories", sponsor(SponsorWay::remove, {}), {}},
        {"mark without categories", sponsor(SponsorWay::mark, {}), {}},
        {"remove one",
         sponsor(SponsorWay::remove, {"sponsor"}),
         {"--sponsorblock-remove", "sponsor", "--force-keyframes-at-cuts"}},
        {"mark one",
         sponsor(SponsorWay::mark, {"selfpromo"}),
         {"--sponsorblock-mark", "selfpromo"}},
        {"all eight in another order",
         sponsor(SponsorWay::mark, {"music_offtopic", "filler", "preview", "outro", "intro",
                                    "interaction", "selfpromo", "sponsor"}),
         {"--sponsorblock-mark",
          "sponsor,selfpromo,interaction,intro,outro,preview,filler,music_offtopic"}},
        {"twice", sponsor(SponsorWay::mark, {"intro", "intro"}), {"--sponsorblock-mark", "intro"}},
        {"the engine's own words and other text left out",
         sponsor(SponsorWay::remove,
                 {"all", "default", "-sponsor", "poi_highlight", "chapter", "hook", "Sponsor",
                  "sponsor,intro", " outro", "--exec", "outro"}),
         {"--sponsorblock-remove", "outro", "--force-keyframes-at-cuts"}},
        {"nothing known", sponsor(SponsorWay::remove, {"all", "sponsor "}), {}},
        {"with a part, whose times are not the video's",
         [] {
             // A start without an end already makes a part, so even a valid way and category must
             // give an empty list.
             SaveChoices choices = sponsor(SponsorWay::remove, {"sponsor"});
             choices.clip_start = 1.0;
             return choices;
         }(),
         {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sponsorblock_arguments(c.choices), c.expected) << c.name;
        // In the command they follow the format's options, before the file-name rules.
        DownloadJob job;
        job.url = u"https://x/v"_s;
        job.selector = u"18"_s;
        job.dest = u"/dl"_s;
        job.choices = c.choices;
        const QStringList command = download_command({u"engine"_s}, job);
        // The search for "mp4" begins at --remux-video so that an equal word earlier in the
        // command cannot match; adding 1 steps past that value. With "remove one",
        // --windows-filenames then stands three places further on and the slice holds three
        // arguments; with nothing expected the two positions are equal and the slice is empty.
        const qsizetype from = command.indexOf(u"mp4"_s, command.indexOf(u"--remux-video"_s)) + 1;
        EXPECT_EQ(command.mid(from, command.indexOf(u"--windows-filenames"_s) - from), c.expected)
            << c.name;
    }
}

// Both engine releases word the failure so; a warning while it retries is not the end yet.
TEST(SponsorBlockArguments, TheServicesSilenceIsRecognised) {
    // The three errors differ after the API's name, so a match cannot rest on the cause. The
    // warning holds the same phrase, so the phrase alone is not enough either.
    const struct {
        const char* line;
        bool unanswered;
    } cases[] = {
        {"ERROR: Preprocessing: Unable to communicate with SponsorBlock API: HTTP Error 503: "
         "Service Unavailable",
         true},
        {"ERROR: Preprocessing: Unable to communicate with SponsorBlock API: <urlopen error "
         "[Errno 111] Connection refused>",
         true},
        {"ERROR: Preprocessing: Unable to communicate with SponsorBlock API: "
         "HTTPConnection(host='127.0.0.1', port=1): Failed to establish a new connection: [Errno "
         "111] Connection refused",
         true},
        {"WARNING: Unable to communicate with SponsorBlock API: HTTP Error 503: Service "
         "Unavailable. Retrying (1/3)...",
         false},
        {"ERROR: [site] x: Video unavailable", false},
        {"[SponsorBlock] Fetching SponsorBlock segments", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(says_sponsorblock_unanswered(QString::fromUtf8(c.line)), c.unanswered) << c.line;
    EXPECT_EQ(sponsorblock_unanswered_log_line(Language::en),
              u"[SponsorBlock] SponsorBlock did not answer: the video was saved whole, its "
              u"segments left as they are");
    // The title holds "%1" to show that it comes out unchanged and is not filled in as a
    // placeholder.
    EXPECT_EQ(
        sponsorblock_unanswered_log_line(Language::ja, u"Clip %1"_s),
        u"[SponsorBlock] Clip %1: SponsorBlock が応答しなかったため、区間はそのままで動画全体を"
        u"保存しました");
}
