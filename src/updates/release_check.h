#pragma once

#include <chrono>
#include <optional>

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>

#include "base/http_get.h"
#include "base/worker_message.h"
#include "i18n/shared_language.h"
#include "persistence/app_config.h"
#include "updates/update_choices.h"

inline constexpr std::chrono::seconds RELEASE_CHECK_TIMEOUT{15};
// The most of the answer that is read. A real answer, release notes and list of assets
// included, is tens of kilobytes; a longer one is a failed check.
inline constexpr qint64 RELEASE_ANSWER_MAX_BYTES = qint64{1024} * 1024;

// "github_repo" when it is a text that counts as set, with white space and then every
// slash removed at both ends; empty means not configured.
QString repository_text(const AppConfig& config);

// The repository's releases page on GitHub's web site.
QString releases_page(const QString& repo);

// The GET of the repository's latest release. `api_base` has no slash at its end.
HttpRequest release_request(const QString& api_base, const QString& repo,
                            const std::optional<QSslConfiguration>& tls,
                            const std::optional<QNetworkProxy>& proxy = {});

// What the check takes from the answer.
struct Release {
    QString tag;
    QString page;
};

// Reads the answer body: a JSON object whose "tag_name", when set, is a text. Throws
// std::runtime_error with a description of what is wrong otherwise.
Release read_release_answer(const QByteArray& body, const QString& repo);

// The message for a release that was read, or nothing when the check keeps quiet.
std::optional<WorkerMessage> release_outcome(const Release& release, bool manual,
                                             const UpdateChoices& choices, const QString& today,
                                             Language language);

// What one check needs, copied on the UI thread when it starts.
struct ReleaseCheck {
    QString api_base;
    std::optional<QSslConfiguration> tls;
    QString repo;
    bool manual = false;
    UpdateChoices choices;
    // The proxy the question goes through, when one is set.
    std::optional<QNetworkProxy> proxy{};
};

// One whole check, for a worker thread: asks the server, then words the one message to
// post, if any, in the language current at that moment. Never throws.
std::optional<WorkerMessage> check_release(const ReleaseCheck& check, const SharedLanguage& lang);
