# shellcheck shell=bash
# Sourced by scripts/windows and scripts/test: the recipe of the libraries the Windows build
# links, all from Debian's own sources, cross-compiled with mingw-w64 into one prefix: qtbase
# (Core, Gui, Widgets, Network, Sql with its SQLite driver, Test), SQLite, GoogleTest, simdjson
# and nlohmann-json's headers. The
# prefix is built once per machine in the user's cache folder and again only when this file or
# the toolchain file changes; TAVRIN_WINDOWS_PREFIX names one built elsewhere to use instead.

QT_SOURCE_PACKAGE="qt6-base"
QT_SOURCE_VERSION="6.4.2+dfsg-10"
SIMDJSON_SOURCE_PACKAGE="simdjson"
SIMDJSON_SOURCE_VERSION="3.0.1-1"
SQLITE_SOURCE_PACKAGE="sqlite3"
SQLITE_SOURCE_VERSION="3.40.1-2+deb12u2"
WINDOWS_TOOLCHAIN="$ROOT_DIR/cmake/mingw-w64-x86_64.cmake"

# Prints the prefix for this recipe: a folder of the user's cache named by the recipe's hash.
windows_prefix_path() {
    if [[ -n "${TAVRIN_WINDOWS_PREFIX:-}" ]]; then
        echo "$TAVRIN_WINDOWS_PREFIX"
        return
    fi
    local recipe
    recipe="$(cat "${BASH_SOURCE[0]}" "$WINDOWS_TOOLCHAIN" | sha256sum | cut -c1-12)"
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/tavrin-video-downloader/windows-prefix-$recipe"
}

# Debian's archive serves sources only through deb-src entries; this adds one for each suite
# the machine already installs from, once.
enable_debian_sources() {
    local list=/etc/apt/sources.list.d/tavrin-debian-src.sources
    if apt-get source --print-uris "$QT_SOURCE_PACKAGE=$QT_SOURCE_VERSION" >/dev/null 2>&1; then
        return 0
    fi
    local -a sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" tee "$list" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
}

# Fetches one source package at its exact version and unpacks it with Debian's patches
# applied into $3.
unpack_debian_source() {
    local package="$1" version="$2" into="$3" downloads
    downloads="$(mktemp -d)"
    (cd "$downloads" && apt-get source --download-only "$package=$version") || return 1
    dpkg-source --no-check -x "$downloads/${package}_${version}.dsc" "$into" || return 1
    rm -rf "$downloads"
}

# qtbase for x86_64 Windows, shared release libraries optimised for size, with Debian's Qt as
# the host tools (moc, rcc, uic). Only the modules the app and its tests link are built, without
# the features they do not use; the image formats, zlib, libpng, libjpeg, FreeType, HarfBuzz and
# PCRE2 are Qt's bundled copies, TLS is Windows' own Schannel. Debian's source of Qt holds no
# copy of SQLite, so the SQLite driver links the one built from Debian's sqlite3 beforehand. The Windows platform plug-in
# links only with DirectWrite, which needs Direct2D without its 1.1 interfaces on mingw-w64's
# headers; Debian's source has no Wintab, so there are no tablet events.
build_windows_qt() {
    local source="$1" build="$2" prefix="$3"
    cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF \
        -DQT_BUILD_TESTS=OFF \
        -DFEATURE_optimize_size=ON \
        -DFEATURE_pkg_config=OFF \
        -DFEATURE_concurrent=OFF \
        -DFEATURE_dbus=OFF \
        -DINPUT_opengl=no \
        -DFEATURE_printsupport=OFF \
        -DFEATURE_sql=ON \
        -DFEATURE_sql_sqlite=ON \
        -DFEATURE_system_sqlite=ON \
        -DSQLite3_INCLUDE_DIR="$prefix/include" \
        -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a" \
        -DFEATURE_sql_odbc=OFF \
        -DFEATURE_sql_psql=OFF \
        -DFEATURE_sql_mysql=OFF \
        -DFEATURE_sql_ibase=OFF \
        -DFEATURE_sql_oci=OFF \
        -DFEATURE_sql_db2=OFF \
        -DFEATURE_xml=OFF \
        -DFEATURE_vulkan=OFF \
        -DFEATURE_androiddeployqt=OFF \
        -DFEATURE_localserver=OFF \
        -DFEATURE_networklistmanager=OFF \
        -DFEATURE_textmarkdownreader=OFF \
        -DFEATURE_textmarkdownwriter=OFF \
        -DFEATURE_tuiotouch=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_openssl=OFF \
        -DFEATURE_schannel=ON \
        -DFEATURE_icu=OFF \
        -DFEATURE_zstd=OFF \
        -DFEATURE_system_zlib=OFF \
        -DFEATURE_system_png=OFF \
        -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_directwrite=ON \
        -DFEATURE_direct2d=ON \
        -DFEATURE_direct2d1_1=OFF &&
        cmake --build "$build" &&
        cmake --install "$build"
}

# SQLite from Debian's source package: its one-file form is generated with the build machine's
# compiler and tclsh, then compiled for Windows into a static library that Qt's driver links,
# with the column metadata the driver asks for.
build_windows_sqlite() {
    local source="$1" build="$2" prefix="$3"
    mkdir -p "$build" "$prefix/include" "$prefix/lib" &&
        (cd "$build" && "$source/configure" --disable-tcl && make sqlite3.c) &&
        x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
            -c "$build/sqlite3.c" -o "$build/sqlite3.o" &&
        x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o" &&
        cp "$build/sqlite3.h" "$source/src/sqlite3ext.h" "$prefix/include/"
}

# GoogleTest from the sources Debian's googletest package installs, as static libraries.
build_windows_googletest() {
    local build="$1" prefix="$2"
    cmake -S /usr/src/googletest -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -Dgtest_disable_pthreads=OFF &&
        cmake --build "$build" &&
        cmake --install "$build"
}

# simdjson from Debian's source package, as a static library.
build_windows_simdjson() {
    local source="$1" build="$2" prefix="$3"
    cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=OFF \
        -DSIMDJSON_DEVELOPER_MODE=OFF &&
        cmake --build "$build" &&
        cmake --install "$build"
}

# nlohmann-json is headers alone: Debian's, with the CMake files that find them, whose paths are
# relative to where they lie.
install_windows_nlohmann_json() {
    local prefix="$1"
    mkdir -p "$prefix/include" "$prefix/share/cmake" &&
        cp -r /usr/include/nlohmann "$prefix/include/" &&
        cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
}

# Builds the prefix unless this recipe's is already complete; prints its path last. The work
# happens in a scratch folder beside it and the finished prefix is moved into place, so an
# interrupted build never looks complete.
ensure_windows_prefix() {
    local prefix
    prefix="$(windows_prefix_path)"
    if [[ -f "$prefix/.complete" ]]; then
        echo "$prefix"
        return 0
    fi
    if [[ -n "${TAVRIN_WINDOWS_PREFIX:-}" ]]; then
        echo "TAVRIN_WINDOWS_PREFIX=$prefix holds no complete build (no .complete file)" >&2
        return 1
    fi
    enable_debian_sources || return 1
    local work="$prefix.work"
    rm -rf "$work"
    mkdir -p "$work"
    local staging="$work/prefix" started=$SECONDS
    echo "=== Windows prefix: building SQLite, Qt, GoogleTest and simdjson into $prefix" >&2
    unpack_debian_source "$QT_SOURCE_PACKAGE" "$QT_SOURCE_VERSION" "$work/qtbase" >&2 &&
        unpack_debian_source "$SIMDJSON_SOURCE_PACKAGE" "$SIMDJSON_SOURCE_VERSION" \
            "$work/simdjson" >&2 &&
        unpack_debian_source "$SQLITE_SOURCE_PACKAGE" "$SQLITE_SOURCE_VERSION" \
            "$work/sqlite" >&2 &&
        build_windows_sqlite "$work/sqlite" "$work/build-sqlite" "$staging" >&2 &&
        build_windows_qt "$work/qtbase" "$work/build-qtbase" "$staging" >&2 &&
        build_windows_googletest "$work/build-googletest" "$staging" >&2 &&
        build_windows_simdjson "$work/simdjson" "$work/build-simdjson" "$staging" >&2 &&
        install_windows_nlohmann_json "$staging" ||
        return 1
    echo "built in $((SECONDS - started)) s" >"$staging/.complete"
    rm -rf "$prefix"
    mv "$staging" "$prefix"
    rm -rf "$work"
    echo "$prefix"
}
