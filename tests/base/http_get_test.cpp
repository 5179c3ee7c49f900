/*
 * Runs http_get against a local media server to check its limits on size and total time. The
 * thumbnail's size is first read from the server's manifest, so the limits can be set to the exact
 * byte. Each case then goes through fetch(), which turns the return value or the exception into an
 * outcome, a byte count and a duration that the loop compares with the table.
 */
#include <chrono>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/http_get.h"
#include "support/testbench.h"

using namespace std::chrono_literals;

namespace {

enum class Outcome { whole, too_large, failed };

struct Fetched {
    Outcome outcome = Outcome::failed;
    qint64 bytes = 0; // returned, or written to the sink
    std::chrono::milliseconds took{0};
};

// Bytes are counted in the sink when there is one, otherwise in the returned body. Exceptions
// other than the two caught here pass on to the test.
Fetched fetch(const HttpRequest& request, bool to_sink) {
    QByteArray written;
    QBuffer sink(&written);
    sink.open(QIODevice::WriteOnly);
    Fetched fetched;
    // The steady clock is not moved by changes to the system time, so the duration can't come out
    // negative or jump.
    const auto start = std::chrono::steady_clock::now();
    try {
        const QByteArray body = http_get(request, to_sink ? &sink : nullptr);
        fetched.outcome = Outcome::whole;
        fetched.bytes = to_sink ? written.size() : body.size();
    } catch (const HttpAnswerTooLarge&) {
        fetched.outcome = Outcome::too_large;
        // A throw returns no body, so only what reached the sink counts. Without a sink, written
        // stays empty and the count is 0.
        fetched.bytes = written.size();
    } catch (const HttpError&) {
        fetched.outcome = Outcome::failed;
        fetched.bytes = written.size();
    }
    fetched.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    return fetched;
}

// Gives 0 when the manifest has no entry for the thumbnail, which the test rejects before it
// builds limits from the size.
qint64 thumbnail_size(const MediaServer& server) {
    HttpRequest request{QUrl(server.url(QStringLiteral("/manifest.json"))), {}, 20s, {}, {}, {}};
    const QJsonArray files = QJsonDocument::fromJson(http_get(request))[u"files"].toArray();
    for (const auto& file : files) {
        if (file[u"name"].toString() == u"thumb.jpg")
            return file[u"size"].toInteger();
    }
    return 0;
}

} // namespace

TEST(HttpGet, AnswersAreCutOffAtTheByteAndTimeLimits) {
    const MediaServer server;
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    const qint64 size = thumbnail_size(server);
    ASSERT_GT(size, 0);
    constexpr qint64 MIB = qint64{1024} * 1024;
    struct Case {
        const char* path;
        std::optional<qint64> max_bytes;
        std::optional<std::chrono::milliseconds> total_timeout;
        bool to_sink;
        Outcome outcome;
        // Equal bounds demand an exact count. Only the timed-out case has a range, as the number
        // of chunks that arrive in time varies; it must stay below the full size.
        qint64 min_bytes;
        qint64 max_bytes_seen;
    };
    // With size as the limit the answer just fits, and with size - 1 it is one byte too long, so a
    // limit that is off by one shows up in either pair.
    const Case cases[] = {
        {"/thumb.jpg", size, {}, false, Outcome::whole, size, size},
        {"/thumb.jpg", size, {}, true, Outcome::whole, size, size},
        // Everything up to the limit reaches the sink, nothing past it.
        {"/thumb.jpg", size - 1, {}, false, Outcome::too_large, 0, 0},
        {"/thumb.jpg", size - 1, {}, true, Outcome::too_large, size - 1, size - 1},
        {"/endless.jpg", 4 * MIB, {}, true, Outcome::too_large, 4 * MIB, 4 * MIB},
        {"/endless.jpg", MIB, {}, false, Outcome::too_large, 0, 0},
        // The slow path trickles the thumbnail over 40 s, a chunk every 0.1 s, so the
        // inactivity time-out never fires; the total one does.
        {"/slow/thumb.jpg", {}, 1500ms, true, Outcome::failed, 0, size - 1},
    };
    for (const Case& c : cases) {
        const HttpRequest request{QUrl(server.url(QString::fromLatin1(c.path))),
                                  {},
                                  20s,
                                  {},
                                  c.max_bytes,
                                  c.total_timeout};
        const Fetched fetched = fetch(request, c.to_sink);
        EXPECT_EQ(fetched.outcome, c.outcome) << c.path;
        EXPECT_GE(fetched.bytes, c.min_bytes) << c.path;
        EXPECT_LE(fetched.bytes, c.max_bytes_seen) << c.path;
        // The request must not give up before its 1500 ms. The 10 s on top leave room for a slow
        // machine, yet 11.5 s is still far from the 40 s the whole answer would take.
        if (c.total_timeout) {
            EXPECT_GE(fetched.took, *c.total_timeout) << c.path;
            EXPECT_LT(fetched.took, *c.total_timeout + 10s) << c.path;
        }
    }
}
