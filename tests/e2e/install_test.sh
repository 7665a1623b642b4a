#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and checks what a desktop
# and a distribution need there: the program, its help, a valid desktop entry, AppStream
# metainfo and manual page, and the icon in every size. Then builds the Debian package with
# cpack, lints it, installs it with apt-get, runs the installed program and removes it again.
#
# Usage: tests/e2e/install_test.sh BUILD-DIR
# Prints one line per check and 'N passed, N failed'; exits non-zero on any failure. The package
# steps need root (or sudo without a password) and a machine where no brisk package is installed.
set -uo pipefail

build=$(realpath "${1:?usage: install_test.sh BUILD-DIR}")
prefix=$(mktemp -d /tmp/brisk-install-XXXXXX)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo -n"
# apt-get waits for another package manager to finish rather than failing at once.
apt_get() {
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"
}
# A run ended between installing the package and removing it takes it away too, so the next run
# does not find it there.
installed=0
cleanup() {
    if [ "$installed" -eq 1 ]; then
        apt_get remove -y -qq brisk >/dev/null 2>&1
    fi
    rm -rf "$prefix"
}
trap cleanup EXIT

# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
scenario=install
# says TEXT: a tool's output shown as it is, so the log keeps what the linters said.
says() {
    printf '%s\n' "${1:-(nothing)}" | sed 's/^/     | /'
}

# Silent unless it fails: its output then goes with the failure.
install_log=$(cmake --install "$build" --prefix "$prefix/root" 2>&1)
check "cmake --install into a fresh prefix succeeds" "$install_log" test $? -eq 0
root=$prefix/root

check "games/brisk is an executable" "missing or not executable" test -x "$root/games/brisk"
check "the sound module is in lib/games/brisk" "no lib/games/brisk/brisk-sound.so" \
    test -s "$root/lib/games/brisk/brisk-sound.so"
check "the help document is in share/brisk/help" "no share/brisk/help/index.html" \
    test -s "$root/share/brisk/help/index.html"

# The one desktop id: the desktop entry's name, and with it the icon's and the metainfo's.
entries=("$root"/share/applications/*.desktop)
check "one desktop entry in share/applications" "found: ${entries[*]}" \
    test ${#entries[@]} -eq 1 -a -f "${entries[0]}"
desktop=${entries[0]}
id=$(basename "$desktop" .desktop)
check "the desktop id '$id' is a reverse-DNS name" "not of the form tld.domain.Name" \
    eval '[[ "$id" =~ ^[a-z]+\.[a-z0-9_]+(\.[A-Za-z0-9_]+)+$ ]]'
validation=$(desktop-file-validate "$desktop" 2>&1)
status=$?
echo "     desktop-file-validate $(basename "$desktop"):"
says "$validation"
check "the desktop entry passes desktop-file-validate" "exit $status" \
    test $status -eq 0 -a -z "$validation"
entry() { sed -n "s/^$1=//p" "$desktop"; }
for pair in "Name=Brisk" "Exec=brisk" "Icon=$id" "Categories=Game;ArcadeGame;" "Type=Application" \
    "StartupWMClass=brisk"; do
    key=${pair%%=*}
    check "the desktop entry says $pair" "it says $key=$(entry "$key")" test "$(entry "$key")" = "${pair#*=}"
done

# AppStream: the component, its screenshot, and the tree as a software centre reads it.
metainfo=$root/share/metainfo/$id.metainfo.xml
check "share/metainfo/$id.metainfo.xml is there" "missing" test -f "$metainfo"
validation=$(appstreamcli validate --no-net "$metainfo" 2>&1)
status=$?
echo "     appstreamcli validate --no-net $(basename "$metainfo"):"
says "$validation"
check "appstreamcli validate: no error, no warning" "exit $status" \
    eval '[ $status -eq 0 ] && ! grep -q "^[EW]:" <<<"$validation"'
tree=$(appstreamcli validate-tree --no-net "$root" 2>&1)
status=$?
check "appstreamcli validate-tree finds the component with its desktop entry and icon" "$tree" \
    eval '[ $status -eq 0 ] && ! grep -q "^[EW]:" <<<"$tree"'
for field in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "<binary>brisk</binary>" "<content_rating type=\"oars-1.1\""; do
    check "the metainfo holds $field" "not found" grep -qF "$field" "$metainfo"
done
shot=$root/share/brisk/screenshots/table.png
read -r width height <<<"$(sed -n 's/.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)".*/\1 \2/p' "$metainfo")"
seen=$(convert "$shot" -format '%w %h' info: 2>&1)
check "the screenshot is installed at the ${width:-?} x ${height:-?} the metainfo states" \
    "saw: $seen" test -n "${width:-}" -a "$seen" = "${width:-} ${height:-}"

# The manual page, compressed as Debian wants it, lints clean with both formatters.
man=$root/share/man/man6/brisk.6.gz
check "share/man/man6/brisk.6.gz is there" "missing" test -s "$man"
lint=$(zcat "$man" | mandoc -T lint 2>&1)
status=$?
echo "     mandoc -T lint brisk.6:"
says "$lint"
check "mandoc -T lint finds nothing in the manual page" "exit $status" test $status -eq 0 -a -z "$lint"
lint=$(zcat "$man" | groff -ww -z -man 2>&1)
check "groff -ww finds nothing in the manual page" "$lint" test $? -eq 0 -a -z "$lint"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS"; do
    check "the manual page has $section" "no .SH $section" eval 'zcat "$man" | grep -qx ".SH \"\?$section\"\?"'
done

# Decoding each picture (not only its header) shows its real size; the corner is transparent
# and the puck's middle the default scheme's purple in every size.
for size in 16 24 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
    middle='p{0.75*w,0.75*h}'
    seen=$(convert "$icon" -format "%w %h %[fx:p{0,0}.a] %[fx:round(255*$middle.r)]"\
" %[fx:round(255*$middle.g)] %[fx:round(255*$middle.b)]" info: 2>&1)
    check "the ${size}x${size} icon decodes to ${size} x ${size}, clear corner, purple puck" \
        "saw: $seen" test "$seen" = "$size $size 0 128 0 128"
done
svg=$root/share/icons/hicolor/scalable/apps/$id.svg
seen=$(python3 -c 'import sys, xml.etree.ElementTree as E
r = E.parse(sys.argv[1]).getroot()
print(r.tag.split("}")[-1], r.get("viewBox"), len(list(r)) > 0)' "$svg" 2>&1)
check "the scalable icon is an SVG drawing on a 256-unit square" "saw: $seen" \
    test "$seen" = "svg 0 0 256 256 True"

# --- The Debian package ---
debs=$prefix/debs
cpack_log=$(cd "$build" && cpack -G DEB -B "$debs" 2>&1)
deb=$(find "$debs" -maxdepth 1 -name 'brisk_*.deb' | head -1)
check "cpack -G DEB makes a package" "$cpack_log" test -n "$deb"
if [ -z "$deb" ]; then
    summary
    exit 1
fi
field() { dpkg-deb -f "$deb" "$1"; }
check "the package is in section games" "Section: $(field Section)" test "$(field Section)" = games
check "its Depends were worked out from the binary (libc6, libqt6widgets6, libqt6multimedia6)" \
    "Depends: $(field Depends)" \
    eval '[[ "$(field Depends)" == *libc6* && "$(field Depends)" == *libqt6widgets6* &&
             "$(field Depends)" == *libqt6multimedia6* ]]'
lintian_out=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges')
echo "     lintian $(basename "$deb"):"
says "$lintian_out"
check "lintian reports no error and no warning" "see above" eval '! grep -q "^[EW]:" <<<"$lintian_out"'

# Installed for real, as a user would: apt-get works out and fetches the dependencies.
if dpkg-query -W -f='${Status}' brisk 2>/dev/null | grep -q "install ok installed"; then
    check "no brisk package was installed before the test" "one is: the test leaves it alone" false
elif ! $sudo true 2>/dev/null; then
    check "root or password-less sudo to install the package" "neither is there" false
else
    installed=1
    apt_log=$(apt_get install -y -qq "$deb" 2>&1)
    check "apt-get install ./$(basename "$deb") succeeds" "$apt_log" test $? -eq 0
    version=$(env -u DISPLAY /usr/games/brisk --version 2>&1)
    check "/usr/games/brisk --version runs from the package" "said: $version" \
        test "$version" = "brisk $(field Version)"
    check "the package's manual page is where man finds it" "missing" \
        test -s /usr/share/man/man6/brisk.6.gz
    remove_log=$(apt_get remove -y -qq brisk 2>&1)
    status=$?
    installed=0
    check "apt-get remove brisk takes it away again" "$remove_log" \
        eval '[ $status -eq 0 ] && [ ! -e /usr/games/brisk ] &&
              ! dpkg-query -W -f="\${Status}" brisk 2>/dev/null | grep -q "install ok"'
fi

summary
