#!/bin/bash
# What an install puts beside the program for people and software centres:
# the manual page renders with man and describes the command line, files
# and environment; the AppStream metadata is valid and names the desktop
# entry installed with it; the copyright file is machine-readable; the
# changelog is a Debian changelog; each catalog loads.
# Usage: check-docs.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
. "$source/tests/install/lib.sh"

stage_install "$build"

# --- manual page: compressed without name or time, renders without warnings
page="$root/share/man/man1/quorvid.1.gz"
gzip -t "$page" || fail "$page is not gzip"
gzip -lv "$page" | grep -q ' quorvid.1$' && fail "$page keeps its file name (use gzip -n)"
MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" >"$work/page.txt" 2>"$work/man.err" \
  || fail "man -l failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man warns: $(cat "$work/man.err")"
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT; do
  grep -q "^$heading\$" "$work/page.txt" || fail "the manual page has no $heading section"
done
for text in -- --help --version --run --kind --preset --switches --out --name --start --end --jobs --if-exists \
            --json commandlines.txt .config/quorvid XDG_CONFIG_HOME PATH LANG ffmpegScript.sh; do
  grep -qF -- "$text" "$work/page.txt" || fail "the manual page never mentions $text"
done

# --- AppStream metadata: valid, and its id is the desktop entry's name
metainfo=$(ls "$root"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$metainfo is not named after its id $id"
[ -f "$root/share/applications/$id.desktop" ] || fail "no desktop entry $id.desktop beside the metadata"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metadata launches no $id.desktop"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no OARS content rating"

# --- copyright (DEP-5) and changelog
copyright="$root/share/doc/quorvid/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "$copyright is not machine-readable"
grep -q '^Files: \*$' "$copyright" && grep -q '^License: ' "$copyright" || fail "$copyright names no licence"
gzip -lv "$root/share/doc/quorvid/changelog.gz" | grep -q ' changelog$' && fail "changelog.gz keeps its file name"
gzip -dc "$root/share/doc/quorvid/changelog.gz" >"$work/changelog"
version=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "dpkg-parsechangelog cannot read the changelog"
[ "$version" = 2.0 ] || fail "the changelog's latest version is $version"

# --- catalogs: each one loads and translates
for mo in "$root"/share/locale/*/LC_MESSAGES/quorvid.mo; do
  msgunfmt "$mo" >"$work/catalog.po" || fail "$mo does not load"
  translated=$(msgfmt --statistics -o /dev/null "$work/catalog.po" 2>&1)
  case "$translated" in *untranslated* | *fuzzy*) fail "$mo: $translated" ;; esac
done
echo "docs and metadata: OK"
