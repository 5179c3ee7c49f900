#include <gtest/gtest.h>

#include "persistence/app_config.h"

TEST(AppConfig, DefaultsWithoutAFileOrWithAnUnusableOne) {
    const AppConfig defaults = default_app_config();
    EXPECT_EQ(defaults.dump(), R"({"support_url":"","github_repo":"","auto_check_updates":true})");
    EXPECT_EQ(app_config_from(std::nullopt), defaults);
    for (const char* bytes :
         {"", "[1]", "\"text\"", "{broken", "\xEF\xBB\xBF{\"github_repo\": \"a/b\"}"})
        EXPECT_EQ(app_config_from(QByteArray(bytes)), defaults) << bytes;
}

TEST(AppConfig, MembersReplaceDefaultsAndExtrasStay) {
    const AppConfig config = app_config_from(
        QByteArray(R"({"github_repo": "tavrin/app", "auto_check_updates": null, "extra": [1]})"));
    EXPECT_EQ(
        config.dump(),
        R"({"support_url":"","github_repo":"tavrin/app","auto_check_updates":null,"extra":[1]})");
}
