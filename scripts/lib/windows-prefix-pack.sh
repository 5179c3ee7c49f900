# shellcheck shell=bash
# Sourced after windows-prefix.sh: a prefix packed by another machine with the same recipe
# saves building it. Kept out of windows-prefix.sh, whose text is part of the recipe's hash,
# so that a pack stays valid for as long as the recipe does.
#
# A pack is `windows-prefix-<recipe hash>.tar.xz` with that folder at its top, as
#   tar -C ~/.cache/tavrin-video-downloader -cJf windows-prefix-<hash>.tar.xz windows-prefix-<hash>
# makes it, in ../shared/cache/ beside the source tree (TAVRIN_WINDOWS_PREFIX_PACKS names another
# folder).

WINDOWS_PREFIX_PACKS="${TAVRIN_WINDOWS_PREFIX_PACKS:-$ROOT_DIR/../shared/cache}"

# Unpacks this recipe's pack into place when the cache has no complete prefix of it. The pack
# is unpacked beside the prefix and moved into place only when it holds the `.complete` marker,
# so an interrupted or damaged unpacking never looks complete; on failure the prefix is built.
restore_windows_prefix() {
    local prefix
    prefix="$(windows_prefix_path)"
    if [[ -n "${TAVRIN_WINDOWS_PREFIX:-}" || -f "$prefix/.complete" ]]; then
        return 0
    fi
    local name pack
    name="$(basename "$prefix")"
    pack="$WINDOWS_PREFIX_PACKS/$name.tar.xz"
    if [[ ! -f "$pack" ]]; then
        return 0
    fi
    local work="$prefix.unpack" started=$SECONDS
    rm -rf "$work"
    mkdir -p "$work"
    if tar -C "$work" -xJf "$pack" "$name" && [[ -f "$work/$name/.complete" ]]; then
        rm -rf "$prefix"
        mv "$work/$name" "$prefix"
        echo "=== Windows prefix: unpacked $pack in $((SECONDS - started)) s" >&2
    else
        echo "=== Windows prefix: $pack holds no complete prefix; building it instead" >&2
    fi
    rm -rf "$work"
}
