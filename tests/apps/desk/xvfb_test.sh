#!/usr/bin/env bash
# The installed desk in a real X server: on the demo profile it opens Quillmend's main dialog
# from the ribbon button, starts a preview from it and draws the windows; the report viewer
# must have opened with the report the preview wrote.
# usage: xvfb_test.sh PREFIX
set -euo pipefail
prefix=$1
. "$(dirname "$0")/xvfb-session.sh"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
# The machine values the install step wrote name the configured prefix; this one is another.
sed "s|^\"InstallPath\"=.*|\"InstallPath\"=\"$prefix/share/quillmend\"|" \
    "$prefix/etc/Orvel-Tools/machine.reg" >"$work/machine.reg"
export QUILLMEND_MACHINE_CONFIG=$work/machine.reg

"$prefix/bin/quillmend" demo --profile "$work/profile" >/dev/null
# A preview of the folder shown, so that it needs no selection; the report is kept after the
# desk has ended, so that it can be read here.
"$prefix/bin/quillmend" settings set 'Orvel-Tools\Quillmend' Processing Selection Folder
"$prefix/bin/quillmend" settings set 'Orvel-Tools\Quillmend' Options CheckBoxDeletePreviewFiles False

"$prefix/bin/quillmend-desk" --profile "$work/profile" --screenshot "$work/desk.png" --preview \
    >"$work/drawn"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
[ "$(head -c 8 "$work/desk.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "the screenshot is no PNG picture"
mapfile -t reports < <(find "$XDG_DATA_HOME/Orvel-Tools/Quillmend" -name 'Quillmend(*).txt')
if [ "${#reports[@]}" -ne 1 ]; then
    fail "the preview wrote ${#reports[@]} reports, not one"
else
    report=${reports[0]}
    grep -qx "$(basename "$report") - Quillmend" "$work/drawn" ||
        fail "no report viewer with $(basename "$report") was open; drawn: $(tr '\n' '|' <"$work/drawn")"
    grep -q 'Quillmend ' "$report" || fail "the report has no heading"
fi
grep -qx 'Contacts - Quillmend Desk' "$work/drawn" || fail "the main window was not drawn"

[ "$failures" -eq 0 ] || exit 1
echo "the installed desk ran on display $DISPLAY; the picture shows $(wc -l <"$work/drawn") windows"
