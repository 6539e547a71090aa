#!/bin/bash
# Builds the Debian package with CPack and checks it: its control fields and
# contents (the same files as an install at /usr, owned by root, with the
# usual modes); the program unpacked from it starts and reads its presets
# folder. As root it is then installed with apt-get, "quorvid" from PATH
# shows its window and reads /usr/share/Quorvid/commandlines.txt, and
# apt-get remove leaves neither files nor a package record behind.
# Usage: check-package.sh BUILD_DIR SOURCE_DIR  (on a display: gui-session.sh)
set -euo pipefail
build=$1
source=$2
. "$source/tests/install/lib.sh"

work=$(mktemp -d)
installed_by_us=""
cleanup() {
  rm -f /usr/share/Quorvid/commandlines.txt 2>/dev/null || true
  if [ -n "$installed_by_us" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quorvid >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home"

HOME="$work/home" cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb="$work/pkg/quorvid_2.0_${arch}.deb"
[ -f "$deb" ] || { ls "$work/pkg" >&2; fail "no quorvid_2.0_${arch}.deb made"; }
[ -z "$(ls -A "$work/home")" ] || fail "cpack wrote into the user's home"

# --- control fields
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorvid ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 2.0 ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
# Package names of a relation field, one a line, without versions.
names() { field "$1" | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d'; }
names Depends >"$work/depends"
for needed in libwxgtk3.2-1 ffmpeg; do
  grep -qx "$needed" "$work/depends" || fail "Depends lacks $needed: $(field Depends)"
done
names Suggests | grep -qx ffmpeg-doc || fail "Suggests lacks ffmpeg-doc"
# Every dependency is a real package: the ones this machine runs Quorvid with.
while read -r name; do
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" \
    || fail "Depends names $name, which is not installed here although Quorvid runs"
done <"$work/depends"

# --- lintian: no errors. The warnings it may still give are listed in
# README.md ("Installing") with the reason each stays.
[ "$(field Maintainer)" = "$(field Maintainer | sed -n '/^[^<>]* <[^<> ]*@[^<> ]*>$/p')" ] \
  || fail "Maintainer '$(field Maintainer)' is not 'Name <email>'"
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
sed 's/^/lintian: /' "$work/lintian.log"
field Recommends | grep -q 'wx3.2-i18n' || fail "Recommends lacks wx3.2-i18n (wx's own translations)"

# --- contents: path, mode and owner of each entry
dpkg-deb -c "$deb" | awk '{ path = $6; for (i = 7; i <= NF; i++) path = path " " $i;
                            sub(/^\./, "", path); sub(/\/$/, "", path);
                            print $1 "\t" $2 "\t" path }' >"$work/contents"
awk -F'\t' '$1 !~ /^d/ { print $3 }' "$work/contents" | LC_ALL=C sort >"$work/files"
expected_files "$source" /usr >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's files differ from an install at /usr"
while IFS=$'\t' read -r mode owner path; do
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
  case "$path" in
    /usr/bin/quorvid | /usr/libexec/quorvid/quorvid-reader) want=-rwxr-xr-x ;;
    *) if [ "${mode#d}" != "$mode" ]; then want=drwxr-xr-x; else want=-rw-r--r--; fi ;;
  esac
  [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
done <"$work/contents"

# --- the unpacked program
dpkg-deb -x "$deb" "$work/tree"
check_icons "$source" "$work/tree" /usr
printf '%s\n' '-c:v libx264 -crf 23' >"$work/tree/usr/share/Quorvid/commandlines.txt"
run_installed_program "$work/tree/usr/bin/quorvid" "$work/tree/usr/bin/quorvid" \
  "$work/tree/usr/share/Quorvid/commandlines.txt" "$work"

if [ "$(id -u)" -ne 0 ]; then
  echo "debian package: built, inspected and unpacked; installing it needs root, not done"
  exit 0
fi

# --- install, run, remove
if dpkg-query -W -f='${Status}' quorvid 2>/dev/null | grep -qv "not-installed"; then
  fail "a quorvid package is already on this machine; purge it before running this test"
fi
# Which of the package's paths exist already (shared folders such as /usr/bin).
awk -F'\t' '{ print $3 }' "$work/contents" | sed '/^$/d' | while read -r path; do
  if [ -e "$path" ]; then echo "$path"; fi
done | LC_ALL=C sort >"$work/before"

installed_by_us=yes
(cd "$work/pkg" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
   "./quorvid_2.0_${arch}.deb") >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log" >&2; fail "apt-get install of the package failed"; }
dpkg-query -W -f='${Status} ${Version}' quorvid | grep -qx "install ok installed 2.0" \
  || fail "after apt-get install: $(dpkg-query -W -f='${Status} ${Version}' quorvid)"
[ "$(command -v quorvid)" = /usr/bin/quorvid ] || fail "quorvid on PATH is '$(command -v quorvid)'"
while read -r path; do
  [ -f "$path" ] || fail "$path was not installed"
done <"$work/expected"

printf '%s\n' '-c:v libx264 -crf 23' >/usr/share/Quorvid/commandlines.txt
run_installed_program quorvid /usr/bin/quorvid /usr/share/Quorvid/commandlines.txt "$work"
rm -f /usr/share/Quorvid/commandlines.txt

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quorvid >>"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log" >&2; fail "apt-get remove quorvid failed"; }
installed_by_us=""
status=$(dpkg-query -W -f='${Status}' quorvid 2>/dev/null || true)
case "$status" in
  ""|*not-installed) ;;
  *) fail "after apt-get remove the package is still recorded: $status" ;;
esac
awk -F'\t' '{ print $3 }' "$work/contents" | sed '/^$/d' | while read -r path; do
  if [ -e "$path" ]; then echo "$path"; fi
done | LC_ALL=C sort >"$work/after"
diff -u "$work/before" "$work/after" || fail "apt-get remove left files or folders behind"
echo "debian package: OK"
