/*
 * Feeds version output through engine_release, then hands the release it gives to
 * engine_takes_js_runtimes, so the second answer is tested on what the first really yields. A
 * second table checks runtime_version_name on its own. In both, text of another shape is expected
 * back as an empty string.
 */
#include <gtest/gtest.h>

#include "engine/javascript_runtime.h"
#include "support/qt_printers.h"

// The engine takes "--js-runtimes" from the release that brought JavaScript challenges on; what
// is no release of the engine takes nothing.
TEST(EngineRelease, DecidesWhetherTheEngineTakesAJavaScriptRuntime) {
    // The switch falls between 2025.10.22 and 2025.11.12. A fourth number is kept, while a fifth,
    // an empty part, a trailing dot or a three-digit month empties the result.
    const struct {
        const char* output;
        const char* release;
        bool takes;
    } cases[] = {
        {"2026.08.19\n", "2026.08.19", true},
        {"2025.11.12", "2025.11.12", true},
        {"2025.11.12.232938\n", "2025.11.12.232938", true},
        {"2025.10.22\n", "2025.10.22", false},
        {"2023.03.04\n", "2023.03.04", false},
        {"  2026.01.02  \nmore\n", "2026.01.02", true},
        {"yt-dlp is up to date (2026.12.01)\n", "", false},
        {"{\"id\": \"2026.01.01\"}\n", "", false},
        {"2026.8\n", "", false},
        {"2026..19\n", "", false},
        {"2026.123.1\n", "", false},
        {"26.08.19\n", "", false},
        {"2026.08.19.\n", "", false},
        {"2026.08.19.1.2\n", "", false},
        {"2026.08.19 (nightly)\n", "", false},
        {"\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x96.08.19\n", "", false},
        {"", "", false},
    };
    for (const auto& test : cases) {
        const QString release = engine_release(QString::fromUtf8(test.output));
        EXPECT_EQ(release, QString::fromUtf8(test.release)) << test.output;
        EXPECT_EQ(engine_takes_js_runtimes(release), test.takes) << test.output;
    }
}

TEST(EngineRelease, NamesDenoFromWhatItPrintsForItsVersion) {
    // Just the name and number are kept: the bracketed build and the v8 line go, and "deno
    // version" gives nothing for lack of a number.
    const struct {
        const char* output;
        const char* name;
    } cases[] = {
        {"deno 2.9.6 (stable, release, x86_64-unknown-linux-gnu)\nv8 15.0.245.2-rusty\n",
         "deno 2.9.6"},
        {"deno 2.0.0", "deno 2.0.0"},
        {"deno version\n", ""},
        {"v22.1.0\n", ""},
        {"", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(runtime_version_name(QString::fromUtf8(test.output)),
                  QString::fromUtf8(test.name))
            << test.output;
}
