#include "engine/tool_set.h"

#include <QFileInfo>

#include "i18n/catalogue.h"

namespace {

// The no-cookie entry of a window built in Japanese, which the choice then holds.
QString japanese_no_cookies() {
    return translate(Language::ja, QStringLiteral("none"));
}

} // namespace

std::optional<QString> COOKIE_BROWSER(const QString& choice) {
    for (const CookieOption& option : COOKIE_OPTIONS)
        if (option.choice == choice)
            return option.browser;
    return std::nullopt;
}

std::optional<QString> stored_cookie_choice(const QString& stored) {
    if (stored == japanese_no_cookies())
        return QStringLiteral("None");
    for (const CookieOption& option : COOKIE_OPTIONS)
        if (option.choice == stored)
            return option.choice;
    return std::nullopt;
}

QStringList cookie_args(const QString& choice, Language language) {
    // A value saved or picked under one language still means "no cookies" under the other.
    if (choice == japanese_no_cookies() || choice == u"None" ||
        choice == translate(language, QStringLiteral("none")))
        return {};
    if (const std::optional<QString> browser = COOKIE_BROWSER(choice))
        return {QStringLiteral("--cookies-from-browser"), *browser};
    return {};
}

QStringList engine_program(const QString& engine) {
    return {engine, QStringLiteral("--ignore-config")};
}

QStringList common_ytdlp_args(const AppPaths& paths, const QStringList& cookie_arguments,
                              const QStringList& runtime_args) {
    QStringList arguments = engine_program(paths.YT_DLP);
    arguments << QStringLiteral("--no-playlist") << QStringLiteral("--ffmpeg-location")
              << paths.TOOLS_DIR << QStringLiteral("--encoding") << QStringLiteral("utf-8");
    if (QFileInfo::exists(paths.EXTERNAL_PLUGINS))
        arguments << QStringLiteral("--plugin-dirs") << paths.EXTERNAL_PLUGINS;
    arguments << runtime_args;
    arguments << cookie_arguments;
    return arguments;
}

QStringList missing_tools(const AppPaths& paths) {
    QStringList missing;
    for (const QString& tool : {paths.YT_DLP, paths.FFMPEG, paths.FFPROBE})
        if (!QFileInfo::exists(tool))
            missing << tool;
    return missing;
}

MessageText missing_tools_message(Language language, const QStringList& missing) {
    const QString paths = missing.join(u'\n');
    if (language == Language::en)
        return {QStringLiteral("Required files are missing"),
                QStringLiteral("Required files were not found in the tools folder.\n\n") + paths +
                    QStringLiteral("\n\nPlease run build_portable.bat again.")};
    return {QStringLiteral("必要ファイルがありません"),
            QStringLiteral("toolsフォルダ内の必要ファイルが見つかりません。\n\n") + paths +
                QStringLiteral("\n\nbuild_portable.batをもう一度実行してください。")};
}
