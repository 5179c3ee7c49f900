#include "updates/release_check.h"

#include <stdexcept>

#include <QUrl>

#include "base/app_info.h"
#include "base/version_tuple.h"
#include "i18n/text_pair.h"
#include "persistence/counts_as_set.h"
#include "persistence/json_document.h"
#include "updates/update_messages.h"

namespace {

constexpr TextPair NOT_CONFIGURED{
    "アプリ本体の更新先はまだ未設定です。\n\nGitHub公開後、app_config.json の github_repo "
    "に『owner/repository』を設定すると、起動時に最新版を自動確認できます。",
    "The application update source has not been configured yet.\n\nSet github_repo in "
    "app_config.json to owner/repository after publishing on GitHub."};
constexpr TextPair LATEST{"現在の v{APP_VERSION} が最新版です。",
                          "v{APP_VERSION} is the latest version."};
constexpr TextPair FAILURE{"更新情報を確認できませんでした。\n\n{error}",
                           "Could not check for updates.\n\n{error}"};
constexpr TextPair TOO_LARGE{
    "更新情報を確認できませんでした。\n\n更新サーバーからの応答が 1 MiB を超えています。",
    "Could not check for updates.\n\nThe update server's answer is larger than 1 MiB."};

WorkerMessage update_info(QString text) {
    return {UPDATE_INFO_KIND, std::move(text)};
}

QString failure_text(Language language, const QString& error) {
    return in_language(language, FAILURE).replace(QStringLiteral("{error}"), error);
}

} // namespace

QString repository_text(const AppConfig& config) {
    const nlohmann::ordered_json* value = set_member(config, "github_repo");
    if (!value || !value->is_string())
        return {};
    QString repo = json_text(*value).trimmed();
    qsizetype first = 0;
    qsizetype end = repo.size();
    while (first < end && repo[first] == u'/')
        ++first;
    while (end > first && repo[end - 1] == u'/')
        --end;
    return repo.sliced(first, end - first);
}

QString releases_page(const QString& repo) {
    return QStringLiteral("https://github.com/") + repo + QStringLiteral("/releases");
}

HttpRequest release_request(const QString& api_base, const QString& repo,
                            const std::optional<QSslConfiguration>& tls,
                            const std::optional<QNetworkProxy>& proxy) {
    const QString address = api_base + u"/repos/" + repo + u"/releases/latest";
    return {QUrl(address),
            {{"User-Agent", QByteArray(APP_NAME) + '/' + QByteArray(APP_VERSION)},
             {"Accept", "application/vnd.github+json"}},
            RELEASE_CHECK_TIMEOUT,
            tls,
            RELEASE_ANSWER_MAX_BYTES,
            {},
            proxy};
}

Release read_release_answer(const QByteArray& body, const QString& repo) {
    const std::optional<nlohmann::ordered_json> document = parse_json_document(body);
    if (!document)
        throw std::runtime_error("The answer is not valid UTF-8 JSON.");
    if (!document->is_object())
        throw std::runtime_error("The answer is not a JSON object.");
    Release release;
    if (const nlohmann::ordered_json* tag = set_member(*document, "tag_name")) {
        if (!tag->is_string())
            throw std::runtime_error("The answer's \"tag_name\" is not a text.");
        release.tag = json_text(*tag);
    }
    // A page that is not a text is treated as missing, and so is one that reads as empty: a
    // byte-order mark alone is set in the document but dropped when decoded.
    const nlohmann::ordered_json* page = set_member(*document, "html_url");
    if (page && page->is_string())
        release.page = json_text(*page);
    if (release.page.isEmpty())
        release.page = releases_page(repo);
    return release;
}

std::optional<WorkerMessage> release_outcome(const Release& release, bool manual,
                                             const UpdateChoices& choices, const QString& today,
                                             Language language) {
    if (version_tuple(release.tag) > version_tuple(QString::fromUtf8(APP_VERSION))) {
        if (!manual && set_aside(release.tag, choices, today))
            return std::nullopt;
        return WorkerMessage{UPDATE_AVAILABLE_KIND,
                             UpdateAvailable{release.tag, release.page, manual}};
    }
    if (!manual)
        return std::nullopt;
    return update_info(
        in_language(language, LATEST)
            .replace(QStringLiteral("{APP_VERSION}"), QString::fromUtf8(APP_VERSION)));
}

std::optional<WorkerMessage> check_release(const ReleaseCheck& check, const SharedLanguage& lang) {
    if (check.repo.isEmpty()) {
        if (!check.manual)
            return std::nullopt;
        return update_info(in_language(lang.load(), NOT_CONFIGURED));
    }
    try {
        const QByteArray body =
            http_get(release_request(check.api_base, check.repo, check.tls, check.proxy));
        const Release release = read_release_answer(body, check.repo);
        // The date is taken once the answer is in: a check may outlast midnight.
        return release_outcome(release, check.manual, check.choices,
                               date_text(QDate::currentDate()), lang.load());
    } catch (const HttpAnswerTooLarge&) {
        if (!check.manual)
            return std::nullopt;
        return update_info(in_language(lang.load(), TOO_LARGE));
    } catch (const std::exception& failure) {
        if (!check.manual)
            return std::nullopt;
        return update_info(failure_text(lang.load(), QString::fromUtf8(failure.what())));
    }
}
