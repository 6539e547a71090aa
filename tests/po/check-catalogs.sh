#!/bin/bash
# Every catalog in po/ translates every text the sources hold today: the
# texts are extracted afresh (not read from the committed quorvid.pot, which
# may lag), and a catalog fails when it lacks a text or its translation, has
# a fuzzy entry, or does not pass msgfmt's checks (formats, accelerators).
# Usage: check-catalogs.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

cmake -DXGETTEXT="$(command -v xgettext)" -DSOURCE_DIR="$source" -DOUTPUT="$work/quorvid.pot" \
      -DVERSION=0 -P "$source/cmake/MakePot.cmake" || { echo "FAIL: xgettext"; exit 1; }
texts=$(grep -c '^msgid ' "$work/quorvid.pot")
[ "$texts" -gt 100 ] || { echo "FAIL: only $texts texts extracted"; exit 1; }

catalogs=("$source"/po/*.po)
[ ${#catalogs[@]} -ge 2 ] || { echo "FAIL: fewer than two catalogs in po/"; exit 1; }
for po in "${catalogs[@]}"; do
  name=${po##*/}
  if ! msgcmp "$po" "$work/quorvid.pot" 2>"$work/msgcmp"; then
    echo "FAIL: $name lacks translations:"
    grep -v '^msgcmp: ' "$work/msgcmp" | head -40
    failed=1
  fi
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$po" | grep -c '^msgid ' || true)
  if [ "$fuzzy" -gt 0 ]; then
    echo "FAIL: $name has fuzzy entries:"
    msgattrib --only-fuzzy --no-obsolete "$po" | grep -A1 '^msgid ' | head -40
    failed=1
  fi
  msgfmt --check --check-accelerators='&' -o /dev/null "$po" || { echo "FAIL: msgfmt rejects $name"; failed=1; }
done
[ $failed -eq 0 ] && echo "catalogs: ${#catalogs[@]} complete, $texts texts each"
exit $failed
