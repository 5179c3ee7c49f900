#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "download/playlist_plan.h"
#include "engine/file_name.h"
#include "support/files.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

PlaylistEntry video(const QString& title, const QString& stem) {
    return {u"https://site.test/"_s + title, title, u"0:04"_s, stem};
}

} // namespace

// The file of each video is looked for under the name the quality gives it; a video whose
// name is unknown is never taken for one that exists.
TEST(PlaylistPlan, ExistingFilesByTheQualitysExtension) {
    QTemporaryDir dest;
    write_file(dest.filePath(u"Clip 1.mp4"_s), "video");
    write_file(dest.filePath(u"Clip 2.m4a"_s), "sound");
    QDir(dest.path()).mkdir(u"Clip 3.mp4"_s);
    const std::vector<PlaylistEntry> videos{
        video(u"Clip 1"_s, u"Clip 1"_s), video(u"Clip 2"_s, u"Clip 2"_s),
        video(u"Clip 3"_s, u"Clip 3"_s), video({}, {}), video(u"Clip 5"_s, u"Clip 5"_s)};
    EXPECT_EQ(existing_files(videos, dest.path(), ListQuality::best),
              (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(existing_files(videos, dest.path(), ListQuality::audio_m4a),
              (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(playlist_file_name(videos[0], ListQuality::up_to_480p, 180), u"Clip 1.mp4");
    EXPECT_EQ(playlist_file_name(videos[1], ListQuality::audio_m4a, 180), u"Clip 2.m4a");
    EXPECT_EQ(playlist_file_name(videos[3], ListQuality::best, 180), QString());

    // A chosen format names the file it is saved as, and that file is the one looked for.
    write_file(dest.filePath(u"Clip 5.mkv"_s), "video");
    SaveChoices mkv;
    mkv.container = VideoContainer::mkv;
    EXPECT_EQ(existing_files(videos, dest.path(), ListQuality::best, mkv),
              (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(playlist_file_name(videos[4], ListQuality::best, 180, mkv), u"Clip 5.mkv");
    SaveChoices mp3;
    mp3.audio = AudioFormat::mp3;
    EXPECT_EQ(playlist_file_name(videos[1], ListQuality::audio_m4a, 180, mp3), u"Clip 2.mp3");
    EXPECT_EQ(playlist_file_name(videos[0], ListQuality::best, 180, mp3), u"Clip 1.mp4");
}

// A long title's file is looked for, named and listed under its stem cut to the folder's budget,
// the extension kept.
TEST(PlaylistPlan, ALongTitlesFileIsFoundUnderItsCutName) {
    QTemporaryDir dest;
    const QString stem = u"日本語の長い題名"_s.repeated(250);
    const int budget = file_stem_budget(dest.path());
    const QString cut = fitted_file_stem(stem, budget);
    ASSERT_LT(cut.size(), stem.size());
    write_file(dest.filePath(cut + u".m4a"_s), "sound");
    const std::vector<PlaylistEntry> videos{video(stem, stem)};
    EXPECT_EQ(playlist_file_name(videos[0], ListQuality::audio_m4a, budget), cut + u".m4a"_s);
    EXPECT_EQ(playlist_file_name(videos[0], ListQuality::best, 30), u"日本語の長い題名日本.mp4"_s);
    EXPECT_EQ(existing_files(videos, dest.path(), ListQuality::audio_m4a), std::vector<bool>{true});
    EXPECT_EQ(existing_files(videos, dest.path(), ListQuality::best), std::vector<bool>{false});
}
