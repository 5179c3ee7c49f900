#include <gtest/gtest.h>

#include "persistence/window_geometry.h"
#include "support/qt_printers.h"

TEST(WindowGeometry, WellFormedTexts) {
    for (const char* text : {"980x860+120-8", "1x1+0+0", "980x860-1500+100", "00980x0860+000-0"})
        EXPECT_TRUE(parse_geometry(QString::fromLatin1(text)).has_value()) << text;
    for (const char* text :
         {"980x860", "980x860+-10+0", "980x860+10--3", "980X860+0+0", " 980x860+0+0",
          "980x860+0+0\n", "x860+0+0", "980x860+0", "", "-980x860+0+0", "98.0x860+0+0"})
        EXPECT_FALSE(parse_geometry(QString::fromLatin1(text)).has_value()) << text;
}

TEST(WindowGeometry, SafeGeometryTable) {
    struct Case {
        const char* saved;
        QRect screen;
        const char* safe;
    };
    const QRect single(0, 0, 1920, 1080);
    const QRect left_monitor(-1920, 0, 3840, 1080);
    const Case cases[] = {
        {"500x400+100+100", single, "860x720+100+100"},
        {"3000x2000+5000+3000", single, "1920x1080+1800+1020"},
        {"980x860-5000-300", single, "980x860-860+0"},
        {"980x860+120-8", single, "980x860+120+0"},
        {"1000x900+300+200", single, "1000x900+300+200"},
        {"980x860-1500+100", left_monitor, "980x860-1500+100"},
        {"980x860-5000+100", left_monitor, "980x860-2780+100"},
        // A screen smaller than the minimum: the minimum size wins, and the upper
        // position bound wins where the two bounds cross.
        {"2000x2000+0+0", QRect(0, 0, 800, 600), "860x720+0+0"},
        {"2000x2000-900+500", QRect(0, 0, 800, 600), "860x720-740+500"},
        {"2000x2000+0+500", QRect(0, 0, 800, 40), "860x720+0-20"},
        {"99999999999999999999x1+0+99999999999999", single, "1920x720+0+1020"},
        {"980x860", single, "980x860"},
        {"", single, "980x860"},
        {"980x860+-5+0", single, "980x860"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safe_geometry(QString::fromLatin1(c.saved), c.screen),
                  QString::fromLatin1(c.safe))
            << c.saved;
}

TEST(WindowGeometry, TextCarriesOneSignPerPosition) {
    EXPECT_EQ(geometry_text({980, 860, -1500, 0}), u"980x860-1500+0");
    EXPECT_EQ(geometry_text({980, 860, 12, -8}), u"980x860+12-8");
}
