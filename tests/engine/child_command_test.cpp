#include <gtest/gtest.h>

#include "engine/child_process.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

// A proxy's password leaves the arguments, which every user of the machine can read, for the
// environment; everything else is started as it was given.
TEST(ChildCommand, AProxyPasswordMovesToTheEnvironment) {
    const QString secret = u"http://us:p%40ss@127.0.0.1:8080"_s;
    const struct {
        QStringList given;
        QStringList started;
        bool lifted;
    } cases[] = {
        {{u"yt-dlp"_s, u"-J"_s, u"--"_s, u"https://a/"_s},
         {u"yt-dlp"_s, u"-J"_s, u"--"_s, u"https://a/"_s},
         false},
        {{u"yt-dlp"_s, u"--proxy"_s, u"http://us@h:1"_s, u"-J"_s},
         {u"yt-dlp"_s, u"--proxy"_s, u"http://us@h:1"_s, u"-J"_s},
         false},
        {{u"yt-dlp"_s, u"-U"_s, u"--proxy"_s, secret}, {u"yt-dlp"_s, u"-U"_s}, true},
        {{u"yt-dlp"_s, u"--proxy"_s, u"socks5://u:a%20b@[::1]:1080"_s, u"-J"_s, u"--"_s, u"x"_s},
         {u"yt-dlp"_s, u"-J"_s, u"--"_s, u"x"_s},
         true},
        // An address to download is never taken for an option.
        {{u"yt-dlp"_s, u"--"_s, u"--proxy"_s, secret},
         {u"yt-dlp"_s, u"--"_s, u"--proxy"_s, secret},
         false},
        {{u"yt-dlp"_s, u"--proxy"_s}, {u"yt-dlp"_s, u"--proxy"_s}, false},
    };
    for (const auto& test : cases) {
        const ChildCommand command = child_command(test.given);
        EXPECT_EQ(command.arguments, test.started) << test.given.join(u' ').toStdString();
        EXPECT_EQ(command.environment.size(), test.lifted ? 2 : 0);
        for (const auto& [name, value] : command.environment) {
            EXPECT_TRUE(name == u"http_proxy" || name == u"https_proxy") << name.toStdString();
            EXPECT_EQ(value, test.given[test.given.indexOf(u"--proxy"_s) + 1]);
        }
    }
}
