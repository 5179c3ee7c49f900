# shellcheck shell=bash
# Sourced by scripts/test: the check of the Debian package and the archive that build/ makes.

# Every descendant of process $1, by process id, deepest last.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}

# Ends process $1 and everything it started, and waits until all of them are gone (10 s at
# most). Prints the command lines of those that outlived the process itself.
end_process_tree() {
    local -a tree
    mapfile -t tree < <(descendants "$1")
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    local pid deadline=$((SECONDS + 10))
    local -a alive=()
    while :; do
        alive=()
        for pid in "${tree[@]}"; do
            if [[ -e /proc/$pid && "$(ps -o stat= -p "$pid")" != Z* ]]; then
                alive+=("$pid")
            fi
        done
        if ((${#alive[@]} == 0 || SECONDS >= deadline)); then
            break
        fi
        sleep 0.2
    done
    for pid in "${alive[@]}"; do
        tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-200 || true
        kill -KILL "$pid" 2>/dev/null || true
    done
}

# Whether $1 is Deno of release $2, as the build pins it: an executable file, no link, that
# answers --version with its name and that release. Otherwise REPLY says why.
check_deno_file() {
    REPLY=""
    local answer
    if [[ -L "$1" || ! -f "$1" || ! -x "$1" ]]; then
        REPLY="not an executable file"
    elif ! answer="$("$1" --version 2>&1 | head -n1)"; then
        REPLY="--version fails"
    elif [[ "$answer" != "deno $2 "* ]]; then
        REPLY="--version answers \"$answer\", not deno $2"
    fi
    [[ -z "$REPLY" ]]
}

# Whether $1 is the single-file engine: an executable file, no link, whose Python zip
# application answers --version. Otherwise REPLY says why.
check_engine_file() {
    REPLY=""
    if [[ -L "$1" || ! -f "$1" || ! -x "$1" ]]; then
        REPLY="not an executable file"
    elif [[ "$(head -n1 "$1")" != '#!/usr/bin/env python3' ]]; then
        REPLY="no #!/usr/bin/env python3 line"
    elif ! "$1" --version >/dev/null 2>&1; then
        REPLY="--version fails"
    fi
    [[ -z "$REPLY" ]]
}

# Packs build/ with CPack and checks what a user would install: the Debian package's
# dependencies, links, menu entry and icons, what lintian finds, its AppStream metainfo, and
# the archive's layout, Deno in both. Then the package is
# unpacked into a scratch root and its executable started there once, offscreen: still running
# a few seconds later, it is ended by its own process id. Last, two ordinary users created for
# the test run it under Xvfb (tests/desktop/installed_package_test.py).
check_package() {
    echo "=== package"
    local build="$ROOT_DIR/build"
    rm -f "$build"/tavrin-video-downloader_*.deb "$build"/tavrin-video-downloader-*.tar.gz
    if ! (cd "$build" && cpack); then
        fail "package: FAILED (cpack)"
        return
    fi
    local deb archive
    deb="$(find "$build" -maxdepth 1 -name 'tavrin-video-downloader_*.deb' | head -n1)"
    archive="$(find "$build" -maxdepth 1 -name 'tavrin-video-downloader-*.tar.gz' | head -n1)"
    local -a problems=()
    # The Deno release the build pins.
    local deno_version
    deno_version="$(sed -n 's/^set(TAVRIN_DENO_VERSION \(.*\))$/\1/p' "$ROOT_DIR/cmake/deno.cmake")"
    if [[ -z "$deb" || -z "$archive" ]]; then
        fail "package: FAILED (cpack made no .deb or no .tar.gz)"
        return
    fi

    dpkg-deb -I "$deb" || problems+=("dpkg-deb -I cannot read the package")
    local depends dependency
    depends="$(dpkg-deb -f "$deb" Depends)" || depends=""
    # The engine's interpreter, the muxer and the SQLite driver by name; Qt's libraries through
    # dpkg-shlibdeps.
    # The engine ships inside, so Debian's packaged one is no dependency.
    for dependency in python3 ffmpeg libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 \
        libqt6sql6-sqlite; do
        [[ ", $depends," =~ ,\ ${dependency}[\ ,] ]] || problems+=("Depends lacks $dependency")
    done
    [[ ! ", $depends," =~ ,\ yt-dlp[\ ,] ]] || problems+=("Depends names Debian's yt-dlp")

    local root
    root="$(mktemp -d)"
    dpkg -x "$deb" "$root" || problems+=("dpkg -x cannot unpack the package")
    local app_dir="$root/opt/tavrin-video-downloader" tool
    for tool in ffmpeg ffprobe; do
        [[ "$(readlink "$app_dir/tools/$tool")" == "/usr/bin/$tool" ]] ||
            problems+=("tools/$tool does not link to /usr/bin/$tool")
    done
    check_engine_file "$app_dir/tools/yt-dlp" || problems+=("the package's tools/yt-dlp: $REPLY")
    # Deno lies beside tools/, which links to it, so that each user's tools/ follows it.
    [[ "$(readlink "$app_dir/tools/deno")" == /opt/tavrin-video-downloader/deno/deno ]] ||
        problems+=("tools/deno does not link to /opt/tavrin-video-downloader/deno/deno")
    check_deno_file "$app_dir/deno/deno" "$deno_version" ||
        problems+=("the package's deno/deno: $REPLY")
    [[ -f "$app_dir/licenses/Deno.txt" ]] || problems+=("licenses/Deno.txt is missing")
    [[ "$(readlink "$root/usr/bin/tavrin-video-downloader")" == \
        /opt/tavrin-video-downloader/tavrin-video-downloader ]] ||
        problems+=("/usr/bin/tavrin-video-downloader does not link to the executable")
    [[ -f "$app_dir/assets/tavrin.ico" ]] || problems+=("assets/tavrin.ico is missing")
    compgen -G "$app_dir/licenses/*.txt" >/dev/null || problems+=("licenses/ is empty")

    local desktop="$root/usr/share/applications/tavrin-video-downloader.desktop" validation
    # Hints pass; errors and warnings do not.
    if ! validation="$(desktop-file-validate "$desktop" 2>&1)" ||
        grep -qE '(error|warning):' <<<"$validation"; then
        problems+=("desktop-file-validate: $validation")
    fi
    [[ -z "$validation" ]] || echo "$validation"
    local exec icon
    exec="$(sed -n 's/^Exec=//p' "$desktop")" || exec=""
    icon="$(sed -n 's/^Icon=//p' "$desktop")" || icon=""
    [[ -n "$exec" && -f "$root$exec" && -x "$root$exec" ]] ||
        problems+=("the menu entry's Exec=$exec is not the executable")
    # Each size's PNG must be that size; 48x48 is the theme's fallback and must be there.
    local png size
    [[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ]] ||
        problems+=("no 48x48 icon named $icon")
    for png in "$root"/usr/share/icons/hicolor/*/apps/"$icon".png; do
        size="$(basename "$(dirname "$(dirname "$png")")")"
        [[ "$(identify -format '%wx%h' "$png" 2>/dev/null)" == "$size" ]] ||
            problems+=("${png#"$root"} is not $size")
    done

    # Debian's checks, as a packager runs them: lintian's errors and warnings. The one tag
    # allowed says that the app lives in /opt, as a vendor's package does.
    local lintian_output other_tags
    if lintian_output="$(lintian --fail-on none "$deb" 2>&1)"; then
        other_tags="$(grep -E '^[A-Z]: ' <<<"$lintian_output" |
            grep -vE '^[A-Z]: [^ ]+( [a-z]+)?: dir-or-file-in-opt( |$)')" || other_tags=""
        [[ -z "$other_tags" ]] || problems+=("lintian: $other_tags")
    else
        problems+=("lintian cannot check the package: $lintian_output")
    fi

    # Software centres list the app from its AppStream metainfo, which names the menu entry.
    local -a metainfo
    mapfile -t metainfo < <(find "$root/usr/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
    if ((${#metainfo[@]} != 1)); then
        problems+=("the package holds ${#metainfo[@]} AppStream metainfo files, not one")
    else
        appstreamcli validate --no-net --strict --explain "${metainfo[0]}" ||
            problems+=("appstreamcli validate: ${metainfo[0]#"$root"} is not valid (above)")
        # The whole tree: the metainfo's menu entry must be in the package.
        appstreamcli validate-tree --no-net --strict --explain "$root" ||
            problems+=("appstreamcli validate-tree: the package's AppStream data is not valid")
    fi

    # Only the package makes the installed layout: the archive stays portable.
    grep -qE ' \./opt/tavrin-video-downloader/installed_layout$' <<<"$(dpkg -c "$deb")" ||
        problems+=("the package lacks the installed layout's marker")

    # The package keeps each user's files in that user's folders: a scratch home here, whose
    # fresh stamp, with no release check, keeps the start off the network.
    local home
    home="$(mktemp -d)"
    mkdir -p "$home/.config/tavrin-video-downloader"
    touch "$home/.config/tavrin-video-downloader/engine_update_check.txt"
    printf '{"auto_check_updates": false}\n' >"$app_dir/app_config.json" || true
    local log="$build/package-start.log" pid state code=0 leftover
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
        "$app_dir/tavrin-video-downloader" >"$log" 2>&1 &
    pid=$!
    sleep 5
    state="$(ps -o stat= -p "$pid" || true)"
    if [[ -n "$state" && "$state" != Z* ]]; then
        # What the app started, such as the engine's compiled copy still being made, ends with
        # it; the scratch home is removed only once nothing runs there any more.
        leftover="$(end_process_tree "$pid")"
        [[ -z "$leftover" ]] || problems+=("processes outlived the app: $leftover")
    else
        wait "$pid" || code=$?
        problems+=("the installed executable ended within 5 s, exit $code: $(tail -n5 "$log")")
    fi
    [[ -x "$home/.local/share/tavrin-video-downloader/tools/ffmpeg" ]] ||
        problems+=("the installed executable gave the user no tools folder of their own")
    # The package lies unpacked here, not in /opt: the user's link leads where it will be.
    [[ "$(readlink "$home/.local/share/tavrin-video-downloader/tools/deno")" == \
        /opt/tavrin-video-downloader/deno/deno ]] ||
        problems+=("the user's tools/deno does not link to the package's Deno")
    rm -rf "$home" || problems+=("the scratch home $home could not be removed")

    # Two ordinary users created for the test use the unpacked package under Xvfb.
    local -a sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" /usr/bin/python3 -B "$ROOT_DIR/tests/desktop/installed_package_test.py" \
        --root "$root" --title "Tavrin Video Downloader v$(dpkg-deb -f "$deb" Version)" \
        --output-dir "$build/screenshots" ||
        problems+=("the installed package does not keep ordinary users' settings (output above)")
    "${sudo[@]}" rm -rf "$root" || problems+=("the unpacked package in $root could not be removed")

    local top listing entry
    top="$(basename "$archive" .tar.gz)"
    listing="$(tar -tzf "$archive")" || listing=""
    for entry in tavrin-video-downloader assets/tavrin.ico tools/yt-dlp tools/ffmpeg \
        tools/ffprobe tools/deno licenses/Deno.txt; do
        grep -qxF "$top/$entry" <<<"$listing" || problems+=("the archive lacks $top/$entry")
    done
    if grep -qxF "$top/installed_layout" <<<"$listing"; then
        problems+=("the archive holds the installed layout's marker")
    fi
    local unpacked
    unpacked="$(mktemp -d)"
    if ! tar -xzf "$archive" -C "$unpacked" "$top/tools/yt-dlp" "$top/tools/deno"; then
        problems+=("tar cannot unpack the archive's tools/yt-dlp and tools/deno")
    else
        check_engine_file "$unpacked/$top/tools/yt-dlp" ||
            problems+=("the archive's tools/yt-dlp: $REPLY")
        check_deno_file "$unpacked/$top/tools/deno" "$deno_version" ||
            problems+=("the archive's tools/deno: $REPLY")
    fi
    rm -rf "$unpacked" || true

    if ((${#problems[@]} == 0)); then
        report "package: $(basename "$deb") ($(du -m "$deb" | cut -f1) MB) and" \
            "$(basename "$archive") ($(du -m "$archive" | cut -f1) MB) ok, started offscreen"
    else
        printf 'package: %s\n' "${problems[@]}" >&2
        fail "package: FAILED (${#problems[@]} problems above)"
    fi
}

