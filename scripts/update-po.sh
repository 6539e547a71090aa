#!/bin/sh
# Brings the catalogs up to date with the sources: extracts po/quorvid.pot
# afresh and merges it into every po/LL.po. New texts then stand
# untranslated (and changed ones fuzzy) in the catalogs until a translator
# fills them in; the catalog test lists them.
# Usage: scripts/update-po.sh
set -eu
cd "$(dirname "$0")/.."
cmake -DXGETTEXT="$(command -v xgettext)" -DSOURCE_DIR="$PWD" -DOUTPUT="$PWD/po/quorvid.pot" \
      -DVERSION="$(sed -n 's/^project(Quorvid VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" \
      -P cmake/MakePot.cmake
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --previous "$po" po/quorvid.pot
  printf '%s: ' "$po"
  msgfmt --statistics -o /dev/null "$po" 2>&1
done
