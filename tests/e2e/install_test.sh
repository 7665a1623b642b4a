#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and checks what a desktop
# needs there: the program, its help document, a valid desktop entry and the icon in every size.
#
# Usage: tests/e2e/install_test.sh BUILD-DIR
# Prints one line per check and 'N passed, N failed'; exits non-zero on any failure.
set -uo pipefail

build=${1:?usage: install_test.sh BUILD-DIR}
prefix=$(mktemp -d /tmp/brisk-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT

passed=0
failed=0
check() {  # NAME DETAIL-ON-FAILURE COMMAND...
    local name=$1 detail=$2
    shift 2
    if "$@"; then
        echo "ok   install: $name"
        passed=$((passed + 1))
    else
        echo "FAIL install: $name ($detail)"
        failed=$((failed + 1))
    fi
}

# Silent unless it fails: its output then goes with the failure.
install_log=$(cmake --install "$build" --prefix "$prefix" 2>&1)
check "cmake --install into a fresh prefix succeeds" "$install_log" test $? -eq 0

check "bin/brisk is an executable" "missing or not executable" test -x "$prefix/bin/brisk"
check "the help document is in share/brisk/help" "no share/brisk/help/index.html" \
    test -s "$prefix/share/brisk/help/index.html"

desktop=$prefix/share/applications/brisk.desktop
check "share/applications/brisk.desktop is there" "missing" test -f "$desktop"
validation=$(desktop-file-validate "$desktop" 2>&1)
check "the desktop entry passes desktop-file-validate" "${validation:-validator missing}" \
    test $? -eq 0 -a -z "$validation"
entry() { sed -n "s/^$1=//p" "$desktop"; }
for pair in "Name=Brisk" "Exec=brisk" "Icon=brisk" "Categories=Game;ArcadeGame;" "Type=Application"; do
    key=${pair%%=*}
    check "the desktop entry says $pair" "it says $key=$(entry "$key")" test "$(entry "$key")" = "${pair#*=}"
done

# Decoding each picture (not only its header) shows its real size; the corner is transparent
# and the puck's middle black in every size, as in the 32 x 32 picture.
for size in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/brisk.png
    seen=$(convert "$icon" -format '%w %h %[fx:p{0,0}.a] %[fx:round(255*p{0.75*w,0.75*h}.r)]' info: 2>&1)
    check "the ${size}x${size} icon decodes to ${size} x ${size}, clear corner, black puck" \
        "saw: $seen" test "$seen" = "$size $size 0 0"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
