// The app on a full disk, as a user meets one: its folder on a small tmpfs filled to the brim
// (see tests/support/small-disk-run), five rows left in the list by the last run, a download
// pressed, then the app closed, or killed. The settings and the list keep their bytes, and the
// next start, once there is room, brings the list back whole.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "download/download_command.h"
#include "download/download_list_file.h"
#include "download/download_session.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/processes.h"
#include "support/real_engine_app.h"
#include "support/small_disk.h"

using namespace Qt::StringLiterals;

namespace {

const QString NOT_KEPT = u"[Download list] The list cannot be kept: its file cannot be written ("_s;
const QString NOT_KEPT_JA = u"[Download list] ダウンロード一覧を保存できません。"_s;
const QString KEPT_AGAIN_JA =
    u"[Download list] ダウンロード一覧を再び保存できるようになりました。"_s;

// What the killed app's process is told: its folder and the video to download.
constexpr char KILLED_APP_DIR[] = "TAVRIN_KILLED_APP_DIR";
constexpr char KILLED_APP_URL[] = "TAVRIN_KILLED_APP_URL";
constexpr char READY[] = "the list cannot be kept";

// Five rows the last run left, none of which starts by itself: failed and cancelled ones.
std::vector<DownloadRow> rows_left(const MediaServer& server, const QString& dest) {
    std::vector<DownloadRow> rows;
    for (int number = 1; number <= 5; ++number) {
        DownloadRow row;
        row.id = static_cast<quint64>(number);
        row.title = QStringLiteral("List clip %1 日本語").arg(number);
        row.saved_as = u"Best"_s;
        row.log_line = u"--- Download started: "_s + row.title + u" ---"_s;
        row.job = download_job(ListEntryRequest{server.watch_url(u"item%1"_s.arg(number)), dest},
                               row.title + u".mp4"_s);
        row.state = number % 2 == 1 ? RowState::failed : RowState::cancelled;
        row.error = number % 2 == 1 ? u"The video is not available."_s : QString();
        rows.push_back(row);
    }
    return rows;
}

QStringList titles(const std::vector<DownloadRow>& rows) {
    QStringList found;
    for (const DownloadRow& row : rows)
        found << row.title + u' ' + state_word(row.state);
    return found;
}

int count_of(const QString& text, const QString& part) {
    return static_cast<int>(text.count(part));
}

// Presses Download for `url` once it has been analysed.
bool press_download(App& app, const QString& url) {
    if (!wait_for_runtime_line(app))
        return false;
    app.url_var.set(url);
    if (!wait_until([&] { return app.download_btn->isEnabled(); }, 60000))
        return false;
    app.download_btn->click();
    return true;
}

// The app of the killed-app test, in a process of its own that the test kills: it starts in the
// folder it is given, presses Download, says so once the list could not be kept, and waits.
class KilledApp final : public testing::Environment {
public:
    void SetUp() override {
        const QString folder = qEnvironmentVariable(KILLED_APP_DIR);
        if (folder.isEmpty())
            return;
        BoxWatcher boxes{QMessageBox::No};
        const auto app = std::make_unique<App>(AppSetup{folder, u"en_US"_s});
        if (!press_download(*app, qEnvironmentVariable(KILLED_APP_URL)) ||
            !wait_until([&] { return app->log->toPlainText().contains(NOT_KEPT); }, 60000)) {
            std::fprintf(stderr, "%s\n", qPrintable(app->log->toPlainText()));
            std::_Exit(EXIT_FAILURE);
        }
        std::printf("%s\n", READY);
        std::fflush(stdout);
        wait_until([] { return false; }, 600000);
        std::_Exit(EXIT_FAILURE);
    }
};

[[maybe_unused]] const testing::Environment* const killed_app =
    testing::AddGlobalTestEnvironment(new KilledApp);

class DownloadListOnAFullDisk : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(disk.missing(), QString());
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(prepare_real_engine(dir, destination.path()));
        write_file(dir.file(u"downloads.json"_s),
                   download_list_document(rows_left(server, destination.path())));
        settings = read_file(dir.file(u"settings.json"_s));
        list = read_file(dir.file(u"downloads.json"_s));
        ASSERT_FALSE(settings.isEmpty());
        ASSERT_FALSE(list.isEmpty());
        ASSERT_TRUE(disk.fill());
    }

    // Both files hold the bytes they held before the disk filled, and nothing lies beside
    // them: no partial file, no list set aside.
    void expect_files_as_they_were() const {
        EXPECT_EQ(read_file(dir.file(u"settings.json"_s)), settings);
        EXPECT_EQ(read_file(dir.file(u"downloads.json"_s)), list);
        EXPECT_EQ(QDir(dir.path())
                      .entryList({u"settings*"_s, u"downloads*"_s},
                                 QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name),
                  (QStringList{u"downloads.json"_s, u"settings.json"_s}));
    }

    // With room again, the next start brings back the five rows as they were.
    void expect_the_next_start_to_bring_the_list_back() {
        disk.make_room();
        const auto next = make_app(dir, "en_US");
        EXPECT_EQ(next->downloads->loaded().set_aside, QString());
        EXPECT_EQ(next->downloads->loaded().left_out, QStringList());
        EXPECT_EQ(titles(next->downloads->model().rows()),
                  titles(rows_left(server, destination.path())));
    }

    SmallDisk disk;
    MediaServer server;
    QTemporaryDir destination;
    ScratchAppDir dir{disk.path()};
    QByteArray settings;
    QByteArray list;
    BoxWatcher boxes{QMessageBox::No};
};

} // namespace

// The download saves (its folder has room), while neither the settings saved at the press and
// at the close nor the list after each change of a row can be written: the log says once that
// the list cannot be kept.
TEST_F(DownloadListOnAFullDisk, TheAppClosedKeepsBothFilesAsTheyWere) {
    {
        const auto app = make_app(dir, "en_US");
        ASSERT_EQ(app->downloads->model().rowCount(), 5);
        ASSERT_TRUE(press_download(*app, server.watch_url(u"ok"_s)))
            << app->log->toPlainText().toStdString();
        ASSERT_TRUE(wait_until(
            [&] {
                const std::vector<DownloadRow>& rows = app->downloads->model().rows();
                return rows.size() == 6 && rows.back().state == RowState::saved;
            },
            120000))
            << app->log->toPlainText().toStdString();
        EXPECT_TRUE(wait_until([&] { return app->log->toPlainText().contains(NOT_KEPT); }, 30000))
            << app->log->toPlainText().toStdString();
        EXPECT_EQ(count_of(app->log->toPlainText(), u"[Download list] "_s), 1)
            << app->log->toPlainText().toStdString();
        app->close();
    }
    expect_files_as_they_were();
    expect_the_next_start_to_bring_the_list_back();
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}

// Killed while its download runs, the app leaves the same bytes: a process of this test's own
// executable runs the app (see KilledApp) and is killed once the list could not be kept.
TEST_F(DownloadListOnAFullDisk, TheAppKilledKeepsBothFilesAsTheyWere) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(KILLED_APP_DIR), dir.path());
    environment.insert(QString::fromLatin1(KILLED_APP_URL), server.watch_url(u"slow"_s));
    QProcess killed;
    killed.setProcessEnvironment(environment);
    const testing::TestInfo* const test = testing::UnitTest::GetInstance()->current_test_info();
    killed.start(QCoreApplication::applicationFilePath(),
                 {u"--gtest_filter=%1.%2"_s.arg(QString::fromLatin1(test->test_suite_name()),
                                                QString::fromLatin1(test->name()))});
    ASSERT_TRUE(killed.waitForStarted());
    QByteArray output;
    ASSERT_TRUE(wait_until(
        [&] {
            output += killed.readAllStandardOutput();
            return output.contains(READY) || killed.state() == QProcess::NotRunning;
        },
        180000));
    ASSERT_TRUE(output.contains(READY)) << killed.readAllStandardError().toStdString();
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());
    // The engine notices its reader gone at its next line.
    ASSERT_TRUE(wait_until([&] { return processes_naming(destination.path()).isEmpty(); }, 30000));

    expect_files_as_they_were();
    expect_the_next_start_to_bring_the_list_back();
}

// A change of the list while the disk is full is written once there is room again, without a
// further change; the log says so, in the app's language, once each way.
TEST_F(DownloadListOnAFullDisk, TheListIsWrittenOnceThereIsRoomAgain) {
    const auto app = make_app(dir, "ja_JP");
    DownloadListModel& model = app->downloads->model();
    ASSERT_EQ(model.rowCount(), 5);
    // What Delete does to a finished row of the list.
    ASSERT_TRUE(model.remove(model.id_at(0)));
    ASSERT_TRUE(wait_until([&] { return app->log->toPlainText().contains(NOT_KEPT_JA); }, 30000))
        << app->log->toPlainText().toStdString();
    EXPECT_EQ(read_file(dir.file(u"downloads.json"_s)), list);

    disk.make_room();
    ASSERT_TRUE(wait_until([&] { return app->log->toPlainText().contains(KEPT_AGAIN_JA); }, 30000))
        << app->log->toPlainText().toStdString();
    const QString log = app->log->toPlainText();
    EXPECT_EQ(count_of(log, NOT_KEPT_JA), 1) << log.toStdString();
    EXPECT_EQ(count_of(log, KEPT_AGAIN_JA), 1) << log.toStdString();
    const std::optional<std::vector<DownloadRow>> kept =
        rows_from_document(read_file(dir.file(u"downloads.json"_s)));
    ASSERT_TRUE(kept);
    EXPECT_EQ(titles(*kept), titles(model.rows()));
    EXPECT_NE(titles(*kept), titles(rows_left(server, destination.path())));
}
