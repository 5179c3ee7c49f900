#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include "analysis/analysis_worker.h"
#include "download/download_command.h"
#include "download/download_run.h"
#include "download/name_template.h"
#include "engine/tool_set.h"
#include "support/real_engine_app.h"

using namespace Qt::StringLiterals;

namespace {

// Downloads of the test bench's pages named by a template, through the real engine and ffmpeg
// as a row of the download list runs them, each file where the app predicted it.
class NameTemplateFlow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(prepare_real_engine(dir));
        common = common_ytdlp_args(AppPaths(dir.path()), {});
    }

    // The job of a row for the page `id`, named as the app predicts from the analysis.
    DownloadJob job_for(const QString& id, const QString& name_template) {
        const QString url = server.watch_url(id);
        const ToolRun analysis = run_tool(common.front(), analysis_command(common, url).mid(1));
        EXPECT_TRUE(analysis.finished && analysis.exit_code == 0) << analysis.err.toStdString();
        FormatItem format;
        format.format_id = u"133"_s;
        format.acodec = u"none"_s;
        DownloadRequest request{url, destination.path(), format, false, true};
        request.choices.name_template = name_template;
        return download_job(request, expected_name(read_analysis_answer(analysis.out), u"mp4"_s,
                                                   destination.path(), name_template));
    }

    testing::AssertionResult run(const DownloadJob& job) {
        DownloadProcessSlot slot;
        const DownloadOutcome outcome =
            run_engine_download({.arguments = download_command(common, job)}, slot,
                                [this](const QString& line) { log << line; });
        if (outcome.success)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << outcome.details.toStdString() << "\n"
                                           << log.join(u'\n').toStdString();
    }

    // Every video or piece of one under the destination, by its path relative to it (the
    // cover image aside, which these runs leave beside the video with any name).
    QStringList saved_files() const {
        QStringList files;
        QDirIterator each(destination.path(), {u"*.mp4"_s, u"*.part"_s, u"*.temp.*"_s}, QDir::Files,
                          QDirIterator::Subdirectories);
        while (each.hasNext())
            files << QDir(destination.path()).relativeFilePath(each.next());
        return files;
    }

    MediaServer server;
    ScratchAppDir dir;
    QTemporaryDir destination;
    QStringList common;
    QStringList log;
};

} // namespace

// Each template saves its file, and that file alone, where the app predicted it: in the
// subfolders it names inside the chosen folder, its fields made safe as the engine makes them
// (a title full of the characters Windows refuses and a time in it, a Japanese one), "NA" for a
// field the page lacks, and a long title cut to the budget of the deepest folder.
TEST_F(NameTemplateFlow, EachFileIsSavedWhereTheAppPredictedIt) {
    const struct {
        const char* page;
        const char* name_template;
        QString path;
    } cases[] = {
        {"plain", "", u"Plain clip 日本語.mp4"_s},
        {"plain", "%(uploader)s/%(title)s", u"Tavrin Tester/Plain clip 日本語.mp4"_s},
        {"marks", "動画/%(uploader)s/%(upload_date)s %(title)s [%(id)s].%(ext)s",
         u"動画/Tavrin Tester/20240102 Part 1： ＜A｜B＞ ＂live＂ at 12_30 ⧹ C⧸D ＊ why？ [marks].mp4"_s},
        {"anonymous", "%(uploader)s/%(title)s", u"NA/Test： ＂clip＂ ＜1⧸2＞ 日本語？.mp4"_s},
        {"longcjk", "a/%(uploader)s/%(title)s", {}},
    };
    for (const auto& c : cases) {
        const DownloadJob job =
            job_for(QString::fromLatin1(c.page), QString::fromUtf8(c.name_template));
        if (!c.path.isEmpty()) {
            EXPECT_EQ(job.file_name, c.path) << c.page;
        }
        ASSERT_TRUE(run(job)) << c.page;
        EXPECT_EQ(saved_files(), QStringList{job.file_name}) << c.page;
        ASSERT_TRUE(QDir(destination.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(destination.path()));
    }
}

// The long title's stem is cut to the stem's budget with the folders counted, at a character.
TEST_F(NameTemplateFlow, ALongTitleIsCutToTheBudget) {
    const DownloadJob job = job_for(u"longcjk"_s, u"a/%(uploader)s/%(title)s"_s);
    const int budget =
        template_stem_budget_for(QDir(destination.path()).absolutePath(), NATIVE_FILE_SYSTEM, 2);
    EXPECT_EQ(job.file_name, u"a/Tavrin Tester/"_s +
                                 u"日本語の長い題名"_s.repeated(250).left(budget / 3) + u".mp4"_s);
}
