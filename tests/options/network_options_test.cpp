#include <gtest/gtest.h>

#include "options/network_options.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

const QString MALFORMED_EN =
    u"The proxy address is not in a form the app can use. Enter it as http://host:port "
    "(https:// and socks5:// work too; a user name and password go before the host as "
    "user:password@)."_s;

} // namespace

// What the Options window's proxy field takes, and what it keeps of it: the address without
// its password, which is held apart; empty for no proxy. Anything else is refused with the
// message, whatever it would have made of the engine's command line.
TEST(NetworkOptions, ProxyAddressesAreCheckedForTheirForm) {
    struct Case {
        const char* typed;
        const char* typed_password;
        bool accepted;
        const char* kept;
        const char* password;
    };
    const Case cases[] = {
        {"", "", true, "", ""},
        {"   ", "x", true, "", ""},
        {"http://127.0.0.1:8080", "", true, "http://127.0.0.1:8080", ""},
        {" HTTPS://Proxy.Example.com:3128/ ", "", true, "https://Proxy.Example.com:3128", ""},
        {"socks5://[::1]:1080", "", true, "socks5://[::1]:1080", ""},
        {"http://user:pa%3Ass@h:1", "", true, "http://user@h:1", "pa:ss"},
        // The last "@" ends the user part, so an unencoded one stays in the password.
        {"http://user:p@ss@h:1", "", true, "http://user@h:1", "p@ss"},
        // The address's own password wins over the password field.
        {"http://user:a@h:1", "b", true, "http://user@h:1", "a"},
        {"http://user@h:1", "b", true, "http://user@h:1", "b"},
        {"http://user@h:1", "", true, "http://user@h:1", ""},
        {"http://名前@h:1", "", true, "http://%E5%90%8D%E5%89%8D@h:1", ""},
        // Without a user, a password has no place.
        {"http://h:1", "b", true, "http://h:1", ""},
        {"http://:pw@h:1", "", false, "", ""},
        {"127.0.0.1:8080", "", false, "", ""},
        {"ftp://h:21", "", false, "", ""},
        {"socks4://h:1080", "", false, "", ""},
        {"http://h", "", false, "", ""},
        {"http://h:0", "", false, "", ""},
        {"http://h:65536", "", false, "", ""},
        {"http://h:80/path", "", false, "", ""},
        {"http://h:80?q", "", false, "", ""},
        {"http://h h:80", "", false, "", ""},
        {"http://-h:80", "", false, "", ""},
        {"http://h:8o", "", false, "", ""},
        {"http://h:80; rm -rf /", "", false, "", ""},
        {"--exec=x", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const OptionsCheck check =
            check_network_options(QString::fromUtf8(c.typed), QString::fromUtf8(c.typed_password),
                                  {}, DEFAULT_PARALLEL_CONNECTIONS, Language::en);
        ASSERT_EQ(check.options.has_value(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(check.problem, MALFORMED_EN);
            continue;
        }
        EXPECT_TRUE(check.problem.isEmpty());
        EXPECT_EQ(check.options->proxy, QString::fromUtf8(c.kept));
        EXPECT_EQ(check.options->proxy_password, QString::fromUtf8(c.password));
    }
    EXPECT_EQ(check_network_options(u"ftp://h:1"_s, {}, {}, 4, Language::ja).problem,
              u"プロキシのアドレスの形式が正しくありません。http://ホスト:ポート の形で入力して"
              u"ください（https:// と socks5:// も使えます。ユーザー名とパスワードは "
              u"ユーザー:パスワード@ をホストの前に付けます）。");
}

TEST(NetworkOptions, SpeedLimitsAreOffOrANumberWithKOrM) {
    struct Case {
        const char* typed;
        std::optional<const char*> stored;
    };
    const Case cases[] = {
        {"", ""},
        {" off ", ""},
        {"Off", ""},
        {"オフ", ""},
        {"500K", "500K"},
        {"500k", "500K"},
        {"2M", "2M"},
        {"1.5 m/s", "1.5M"},
        {"64KiB/s", "64K"},
        {"500", std::nullopt},
        {"0K", std::nullopt},
        {"-5K", std::nullopt},
        {"5G", std::nullopt},
        {"fast", std::nullopt},
        {"5K; ls", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QString> stored = read_speed_limit(QString::fromUtf8(c.typed));
        ASSERT_EQ(stored.has_value(), c.stored.has_value());
        if (!stored)
            continue;
        EXPECT_EQ(*stored, QString::fromUtf8(*c.stored));
    }
    EXPECT_EQ(check_network_options({}, {}, u"fast"_s, 4, Language::en).problem,
              u"Enter the speed limit as Off, or as a number followed by K or M per second, such "
              u"as 500K or 2M.");
    EXPECT_EQ(check_network_options({}, {}, u"fast"_s, 4, Language::ja).problem,
              u"速度制限は「オフ」か、数字とKまたはM（毎秒）で入力してください。例: 500K、2M");
    for (const int connections : {0, 9})
        EXPECT_FALSE(check_network_options({}, {}, {}, connections, Language::en).options);
}

// The engine is handed the proxy with its password, the limit and the connections; with the
// defaults, the connections alone. The first read's size goes with every one.
TEST(NetworkOptions, TheEngineGetsItsOwnOptions) {
    EXPECT_EQ(network_arguments({}),
              (QStringList{u"--concurrent-fragments"_s, u"4"_s, u"--buffer-size"_s, u"16K"_s}));
    const NetworkOptions options{u"socks5://us%20er@h:1080"_s, u"p@ss word"_s, u"1.5M"_s, 8};
    EXPECT_EQ(network_arguments(options),
              (QStringList{u"--proxy"_s, u"socks5://us%20er:p%40ss%20word@h:1080"_s,
                           u"--limit-rate"_s, u"1.5M"_s, u"--concurrent-fragments"_s, u"8"_s,
                           u"--buffer-size"_s, u"16K"_s}));
    EXPECT_EQ(proxy_arguments(options),
              (QStringList{u"--proxy"_s, u"socks5://us%20er:p%40ss%20word@h:1080"_s}));
    EXPECT_EQ(proxy_arguments({}), QStringList());
    EXPECT_EQ(proxy_host_port(options), u"h:1080");
    EXPECT_EQ(proxy_host_port({}), u"");
}

TEST(NetworkOptions, QtFetchesUseTheSameProxy) {
    EXPECT_FALSE(qt_proxy({}));
    const std::optional<QNetworkProxy> socks = qt_proxy({u"socks5://u@[::1]:1080"_s, u"pw"_s});
    ASSERT_TRUE(socks);
    EXPECT_EQ(socks->type(), QNetworkProxy::Socks5Proxy);
    EXPECT_EQ(socks->hostName(), u"::1");
    EXPECT_EQ(socks->port(), 1080);
    EXPECT_EQ(socks->user(), u"u");
    EXPECT_EQ(socks->password(), u"pw");
    for (const QString& address : {u"http://h:3128"_s, u"https://h:3128"_s}) {
        const std::optional<QNetworkProxy> http = qt_proxy({address});
        ASSERT_TRUE(http);
        EXPECT_EQ(http->type(), QNetworkProxy::HttpProxy);
        EXPECT_EQ(http->hostName(), u"h");
    }
}

// The engine's own error text may repeat the address it was given.
TEST(NetworkOptions, ThePasswordIsMaskedWhereverItStands) {
    const NetworkOptions options{u"http://u@h:1"_s, u"p@ss word"_s};
    EXPECT_EQ(
        mask_password(u"Unable to connect to http://u:p%40ss%20word@h:1 (p@ss word)"_s, options),
        u"Unable to connect to http://u:•••@h:1 (•••)");
    // A short one only where it stands in an address, so that ordinary words stay whole.
    const NetworkOptions short_password{u"http://u@h:1"_s, u"ab"_s};
    EXPECT_EQ(mask_password(u"about http://u:ab@h:1"_s, short_password), u"about http://u:•••@h:1");
    EXPECT_EQ(mask_password(u"p@ss word"_s, {}), u"p@ss word");
}
