#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "analysis/analysis_session.h"

using namespace Qt::StringLiterals;

namespace {

// A preview folder as the thumbnail worker leaves one.
QString preview_folder(const QTemporaryDir& root, const QString& name) {
    QString folder = QDir(root.path()).filePath(name);
    QFile png(QDir(folder).filePath(u"thumb.png"_s));
    EXPECT_TRUE(QDir().mkpath(folder) && png.open(QIODevice::WriteOnly)) << name.toStdString();
    return folder;
}

FormatItem format_with_id(const char* id) {
    FormatItem item;
    item.format_id = QString::fromLatin1(id);
    return item;
}

struct SessionTest : testing::Test {
    AnalysisSession session{{std::make_shared<WorkerQueue>(), nullptr}};
    QTemporaryDir root;
};

} // namespace

TEST(AnalysisUrl, OnlyWebAddressesAreAnalysed) {
    const std::pair<const char*, bool> cases[] = {
        {"https://site.test/v", true}, {"http://site.test/v", true}, {"ftp://site.test/v", false},
        {"site.test/v", false},        {"HTTPS://site.test", false}, {"", false},
    };
    for (const auto& [url, analysed] : cases)
        EXPECT_EQ(is_analysable_url(QString::fromLatin1(url)), analysed) << url;
}

// Each schedule restarts the pause; a forgotten pause still fires, as its own analysis.
TEST_F(SessionTest, ThePauseRestartsAndAForgottenOneStillFires) {
    QSignalSpy due(&session, &AnalysisSession::due);
    session.schedule(10'000);
    ASSERT_NE(session.url_after_id(), nullptr);
    session.schedule(50);
    ASSERT_EQ(session.findChildren<QTimer*>().size(), 1);
    EXPECT_EQ(session.url_after_id()->interval(), 50);
    ASSERT_TRUE(due.wait(5000));
    EXPECT_EQ(due.size(), 1);
    // Fired, it is gone, and nothing holds it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(session.url_after_id(), nullptr);
    EXPECT_TRUE(session.findChildren<QTimer*>().isEmpty());

    session.schedule(50);
    session.forget_pending();
    EXPECT_EQ(session.url_after_id(), nullptr);
    ASSERT_TRUE(due.wait(5000));
    EXPECT_EQ(due.size(), 2);
}

TEST_F(SessionTest, OnlyTheLatestAnalysisAnswers) {
    QSignalSpy analysed(&session, &AnalysisSession::analysed);
    QSignalSpy listed(&session, &AnalysisSession::listed);
    QSignalSpy failed(&session, &AnalysisSession::failed);
    const int latest = session.analysis_serial();
    const nlohmann::ordered_json document{{"title", "v"}};

    EXPECT_TRUE(session.handle(
        {ANALYSIS_KIND, AnalysisResult{latest - 1, u"https://old"_s, document, {}, std::nullopt}}));
    EXPECT_TRUE(session.handle({PLAYLIST_KIND, PlaylistResult{latest - 1, {}, document, {}}}));
    EXPECT_TRUE(session.handle({ANALYSIS_ERROR_KIND, AnalysisFailure{latest - 1, u"no"_s}}));
    EXPECT_EQ(analysed.size() + listed.size() + failed.size(), 0);
    EXPECT_FALSE(session.has_video_info());

    session.handle({ANALYSIS_KIND,
                    AnalysisResult{latest, u"https://site.test/v"_s, document, {}, std::nullopt}});
    ASSERT_EQ(analysed.size(), 1);
    EXPECT_TRUE(session.has_video_info());
    EXPECT_EQ(*session.video_info(), document);
    EXPECT_EQ(session.video_url(), u"https://site.test/v");

    // A failure forgets the document: nothing is left to download.
    session.handle({ANALYSIS_ERROR_KIND, AnalysisFailure{latest, u"broken"_s}});
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.front().front().toString(), u"broken");
    EXPECT_FALSE(session.video_info());
    EXPECT_TRUE(session.video_url().isEmpty());

    // An empty document is held, but is no analysis to download from.
    session.handle(
        {PLAYLIST_KIND,
         PlaylistResult{latest, u"https://site.test/l"_s, nlohmann::ordered_json::object(), {}}});
    EXPECT_EQ(listed.size(), 1);
    EXPECT_TRUE(session.video_info());
    EXPECT_FALSE(session.has_video_info());

    EXPECT_FALSE(session.handle({"row_done", {}}));
}

// The latest thumbnail's folder replaces the one before; every other folder goes at once.
TEST_F(SessionTest, PreviewFoldersNeverPileUp) {
    QSignalSpy ready(&session, &AnalysisSession::thumbnail_ready);
    QSignalSpy failed(&session, &AnalysisSession::thumbnail_failed);
    const int latest = session.analysis_serial();
    const QString first = preview_folder(root, u"first"_s);
    const QString second = preview_folder(root, u"second"_s);
    const QString stale = preview_folder(root, u"stale"_s);
    const QString failure = preview_folder(root, u"failure"_s);

    session.handle({THUMBNAIL_KIND, ThumbnailReady{latest, first + u"/thumb.png", first}});
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.front().front().toString(), first + u"/thumb.png");
    EXPECT_EQ(session.preview_tmp(), first);

    session.handle({THUMBNAIL_KIND, ThumbnailReady{latest - 1, stale + u"/thumb.png", stale}});
    EXPECT_FALSE(QDir(stale).exists());
    EXPECT_EQ(ready.size(), 1);

    session.handle({THUMBNAIL_KIND, ThumbnailReady{latest, second + u"/thumb.png", second}});
    EXPECT_FALSE(QDir(first).exists());
    EXPECT_EQ(session.preview_tmp(), second);

    session.handle({THUMBNAIL_ERROR_KIND, ThumbnailFailure{latest, failure}});
    EXPECT_FALSE(QDir(failure).exists());
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(session.preview_tmp(), second);

    session.remove_preview();
    EXPECT_FALSE(QDir(second).exists());
    EXPECT_FALSE(session.preview_tmp());
}

TEST_F(SessionTest, TheFormatRowsAreFoundByTheirIdentifiers) {
    session.set_formats({format_with_id("137"), format_with_id("251")});
    ASSERT_EQ(session.format_map().size(), 2U);
    EXPECT_EQ(session.format(u"fmt1"_s)->format_id, u"251");
    EXPECT_EQ(session.format(u"fmt0"_s)->format_id, u"137");
    EXPECT_FALSE(session.format(u"fmt2"_s));
    session.set_formats({format_with_id("18")});
    EXPECT_FALSE(session.format(u"fmt1"_s));
    session.clear_formats();
    EXPECT_FALSE(session.format(u"fmt0"_s));
}
