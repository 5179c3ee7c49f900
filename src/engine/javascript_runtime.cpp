#include "engine/javascript_runtime.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "base/paths.h"
#include "base/version_tuple.h"
#include "engine/child_process.h"
#include "engine/line_splitter.h"
#include "i18n/text_pair.h"

namespace {

const QString PREFIX = QStringLiteral("[JavaScript] ");

constexpr TextPair OLD_ENGINE{"なし（このyt-dlp {version} はJavaScriptランタイムを使いません）",
                              "none (this yt-dlp, {version}, uses no JavaScript runtime)"};
// At the start no site is named yet: the line says what is missing and what it costs.
constexpr TextPair NONE{
    "なし: toolsフォルダにDenoがないか、Denoを起動できません。JavaScriptを必要とするサイト（最大の"
    "動画サイトなど）では一部の形式しか取得できません。Windowsではbuild_portable.batをもう一度実行"
    "してください。Linuxではパッケージを入れ直すか、toolsフォルダにdenoを置いてください。",
    "none: Deno is missing from the tools folder or does not run, so sites that need JavaScript, "
    "the largest video site among them, give only some of their formats. On Windows, run "
    "build_portable.bat again; on Linux, reinstall the package or place deno in the tools "
    "folder."};

// The first line of what `arguments` prints on standard output; empty when it cannot be
// started, fails or outlives the timeout.
QString first_output_line(const QStringList& arguments, const QString& path_folder,
                          std::chrono::milliseconds timeout) {
    try {
        ChildProcess child(arguments, ChildProcess::Channels::separate, path_folder);
        child.start();
        const ChildExit exit = child.wait(timeout);
        if (exit.timed_out || exit.exit_code != 0)
            return {};
        return decode_output(exit.standard_output).section(u'\n', 0, 0).trimmed();
    } catch (const ChildStartError&) {
        return {};
    }
}

} // namespace

// Read without QRegularExpression, which runs on the start-up worker: under Wine the JIT stack
// it keeps for that thread crashes the app when the thread ends.
QString engine_release(const QString& output) {
    const QString first = output.section(u'\n', 0, 0).trimmed();
    const QStringList parts = first.split(u'.');
    const auto digits = [](const QString& part, qsizetype least, qsizetype most) {
        return part.size() >= least && part.size() <= most &&
               std::all_of(part.begin(), part.end(),
                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // Year, month and day; a nightly adds a fourth number.
    const bool release = (parts.size() == 3 || parts.size() == 4) && digits(parts.at(0), 4, 4) &&
                         digits(parts.at(1), 1, 2) && digits(parts.at(2), 1, 2) &&
                         (parts.size() == 3 || digits(parts.at(3), 1, first.size()));
    return release ? first : QString();
}

bool engine_takes_js_runtimes(const QString& release) {
    if (release.isEmpty())
        return false;
    return version_tuple(release) >= version_tuple(QString::fromLatin1(JS_RUNTIMES_SINCE));
}

QString runtime_version_name(const QString& output) {
    const QStringList words = output.section(u'\n', 0, 0).split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2 || words.front() != u"deno" || !words.at(1).front().isDigit())
        return {};
    return words.front() + u' ' + words.at(1);
}

JavaScriptRuntime::JavaScriptRuntime(const QString& tools_dir)
    : program_(QDir(tools_dir).filePath(executable_name(QStringLiteral("deno")))) {}

QStringList JavaScriptRuntime::engine_args() const {
    if (!engine_takes_.load() || !QFileInfo::exists(program_))
        return {};
    return {QStringLiteral("--js-runtimes"),
            QStringLiteral("deno:") + QDir::toNativeSeparators(program_)};
}

std::optional<QString> JavaScriptRuntime::learn(const EngineLaunch& version_run, Language language,
                                                std::chrono::milliseconds timeout) {
    const QString version =
        engine_release(first_output_line(version_run.arguments, version_run.path_folder, timeout));
    const bool takes = engine_takes_js_runtimes(version);
    engine_takes_.store(takes);
    if (version.isEmpty())
        return std::nullopt;
    if (!takes)
        return PREFIX +
               in_language(language, OLD_ENGINE).replace(QStringLiteral("{version}"), version);
    const QString runtime = QFileInfo::exists(program_)
                                ? runtime_version_name(first_output_line(
                                      {program_, QStringLiteral("--version")}, QString(), timeout))
                                : QString();
    if (runtime.isEmpty())
        return PREFIX + in_language(language, NONE);
    return PREFIX + runtime;
}
