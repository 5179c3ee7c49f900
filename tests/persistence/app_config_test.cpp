#include <gtest/gtest.h>

#include "persistence/app_config.h"

TEST(AppConfig, DefaultsWithoutAFileOrWithAnUnusableOne) {
    const AppConfig defaults = default_app_config();
    EXPECT_EQ(defaults.dump(), R"({"support_url":"","github_repo":"","auto_check_updates":true})");
    EXPECT_EQ(app_config_from(std::nullopt), defaults);
    for (const char* bytes :
         {"", "[1]", "\"text\"", "{broken", "\xEF\xBB\xBF\xEF\xBB\xBF{\"github_repo\": \"a/b\"}"})
        EXPECT_EQ(app_config_from(QByteArray(bytes)), defaults) << bytes;
}

// A publisher's file saved by older Notepad begins with a byte-order mark; it reads the same.
TEST(AppConfig, ByteOrderMarkReadsAsWithoutIt) {
    const QByteArray document = R"({"github_repo": "a/b", "auto_check_updates": false})";
    const AppConfig config = app_config_from(QByteArray(document).prepend("\xEF\xBB\xBF"));
    EXPECT_EQ(config, app_config_from(document));
    EXPECT_EQ(config["github_repo"], "a/b");
}

TEST(AppConfig, MembersReplaceDefaultsAndExtrasStay) {
    const AppConfig config = app_config_from(
        QByteArray(R"({"github_repo": "tavrin/app", "auto_check_updates": null, "extra": [1]})"));
    EXPECT_EQ(
        config.dump(),
        R"({"support_url":"","github_repo":"tavrin/app","auto_check_updates":null,"extra":[1]})");
}
