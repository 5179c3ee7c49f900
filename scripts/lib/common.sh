# shellcheck shell=bash
# Sourced by the scripts in scripts/: installs what the project needs and builds it.

ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
PACKAGES_FILE="$ROOT_DIR/scripts/lib/packages.txt"

# Prints the packages of a list (packages.txt unless another is given) that dpkg does not
# report as installed.
missing_packages() {
    local list="${1:-$PACKAGES_FILE}" package
    sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$list" | while read -r package; do
        if [[ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null)" != ii* ]]; then
            echo "$package"
        fi
    done
}

# The package index is refreshed only when something is missing, so a set-up machine
# installs nothing and needs no network. An argument names another list than packages.txt.
install_packages() {
    local -a missing
    mapfile -t missing < <(missing_packages "$@")
    # The build fetches Deno with npm. Debian's npm comes only where no npm is: it conflicts
    # with the Node.js packages that bring their own.
    if (($# == 0)) && ! command -v npm >/dev/null; then
        missing+=(npm)
    fi
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    local -a sudo=()
    if ((EUID != 0)); then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # The lock timeout waits out an apt run that started with the machine.
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}" </dev/null
}

# The user's cache folder for what the builds and checks keep between runs.
CACHE_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/tavrin-video-downloader"

# Every build compiles through ccache, whose cache lives in CACHE_DIR/ccache, at most
# TAVRIN_CCACHE_SIZE. Paths under the source tree are hashed relative to it, and the build
# folder not at all, so that a clone in another folder finds what this one compiled.
export CCACHE_DIR="${CCACHE_DIR:-$CACHE_DIR/ccache}"
export CCACHE_MAXSIZE="${TAVRIN_CCACHE_SIZE:-8G}"
export CCACHE_BASEDIR="$ROOT_DIR"
export CCACHE_NOHASHDIR=1
# The precompiled headers: their own definitions and time macros do not change what a file
# compiles to; a header's time alone (a fresh clone) is no change either.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
COMPILER_CACHE=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# Configures and builds one build directory, both incrementally; extra arguments go to the
# configure step. BUILD_TARGETS, when set, names the only targets built. Line tables (-g1) are
# all the debug information that stack traces and sanitizer reports need, and full debug
# information takes a third of the compile time.
build_in() {
    local dir="$1"
    shift
    local -a targets=()
    if [[ -n "${BUILD_TARGETS:-}" ]]; then
        read -ra targets <<<"$BUILD_TARGETS"
        targets=(--target "${targets[@]}")
    fi
    cmake -S "$ROOT_DIR" -B "$ROOT_DIR/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${COMPILER_CACHE[@]}" "$@" &&
        cmake --build "$ROOT_DIR/$dir" "${targets[@]}"
}
