#!/bin/bash
# The installed desktop entry passes desktop-file-validate, the program and
# icon it names are the ones the same install put in place, and it offers
# the program for video and audio files, which it is handed as %F.
# Usage: check-desktop-entry.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
. "$source/tests/install/lib.sh"

stage_install "$build"
entry="$work/stage$prefix/share/applications/com.brindlecot.Quorvid.desktop"
[ -f "$entry" ] || fail "no desktop entry installed"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"

# One key of the [Desktop Entry] group (the only group the entry has).
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Type)" = Application ] || fail "Type is '$(key Type)'"
[ "$(key Name)" = Quorvid ] || fail "Name is '$(key Name)'"
[ "$(key Terminal)" = false ] || fail "Terminal is '$(key Terminal)'"
[ -n "$(key Comment)" ] || fail "no Comment"
# The name and comment in German and French, the comment really translated.
for language in de fr; do
  [ "$(key "Name\\[$language\\]")" = Quorvid ] || fail "Name[$language] is '$(key "Name\\[$language\\]")'"
  comment=$(key "Comment\\[$language\\]")
  [ -n "$comment" ] && [ "$comment" != "$(key Comment)" ] || fail "Comment[$language] is '$comment'"
done
for category in AudioVideo Video AudioVideoEditing; do
  case ";$(key Categories)" in
    *";$category;"*) ;;
    *) fail "Categories '$(key Categories)' lacks $category" ;;
  esac
done

# Exec names the installed program by a bare name found on PATH, so the
# entry works from any prefix whose bin folder is on PATH, and hands it the
# chosen files as local paths (%F), so "Open With" can start it with them.
exec_line=$(key Exec)
exec_name=${exec_line%% *}
[ "$exec_line" = "$exec_name %F" ] || fail "Exec '$exec_line' is not '<program> %F'"
[ "$exec_name" = "${exec_name##*/}" ] || fail "Exec '$exec_name' is a path"
[ -x "$work/stage$prefix/bin/$exec_name" ] || fail "Exec '$exec_name' is not the installed program"

# The media types "Open With" offers Quorvid for: only video and audio
# types, each one the shared MIME database knows (as a type or an alias),
# and at least the common containers.
mime_types=$(key MimeType)
[ -n "$mime_types" ] || fail "no MimeType"
case "$mime_types" in *";") ;; *) fail "MimeType '$mime_types' does not end with ';'" ;; esac
IFS=';' read -r -a listed <<<"$mime_types"
for type in "${listed[@]}"; do
  case "$type" in
    video/?* | audio/?*) ;;
    *) fail "MimeType lists '$type', not a video or audio type" ;;
  esac
  grep -qxF "$type" /usr/share/mime/types || grep -q "^$type " /usr/share/mime/aliases \
    || fail "MimeType lists '$type', unknown to the shared MIME database"
done
for type in video/mp4 video/x-matroska video/webm video/quicktime video/x-msvideo video/mpeg \
            video/mp2t audio/mpeg audio/mp4 audio/flac audio/ogg audio/x-wav; do
  case ";$mime_types" in
    *";$type;"*) ;;
    *) fail "MimeType lacks $type" ;;
  esac
done

icon=$(key Icon)
[ "$icon" = "${icon##*/}" ] && [ "${icon%.png}" = "$icon" ] || fail "Icon '$icon' is not a theme name"
icons=$(ls "$work/stage$prefix"/share/icons/hicolor/*/apps/"$icon".png 2>/dev/null || true)
[ -n "$icons" ] || fail "no theme icon named '$icon' installed"
[ -f "$work/stage$prefix/share/icons/hicolor/32x32/apps/$icon.png" ] \
  || fail "no 32x32 icon named '$icon'"
echo "desktop entry: OK"
