#pragma once

// Where the build put what the tests use. They are defined in the build folder's generated
// support/test_paths.cpp, the one file that differs with where the tree lies, so that every
// file including this one compiles the same in any clone and the compiler cache finds it.
extern const char TAVRIN_TESTBENCH_DIR[];
extern const char TAVRIN_BUILT_ENGINE[];
extern const char TAVRIN_ENGINE_SOURCE_DIR[];
extern const char TAVRIN_ENGINE_PACKER[];
extern const char TAVRIN_CURRENT_ENGINE_FILE[];
extern const char TAVRIN_RELEASE_SERVER[];
extern const char TAVRIN_BUILT_LICENSES_DIR[];
extern const char TAVRIN_APP_EXECUTABLE[];
// Deno as the build took it into the cache; empty when the build ships none.
extern const char TAVRIN_DENO_FILE[];
