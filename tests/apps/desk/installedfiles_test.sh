#!/usr/bin/env bash
# The files that `cmake --install` put below PREFIX make a desktop program a distribution can
# ship: a valid launcher and AppStream description, the icon in the theme's sizes, the man
# pages, the licence.
# usage: installedfiles_test.sh PREFIX
set -euo pipefail
prefix=$1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

desktop=$prefix/share/applications/org.quillmend.Desk.desktop
metainfo=$prefix/share/metainfo/org.quillmend.Desk.metainfo.xml
for file in "$desktop" "$metainfo" "$prefix/bin/quillmend" "$prefix/bin/quillmend-desk" \
    "$prefix/share/doc/quillmend/LICENSE" "$prefix/share/icons/hicolor/scalable/apps/quillmend.svg"; do
    [ -s "$file" ] || fail "$file is missing or empty"
done
for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/quillmend.png
    # The width and height of a PNG are the big-endian words at bytes 16 and 20.
    dimensions=$(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null | tr -s ' ' | sed 's/^ //') ||
        dimensions=""
    expected="0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))"
    [ "$dimensions" = "$expected" ] || fail "$icon is not a ${size}x${size} picture ($dimensions)"
done

# The command line loads what talks to CardDAV servers from its library folder.
module=$(find "$prefix" -path '*/quillmend/quillmend_carddav.so' -print -quit)
[ -n "$module" ] || fail "the command line's CardDAV module quillmend_carddav.so is not installed"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
grep -q '^Exec=quillmend-desk' "$desktop" || fail "the launcher does not start quillmend-desk"
grep -q '^Icon=quillmend$' "$desktop" || fail "the launcher does not name the theme icon"

for page in quillmend quillmend-desk; do
    man=$prefix/share/man/man1/$page.1
    if [ ! -s "$man" ]; then
        fail "$man is missing"
        continue
    fi
    grep -q "^$page \\\\- " "$man" || fail "$man has no NAME line for $page"
    if command -v groff >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$man" 2>&1)
        [ -z "$warnings" ] || fail "groff warns about $man: $warnings"
    fi
done
# roff writes the dashes of options as \-\-.
grep -qF -- '\-\-screenshot' "$prefix/share/man/man1/quillmend-desk.1" ||
    fail "the desk's man page does not describe --screenshot"

[ "$failures" -eq 0 ] || exit 1
echo "the installed files below $prefix are complete and valid"
