/*
 * Checks the proxy, speed limit and connection count, and turns them into the engine's arguments,
 * a Qt proxy and text with the password masked. The proxy is kept in two parts: `proxy` holds the
 * address without its password, `proxy_password` the password in plain form. Functions that need
 * the whole parse the address again with `parse_proxy_address` and put the password back, so what
 * `proxy_url` writes has to stay readable to that parser.
 */
#include "options/network_options.h"

#include <QRegularExpression>
#include <QUrl>

#include "i18n/text_pair.h"
#include "platform/secret_protection.h"

namespace {

constexpr TextPair MALFORMED_PROXY{
    "プロキシのアドレスの形式が正しくありません。http://ホスト:ポート の形で入力してください"
    "（https:// と socks5:// も使えます。ユーザー名とパスワードは ユーザー:パスワード@ "
    "をホストの前に付けます）。",
    "The proxy address is not in a form the app can use. Enter it as http://host:port (https:// "
    "and socks5:// work too; a user name and password go before the host as user:password@)."};

constexpr TextPair MALFORMED_LIMIT{
    "速度制限は「オフ」か、数字とKまたはM（毎秒）で入力してください。例: 500K、2M",
    "Enter the speed limit as Off, or as a number followed by K or M per second, such as 500K "
    "or 2M."};

// The range is written out in both texts, so a change to MIN_PARALLEL_CONNECTIONS or
// MAX_PARALLEL_CONNECTIONS has to be made here too.
constexpr TextPair MALFORMED_CONNECTIONS{"並列接続数は1から8までです。",
                                         "Parallel connections must be from 1 to 8."};

// Passwords shorter than this are masked only where they stand in an address: elsewhere they
// would take letters out of ordinary words.
constexpr qsizetype BARE_MASK_LENGTH = 4;

// Encodes the characters that would split an address, such as ":" and "@", so that a user name or
// password holding them reads back as one part.
QString encoded(const QString& part) {
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

} // namespace

std::optional<ProxyAddress> parse_proxy_address(const QString& text) {
    // The user part runs to the last "@", so that a password may hold one unencoded; a host is
    // a name, an IPv4 address or an IPv6 address in brackets.
    static const QRegularExpression form(
        QStringLiteral(R"(^(https?|socks5)://(?:([^:]*)(?::(.*))?@)?)"
                       R"(([A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\]))"
                       R"(:([0-9]{1,5})/?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int port = match.captured(5).toInt();
    // The pattern lets five digits through, so 0 and 70000 are turned away here.
    if (port < 1 || port > 65535)
        return std::nullopt;
    // Decoded only after the match, so that an encoded colon in the user name does not end it.
    // Parts that are absent come out empty.
    ProxyAddress address{
        .scheme = match.captured(1).toLower(),
        .user = QUrl::fromPercentEncoding(match.captured(2).toUtf8()),
        .password = QUrl::fromPercentEncoding(match.captured(3).toUtf8()),
        .host = match.captured(4),
        .port = port,
    };
    // `proxy_url` writes a password only after a user name, so one without a user would be lost on
    // the way back.
    if (address.user.isEmpty() && !address.password.isEmpty())
        return std::nullopt;
    return address;
}

QString proxy_url(const ProxyAddress& address, bool with_password) {
    QString url = address.scheme + u"://";
    if (!address.user.isEmpty()) {
        url += encoded(address.user);
        if (with_password && !address.password.isEmpty())
            url += u':' + encoded(address.password);
        url += u'@';
    }
    return url + address.host + u':' + QString::number(address.port);
}

QString proxy_host_port(const NetworkOptions& options) {
    const std::optional<ProxyAddress> address = parse_proxy_address(options.proxy);
    return address ? address->host + u':' + QString::number(address->port) : QString();
}

// A blank proxy clears both parts, while one that cannot be read leaves `options` as it was.
void take_stored_proxy(const QString& proxy, const std::optional<QString>& kept_password,
                       NetworkOptions& options) {
    if (proxy.trimmed().isEmpty()) {
        options.proxy.clear();
        options.proxy_password.clear();
        return;
    }
    const std::optional<ProxyAddress> address = parse_proxy_address(proxy);
    if (!address)
        return;
    options.proxy = proxy_url(*address, false);
    options.proxy_password = address->password;
    // A password inside the stored address wins over the kept one. If the kept one cannot be
    // unprotected, the password is left empty and the address still holds.
    if (!address->user.isEmpty() && options.proxy_password.isEmpty() && kept_password)
        options.proxy_password = unprotect_secret(*kept_password).value_or(QString());
}

QString kept_proxy_password(const NetworkOptions& options) {
    return protect_secret(options.proxy_password);
}

// An empty string means no limit, nullopt a text that cannot be read. "1.5 mib/s" becomes "1.5M";
// "500" is refused for want of a unit, and "0K" because it is not above zero.
std::optional<QString> read_speed_limit(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(u"off", Qt::CaseInsensitive) == 0 ||
        trimmed == u"オフ")
        return QString();
    static const QRegularExpression form(
        QStringLiteral(R"(^([0-9]{1,9}(?:\.[0-9]{1,3})?)\s*([KM])(?:i?B)?(?:\s*/\s*s)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(trimmed);
    if (!match.hasMatch() || match.captured(1).toDouble() <= 0)
        return std::nullopt;
    return match.captured(1) + match.captured(2).toUpper();
}

// Checks the proxy, then the limit, then the connections, and answers with the message of the
// first that fails and no options. When all pass, the message is empty.
OptionsCheck check_network_options(const QString& proxy, const QString& password,
                                   const QString& speed_limit, int parallel_connections,
                                   Language language) {
    NetworkOptions options;
    if (!proxy.trimmed().isEmpty()) {
        const std::optional<ProxyAddress> address = parse_proxy_address(proxy);
        if (!address)
            return {std::nullopt, in_language(language, MALFORMED_PROXY)};
        options.proxy = proxy_url(*address, false);
        // The separate password field counts only when the address names a user and has no
        // password of its own; without a user it is ignored.
        if (!address->user.isEmpty())
            options.proxy_password = address->password.isEmpty() ? password : address->password;
    }
    const std::optional<QString> limit = read_speed_limit(speed_limit);
    if (!limit)
        return {std::nullopt, in_language(language, MALFORMED_LIMIT)};
    options.speed_limit = *limit;
    if (parallel_connections < MIN_PARALLEL_CONNECTIONS ||
        parallel_connections > MAX_PARALLEL_CONNECTIONS)
        return {std::nullopt, in_language(language, MALFORMED_CONNECTIONS)};
    options.parallel_connections = parallel_connections;
    return {options, {}};
}

QStringList proxy_arguments(const NetworkOptions& options) {
    std::optional<ProxyAddress> address = parse_proxy_address(options.proxy);
    if (!address)
        return {};
    // `options.proxy` is stored without the password, so it is put back here; `proxy_url` still
    // leaves it out when there is no user.
    address->password = options.proxy_password;
    return {QStringLiteral("--proxy"), proxy_url(*address, true)};
}

QStringList network_arguments(const NetworkOptions& options) {
    QStringList arguments = proxy_arguments(options);
    if (!options.speed_limit.isEmpty())
        arguments << QStringLiteral("--limit-rate") << options.speed_limit;
    // The engine's first read of each request is 1 KiB, doubled at each read after, with a
    // progress report for every read: a video in small pieces starts over at every piece.
    // From 16 KiB a typical piece takes a few reads; later reads are still sized by the speed.
    arguments << QStringLiteral("--concurrent-fragments")
              << QString::number(options.parallel_connections) << QStringLiteral("--buffer-size")
              << QStringLiteral("16K");
    return arguments;
}

std::optional<QNetworkProxy> qt_proxy(const NetworkOptions& options) {
    const std::optional<ProxyAddress> address = parse_proxy_address(options.proxy);
    if (!address)
        return std::nullopt;
    const QNetworkProxy::ProxyType type =
        address->scheme == u"socks5" ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy;
    QString host = address->host;
    // Takes the brackets off an IPv6 address, which belong to the written form only: "[::1]" has 5
    // characters, and the 3 from index 1 are "::1". The pattern guarantees the closing one.
    if (host.startsWith(u'['))
        host = host.sliced(1, host.size() - 2);
    // The cast loses nothing, as the parser lets no port above 65535 through.
    return QNetworkProxy(type, host, static_cast<quint16>(address->port), address->user,
                         options.proxy_password);
}

// Masks the password both as typed and as it is encoded in the proxy argument.
QString mask_password(const QString& text, const NetworkOptions& options) {
    const QString& password = options.proxy_password;
    // An empty search text would match between all the characters and fill the text with masks.
    if (password.isEmpty())
        return text;
    QString masked = text;
    // The encoded form goes first because it can contain the plain one: "100%" is encoded as
    // "100%25", and masking the plain form first would leave a stray "25" behind the mask.
    for (const QString& form : {encoded(password), password}) {
        masked.replace(u':' + form + u'@', u':' + PASSWORD_MASK + u'@');
        if (password.size() >= BARE_MASK_LENGTH)
            masked.replace(form, PASSWORD_MASK);
    }
    return masked;
}
