#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "persistence/window_geometry.h"
#include "support/app_fixture.h"
#include "support/files.h"

namespace {

nlohmann::ordered_json saved_settings(const ScratchAppDir& dir) {
    return nlohmann::ordered_json::parse(
        read_file(dir.file(QStringLiteral("settings.json"))).toStdString(), nullptr, false);
}

} // namespace

TEST(WindowPlacement, SavedGeometryIsClampedToTheVirtualScreenAndApplied) {
    ScratchAppDir dir;
    write_file(dir.file(QStringLiteral("settings.json")),
               R"({"window_geometry": "3000x2000+5000+3000"})");
    auto app = make_app(dir);
    const QString expected =
        safe_geometry(QStringLiteral("3000x2000+5000+3000"), app->_virtual_screen_rect());
    const auto geometry = parse_geometry(expected);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(app->last_normal_geometry, expected);
    EXPECT_EQ(app->size(),
              QSize(static_cast<int>(geometry->width), static_cast<int>(geometry->height)));
    EXPECT_EQ(app->pos(), QPoint(static_cast<int>(geometry->x), static_cast<int>(geometry->y)));
}

TEST(WindowPlacement, MovesInTheNormalStateAreRememberedAndSaved) {
    ScratchAppDir dir;
    auto app = make_app(dir);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    app->move(30, 40);
    app->resize(900, 750);
    ASSERT_TRUE(wait_until([&] { return app->last_normal_geometry == u"900x750+30+40"; }))
        << app->last_normal_geometry.toStdString();
    app->close();
    const auto saved = saved_settings(dir);
    EXPECT_EQ(saved["window_state"], "normal");
    EXPECT_EQ(saved["window_geometry"], "900x750+30+40");
}

TEST(WindowPlacement, ZoomedWindowReopensMaximisedOverItsLastNormalGeometry) {
    ScratchAppDir dir;
    write_file(dir.file(QStringLiteral("settings.json")),
               R"({"window_state": "zoomed", "window_geometry": "900x750+30+40"})");
    auto app = make_app(dir);
    const QString normal =
        safe_geometry(QStringLiteral("900x750+30+40"), app->_virtual_screen_rect());
    EXPECT_EQ(app->last_normal_geometry, normal);
    EXPECT_FALSE(app->isMaximized());
    ASSERT_TRUE(wait_until([&] { return app->isMaximized(); }));
    app->close();
    const auto saved = saved_settings(dir);
    EXPECT_EQ(saved["window_state"], "zoomed");
    EXPECT_EQ(saved["window_geometry"], normal.toStdString());
}

TEST(WindowPlacement, MinimisedWindowWritesTheStateLoadedAtStart) {
    ScratchAppDir dir;
    write_file(dir.file(QStringLiteral("settings.json")),
               R"({"window_state": "zoomed", "window_geometry": "900x750+30+40"})");
    auto app = make_app(dir);
    ASSERT_TRUE(wait_until([&] { return app->isMaximized(); }));
    app->showMinimized();
    ASSERT_TRUE(wait_until([&] { return app->isMinimized(); }));
    app->_save_settings();
    const auto saved = saved_settings(dir);
    EXPECT_EQ(saved["window_state"], "zoomed");
    EXPECT_EQ(
        saved["window_geometry"],
        safe_geometry(QStringLiteral("900x750+30+40"), app->_virtual_screen_rect()).toStdString());
}
