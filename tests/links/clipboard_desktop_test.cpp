#include <gtest/gtest.h>
#include <memory>

#include <QProcess>

#include "download/download_session.h"
#include "links/link_batch.h"
#include "support/real_engine_flow.h"

using namespace Qt::StringLiterals;

namespace {

// Copies as another program does under X: a process of its own holds the clipboard with the
// text and serves it; the next copy's process takes the clipboard from it.
class Copier {
public:
    bool copy(const QString& text) {
        auto owner = std::make_unique<QProcess>();
        owner->start(u"/usr/bin/python3"_s, {QString::fromUtf8(TAVRIN_CLIPBOARD_OWNER), text});
        if (!owner->waitForReadyRead(20000) || !owner->readLine().startsWith("OWNER"))
            return false;
        owners_.push_back(std::move(owner));
        return true;
    }

    ~Copier() {
        for (const std::unique_ptr<QProcess>& owner : owners_) {
            owner->kill();
            owner->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> owners_;
};

class ClipboardDesktop : public RealEngineFlow {};

} // namespace

// Under X with the option on, what another program copies reaches the window: one link goes
// into the field and is analysed, several go into the download list; a sentence does nothing.
TEST_F(ClipboardDesktop, CopiesOfAnotherProgramAreTaken) {
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb");
    start({{"watch_clipboard", true}});
    Copier copier;
    ASSERT_TRUE(copier.copy(server.watch_url(u"plain"_s)));
    analyse(u"/watch/plain"_s);

    ASSERT_TRUE(copier.copy(u"Look at "_s + server.watch_url(u"ok"_s)));
    ASSERT_TRUE(copier.copy(server.watch_url(u"item1"_s) + u'\n' + server.watch_url(u"item2"_s)));
    ASSERT_TRUE(wait_until(
        [&] {
            return app->downloads->model().rows().size() == 2U && app->link_batch->waiting() == 0;
        },
        60000))
        << log().toStdString();
    for (const DownloadRow& row : app->downloads->model().rows())
        EXPECT_TRUE(row.job.url.endsWith(u"/watch/item1") || row.job.url.endsWith(u"/watch/item2"))
            << row.job.url.toStdString();
    EXPECT_EQ(app->url_var.get(), server.watch_url(u"plain"_s));
    EXPECT_TRUE(app->watch_clipboard);
}
