#include <gtest/gtest.h>

#include "download/file_name.h"
#include "support/qt_printers.h"

TEST(FileName, WindowsSafeNamesForTitles) {
    struct Case {
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {"", "video"},
        {". . ..", "video"},
        {"CON", "_CON"},
        {"con.part1", "_con.part1"},
        {"aux.tar", "_aux.tar"},
        {"Lpt9", "_Lpt9"},
        {"COM10", "COM10"},
        {"LPT0", "LPT0"},
        {" CON", " CON"},
        {"a:b?c", "a_b_c"},
        {"<>:\"/\\|?*", "_________"},
        {"tab\there\x01", "tab_here_"},
        {"ends with dots. . .", "ends with dots"},
        {"tab\there", "tab_here"},
        {"trailing wide space\u3000", "trailing wide space\u3000"},
        {"  .leading stays", "  .leading stays"},
        {"Test: \"clip\" <1/2> 日本語?", "Test_ _clip_ _1_2_ 日本語_"},
        {"del\x7f", "del\x7f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitize_windows_filename(QString::fromUtf8(c.title)), QString::fromUtf8(c.name))
            << c.title;
}
