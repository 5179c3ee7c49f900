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

# Configures and builds one build directory, both incrementally; extra arguments go to the
# configure step. BUILD_TARGETS, when set, names the only targets built.
build_in() {
    local dir="$1"
    shift
    local -a targets=()
    if [[ -n "${BUILD_TARGETS:-}" ]]; then
        read -ra targets <<<"$BUILD_TARGETS"
        targets=(--target "${targets[@]}")
    fi
    cmake -S "$ROOT_DIR" -B "$ROOT_DIR/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
        cmake --build "$ROOT_DIR/$dir" "${targets[@]}"
}
