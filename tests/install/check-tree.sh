#!/bin/bash
# cmake --install with DESTDIR, at the usual prefix and at one whose path
# holds a blank and an earlier "bin": the tree holds exactly the program,
# its desktop entry, its icons and the presets folder; nothing lands in the
# user's home; and the installed program, started from the tree, shows its
# window and reads the presets file put into the tree's presets folder.
# Usage: check-tree.sh BUILD_DIR SOURCE_DIR  (on a display: gui-session.sh)
set -euo pipefail
build=$1
source=$2
. "$source/tests/install/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for prefix in /usr "/opt/bin/quorvid test"; do
  echo "== prefix $prefix"
  rm -rf "$work/stage" "$work/home"
  mkdir -p "$work/home"
  HOME="$work/home" DESTDIR="$work/stage" cmake --install "$build" --prefix "$prefix" \
    >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

  expected_files "$source" "$prefix" >"$work/expected"
  (cd "$work/stage" && find . ! -type d | sed 's/^\.//' | LC_ALL=C sort) >"$work/installed"
  diff -u "$work/expected" "$work/installed" || fail "the installed files differ from the expected ones"
  empty=$(find "$work/stage" -type d -empty)
  [ -z "$empty" ] || fail "empty folders installed: $empty"
  [ -x "$work/stage$prefix/bin/quorvid" ] || fail "the installed program is not executable"
  check_icons "$source" "$work/stage" "$prefix"
  [ -z "$(ls -A "$work/home")" ] || fail "the install wrote into the user's home: $(ls -A "$work/home")"

  presets="$work/stage$prefix/share/Quorvid/commandlines.txt"
  printf '%s\n' '-c:v libx264 -crf 23' '-vn -c:a libmp3lame' >"$presets"
  run_installed_program "$work/stage$prefix/bin/quorvid" "$work/stage$prefix/bin/quorvid" \
    "$presets" "$work"
done
echo "install tree: OK"
