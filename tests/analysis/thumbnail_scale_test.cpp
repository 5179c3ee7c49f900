#include <gtest/gtest.h>

#include "analysis/thumbnail_scale.h"

TEST(ThumbnailScale, SmallestWholeFactorThatFitsThePreview) {
    struct Case {
        int width, height, scale, shown_width, shown_height;
    };
    const Case cases[] = {
        {120, 90, 1, 120, 90},     {380, 220, 1, 380, 220}, {381, 220, 2, 191, 110},
        {480, 360, 2, 240, 180},   {640, 480, 3, 214, 160}, {1280, 720, 4, 320, 180},
        {1920, 1080, 6, 320, 180}, {380, 221, 2, 190, 111}, {1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const int scale = thumbnail_scale(c.width, c.height);
        EXPECT_EQ(scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(subsampled_length(c.width, scale), c.shown_width) << c.width;
        EXPECT_EQ(subsampled_length(c.height, scale), c.shown_height) << c.height;
    }
}
