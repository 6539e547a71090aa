# Helpers shared by the installation checks; sourced by bash scripts.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The files an installation at PREFIX must hold (one per line, sorted):
# the program, its desktop entry and AppStream metadata, its manual page,
# copyright and changelog, one catalog per SOURCE/po/LL.po, the presets
# folder's note and one theme icon per programicon PNG of SOURCE/resources,
# in the folder of its size.
expected_files() {
  local source=$1 prefix=$2 png size po lang
  {
    echo "$prefix/bin/quorvid"
    echo "$prefix/libexec/quorvid/quorvid-reader"
    echo "$prefix/share/applications/com.brindlecot.Quorvid.desktop"
    echo "$prefix/share/metainfo/com.brindlecot.Quorvid.metainfo.xml"
    echo "$prefix/share/man/man1/quorvid.1.gz"
    echo "$prefix/share/doc/quorvid/copyright"
    echo "$prefix/share/doc/quorvid/changelog.gz"
    for po in "$source"/po/*.po; do
      lang=${po##*/}
      echo "$prefix/share/locale/${lang%.po}/LC_MESSAGES/quorvid.mo"
    done
    echo "$prefix/share/Quorvid/README"
    for png in "$source"/resources/programicon.png "$source"/resources/programicon_*.png; do
      [ -f "$png" ] || continue
      size=$(identify -format '%wx%h' "$png") || fail "cannot read the size of $png"
      echo "$prefix/share/icons/hicolor/$size/apps/quorvid.png"
    done
  } | LC_ALL=C sort
}

# Checks that every icon under ROOT/PREFIX is one of SOURCE's PNGs and
# really has the size its theme folder names.
check_icons() {
  local source=$1 root=$2 prefix=$3 icon folder size png found
  for icon in "$root$prefix"/share/icons/hicolor/*/apps/quorvid.png; do
    folder=${icon%/apps/quorvid.png}
    folder=${folder##*/}
    size=$(identify -format '%wx%h' "$icon") || fail "unreadable icon $icon"
    [ "$size" = "$folder" ] || fail "$icon is $size, in the $folder folder"
    found=""
    for png in "$source"/resources/programicon.png "$source"/resources/programicon_*.png; do
      cmp -s "$png" "$icon" && found=$png
    done
    [ -n "$found" ] || fail "$icon is none of the program's icons"
  done
}

# Whether a call in strace's TRACE that names TEXT (a fixed string)
# succeeded with RESULT (an extended regular expression: 0, [0-9]+). With
# several processes at once strace splits a call into "<unfinished ...>"
# and its "<... NAME resumed>" line of the same process.
traced_call_ok() {
  local trace=$1 text=$2 result=$3 line pid call
  grep -F "$text" "$trace" | grep -Eq "\) = $result\$" && return 0
  grep -F "$text" "$trace" | grep -F '<unfinished ...>' | while read -r line; do
    pid=${line%% *}
    call=${line#"$pid"}
    call=${call#"${call%%[! ]*}"}
    call=${call%%(*}
    grep -Eq "^$pid +<\.\.\. $call resumed>.*\) += $result\$" "$trace" && echo yes && break
  done | grep -q yes
}

# Starts the installed program EXE (a path, or a name found on PATH) on the
# current display, traced for the files it opens, waits until its main
# window "Quorvid" is shown, checks that the window belongs to the process
# of REAL_EXE, then ends it. Fails unless the program opened PRESETS (its
# presets file in the installed presets folder) while starting, and started
# its installed media reader for the clip it is given.
run_installed_program() {
  local exe=$1 real_exe=$2 presets=$3 work=$4
  local trace="$work/trace.log" window="" pid="" tries=0 shown_exe
  local reader="${real_exe%/bin/quorvid}/libexec/quorvid/quorvid-reader"
  mkdir -p "$work/home"
  [ -n "${DISPLAY:-}" ] || fail "no display (run through gui-session.sh)"
  ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=d=1:s=64x48 "$work/clip.mp4" \
    || fail "ffmpeg could not make a clip"
  strace -f -qq -e trace=open,openat,execve -o "$trace" env -u WX_QUORVID_DATA_DIR -u QUORVID_READER \
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$exe" "$work/clip.mp4" \
    >"$work/program.log" 2>&1 &
  local tracer=$!
  while [ -z "$window" ] && [ $tries -lt 300 ]; do
    if ! kill -0 $tracer 2>/dev/null; then
      cat "$work/program.log" >&2
      fail "$exe ended before showing its window"
    fi
    sleep 0.2
    window=$(xdotool search --onlyvisible --name '^Quorvid$' 2>/dev/null | head -n 1 || true)
    tries=$((tries + 1))
  done
  [ -n "$window" ] || { kill $tracer; fail "$exe showed no window named Quorvid"; }
  pid=$(xdotool getwindowpid "$window")
  shown_exe=$(readlink "/proc/$pid/exe")
  tries=0
  until traced_call_ok "$trace" "execve(\"$reader\"" 0 || [ $tries -ge 50 ]; do
    sleep 0.2
    tries=$((tries + 1))
  done
  kill "$pid"
  wait $tracer || true
  [ "$shown_exe" = "$real_exe" ] || fail "the Quorvid window belongs to $shown_exe, not $real_exe"
  traced_call_ok "$trace" "\"$presets\"" '[0-9]+' \
    || { grep -F commandlines.txt "$trace" >&2; fail "$exe did not read $presets"; }
  traced_call_ok "$trace" "execve(\"$reader\"" 0 \
    || { grep -F execve "$trace" >&2; fail "$exe did not start its reader $reader"; }
}

# Installs BUILD into a fresh staging folder with prefix /usr and sets
# $work (removed on exit), $prefix and $root (the staged prefix).
stage_install() {
  local build=$1
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  prefix=/usr
  DESTDIR="$work/stage" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
  root="$work/stage$prefix"
}
