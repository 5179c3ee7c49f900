#pragma once

#include <array>
#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

#include "base/paths.h"
#include "i18n/language.h"

// A stored value of the cookie-source choice and the browser whose cookies the engine is then
// handed: none for "None".
struct CookieOption {
    QString choice;
    std::optional<QString> browser;
};

// Every cookie-source choice, in the drop-down's order. The drop-down shows the choice without
// a browser in the words of the window's language ("none" in the catalogue).
inline const std::array<CookieOption, 4> COOKIE_OPTIONS{{
    {QStringLiteral("Firefox"), QStringLiteral("firefox")},
    {QStringLiteral("Chrome"), QStringLiteral("chrome")},
    {QStringLiteral("Edge"), QStringLiteral("edge")},
    {QStringLiteral("None"), std::nullopt},
}};

// The browser name handed to the engine for a cookie-source choice; nothing for
// "None" and for any value that is not a choice.
std::optional<QString> COOKIE_BROWSER(const QString& choice);

// The choice a stored value stands for: one of COOKIE_OPTIONS as itself, and the no-cookie
// entry of a window built in Japanese, "使用しない", as "None"; nothing for any other text.
std::optional<QString> stored_cookie_choice(const QString& stored);

// Empty, or "--cookies-from-browser" and the browser. "None", "使用しない" and the
// current language's no-cookie text all mean no cookies.
QStringList cookie_args(const QString& choice, Language language);

// How every engine command line begins, whatever the run: the engine's path, then
// "--ignore-config", so that the engine reads no configuration file beside the app's own
// choices (one in the destination folder, the working folder or the user's or the system's
// configuration would add options of its own, "--exec" among them).
QStringList engine_program(const QString& engine);

// engine_program, then the options every analysis and download begins with, the
// JavaScript runtime's (see JavaScriptRuntime::engine_args) among them, and last the cookie
// arguments (see cookie_args): 7 to 13 elements. The plug-in folder is looked for anew at
// every call.
QStringList common_ytdlp_args(const AppPaths& paths, const QStringList& cookie_arguments,
                              const QStringList& runtime_args = {});

// The full paths of the tools that do not exist: yt-dlp, ffmpeg, ffprobe in that order.
QStringList missing_tools(const AppPaths& paths);

struct MessageText {
    QString title;
    QString text;
};

MessageText missing_tools_message(Language language, const QStringList& missing);
