#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the installed copy is whole and plays from its
# own content, wherever the source tree is: run by the test suite as install_test.sh BUILD_DIR SOURCE_DIR.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/khvostoboi share/applications/khvostoboi.desktop share/icons/hicolor/256x256/apps/khvostoboi.png \
         share/khvostoboi/content/levels/campaign share/khvostoboi/content/translations/de.po; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
head -c 8 "$prefix/share/icons/hicolor/256x256/apps/khvostoboi.png" | od -An -c | grep -q 'P   N   G' || fail "icon is not a PNG"
grep -q '^Exec=khvostoboi$' "$prefix/share/applications/khvostoboi.desktop" || fail "desktop entry has no Exec"

# Moved elsewhere (as a package puts it), with no variable pointing anywhere: the copy reads its own content.
mv "$prefix" "$work/moved"
prefix=$work/moved
game=$prefix/bin/khvostoboi
export KHVOSTOBOI_DATA_DIR=$work/data
unset KHVOSTOBOI_CONTENT_DIR KHVOSTOBOI_FONT_DIR
paths=$("$game" paths)
content=$(printf '%s\n' "$paths" | sed -n 's/^content: //p')
[ "$(realpath "$content")" = "$(realpath "$prefix/share/khvostoboi/content")" ] || fail "reads content from '$content'"

# The source tree's content is out of reach for this copy: the installed campaign and catalogs are the ones
# it plays with. A campaign round is won and the round's screen renders in German.
result=$("$game" simulate campaign:0 --shot=-100,45)
printf '%s\n' "$result" | grep -q '"won":true' || fail "campaign round from the installed copy: $result"
"$game" screenshot "$work/round.png" --scene round --level campaign:0 --locale de --size 320x180 >/dev/null ||
  fail "round screenshot from the installed copy"

# Without its content the copy falls back to the source tree it was built from, and says which it reads.
mv "$prefix/share/khvostoboi/content" "$work/content-away"
content=$("$game" paths | sed -n 's/^content: //p')
[ "$(realpath "$content")" = "$(realpath "$source/content")" ] || fail "without its content, reads '$content'"
echo "install test: the installed copy is whole and plays from $prefix"
