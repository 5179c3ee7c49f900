#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include "support/script_server.h"

// The engine-facing test bench: tests/testbench/media_server.py serves generated media on
// 127.0.0.1 and the engine plugin in tests/testbench/yt_dlp_plugins answers for its
// /watch/<id> pages. The plugin's file lists every id and format.

// Format ids of every document the plugin gives.
inline constexpr QLatin1StringView TESTBENCH_H264_144{"160"}; // 256x144, exact filesize
inline constexpr QLatin1StringView TESTBENCH_H264_240{"133"}; // 426x240, tbr only
inline constexpr QLatin1StringView TESTBENCH_VP9_144{"278"};  // 256x144, tbr only
inline constexpr QLatin1StringView TESTBENCH_VP9_240{"242"};  // 426x240, exact filesize
inline constexpr QLatin1StringView TESTBENCH_AAC{"140"};      // audio only, exact filesize
// Pages with sound alone: "audio" lists the AAC format and an MP3 given by its address alone
// (no codecs, no bit rate, no size); "opus" lists one Opus format.
inline constexpr QLatin1StringView TESTBENCH_PODCAST{"main"};
inline constexpr QLatin1StringView TESTBENCH_OPUS{"251"};
inline constexpr QLatin1StringView TESTBENCH_UPLOADER{"Tavrin Tester"};

// The title of every document: characters Windows refuses in file names, and Japanese.
QString testbench_title();

// tests/testbench in the source tree.
QString testbench_dir();

// Runs the media server for the life of the object. The constructor waits, bounded, for the
// server to report its port; the media is generated on first use and cached afterwards.
// `arguments` go to the server, such as "--delay-ms" and a number.
class MediaServer final {
public:
    explicit MediaServer(const QStringList& arguments = {});

    bool running() const { return server_.running(); }
    QString error() const { return server_.error(); }
    int port() const { return server_.port(); }

    // "http://127.0.0.1:<port>" followed by `path`, which starts with a slash.
    QString url(const QString& path) const;
    QString watch_url(const QString& id) const;

private:
    ScriptServer server_;
};

// Puts the plugin's folder first on PYTHONPATH of this process, so that every engine the
// process starts, the app's included, loads it. Also keeps Python from writing bytecode into
// the source tree.
void use_testbench_plugin();

// The engine the real-engine tests run: the file that the environment variable
// TAVRIN_TEST_ENGINE names when CMake sets it for a second run against another engine release,
// else the engine the build lays out in app/tools/ (packed from Debian's). Empty when the file
// is missing.
QString test_engine();

// Makes <app_dir>/tools/ with yt-dlp linked to test_engine() and ffmpeg and ffprobe linked to
// the system's executables. Returns false when one is missing or a link cannot be made.
bool link_real_tools(const QString& app_dir);

// Writes <app_dir>/tools/<tool> as an executable /bin/sh script with `body` after the #! line,
// replacing any link there (never writing through it).
bool write_fake_tool(const QString& app_dir, const QString& tool, const QByteArray& body);

// The outcome of one run of a tool.
struct ToolRun {
    bool finished = false; // false: it did not start, or outlived the timeout and was killed
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` (a path, or a name looked up on PATH) to completion or until `timeout_ms`.
ToolRun run_tool(const QString& program, const QStringList& arguments, int timeout_ms = 60000,
                 const QString& working_dir = QString());

// ffprobe's view of a media file or URL: one "<type>:<codec>" per stream in order, such as
// "video:h264". Empty when ffprobe cannot read it.
QStringList stream_summary(const QString& media);
