#pragma once

#include <optional>

#include <QNetworkProxy>
#include <QString>
#include <QStringList>

#include "i18n/language.h"

inline constexpr int MIN_PARALLEL_CONNECTIONS = 1;
inline constexpr int MAX_PARALLEL_CONNECTIONS = 8;
inline constexpr int DEFAULT_PARALLEL_CONNECTIONS = 4;

// What stands for a password wherever one would be shown.
inline const QString PASSWORD_MASK = QStringLiteral("•••");

// How the engine and the app's own fetches reach the network, as the Options window sets them.
// Every value is one the checks below let through.
struct NetworkOptions {
    // "scheme://[user@]host:port", or empty for none; the password is held apart.
    QString proxy{};
    QString proxy_password{};
    // Empty for no limit, else a number and K or M, bytes per second: "500K", "1.5M".
    QString speed_limit{};
    // How many pieces of a video in pieces are fetched at once.
    int parallel_connections = DEFAULT_PARALLEL_CONNECTIONS;

    bool operator==(const NetworkOptions&) const = default;
};

struct ProxyAddress {
    QString scheme;
    QString user;
    QString password;
    QString host;
    int port = 0;
};

// Reads "scheme://[user[:password]@]host:port" with scheme http, https or socks5, white space
// around it ignored; user and password may be percent-encoded. Nothing for any other text,
// an empty one included.
std::optional<ProxyAddress> parse_proxy_address(const QString& text);

// The address as the engine takes it, user and password percent-encoded; the password only
// when `with_password`.
QString proxy_url(const ProxyAddress& address, bool with_password);

// "host:port" of the proxy, which explanations name; empty for no proxy.
QString proxy_host_port(const NetworkOptions& options);

// The proxy as settings.json keeps it, as the Options window would have let it through: the
// address without a password, and apart from it `kept_password`, the password in the platform's
// protected form (see protect_secret). An empty or blank address is no proxy and no password;
// a password written in the address itself is taken out of it and wins over the kept one, which
// counts only for an address with a user; an address the window would refuse leaves `options`
// as they were.
void take_stored_proxy(const QString& proxy, const std::optional<QString>& kept_password,
                       NetworkOptions& options);

// The password as settings.json keeps it, in the platform's protected form.
QString kept_proxy_password(const NetworkOptions& options);

// A speed limit as typed: empty or "off" (either language) for none, else a positive number
// followed by K or M, "/s" allowed after it. Answers the stored form ("" or "1.5M"), or
// nothing for a text of another form.
std::optional<QString> read_speed_limit(const QString& text);

// The outcome of checking what the Options window holds: the options, or the message that
// tells what is wrong.
struct OptionsCheck {
    std::optional<NetworkOptions> options;
    QString problem;
};

// Checks the typed proxy, password and speed limit. A password written in the address is
// taken out of it and wins over `password`.
OptionsCheck check_network_options(const QString& proxy, const QString& password,
                                   const QString& speed_limit, int parallel_connections,
                                   Language language);

// "--proxy" and the proxy with its password, or nothing for no proxy: what the engine's
// self-update needs of the options.
QStringList proxy_arguments(const NetworkOptions& options);

// The engine's own options for these choices (the proxy's, the limit's and the connections'),
// with the size of its first read of each request, appended after the common arguments of
// every analysis and download.
QStringList network_arguments(const NetworkOptions& options);

// The proxy for Qt's own fetches (the thumbnail, the release check); nothing for none. Qt
// speaks to a proxy in plain text only: an https proxy is asked as an http one, which it
// refuses, so that no fetch ever bypasses it.
std::optional<QNetworkProxy> qt_proxy(const NetworkOptions& options);

// `text` with the proxy password replaced by PASSWORD_MASK, as written in an address (plain
// or percent-encoded) and, when it is long enough not to be any common word, wherever else.
QString mask_password(const QString& text, const NetworkOptions& options);
