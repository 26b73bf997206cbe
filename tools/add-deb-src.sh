#!/bin/sh
# Gives each Debian package entry of apt's sources a deb-src twin, when apt
# has no source entries at all, so that `apt-get source` can fetch a source
# package; then updates the lists.  Both the one-line format
# (sources.list, *.list) and the deb822 format (*.sources) are read.
# Needs root (or sudo).
set -e
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
lists=$(ls /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
  2>/dev/null || true)
[ -n "$lists" ] || { echo "add-deb-src: apt has no sources" >&2; exit 1; }
if grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' $lists; then
  exit 0
fi

twin=$(mktemp)
trap 'rm -f "$twin"' EXIT
for list in $lists; do
  case "$list" in
    *.sources)
      # Stanzas are separated by blank lines; a Debian stanza of type deb
      # is copied with its type changed.
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*debian/ {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
        "$list" >>"$twin" ;;
    *)
      sed -n 's/^[[:space:]]*deb\([[:space:]].*debian.*\)$/deb-src\1/p' "$list" >>"$twin" ;;
  esac
done
[ -s "$twin" ] || { echo "add-deb-src: no Debian entry to twin" >&2; exit 1; }
if grep -q '^Types:' "$twin"; then
  target=/etc/apt/sources.list.d/pandrel-deb-src.sources
else
  target=/etc/apt/sources.list.d/pandrel-deb-src.list
fi
echo "Adding the source entries $target"
as_root cp "$twin" "$target"
as_root chmod 644 "$target"
as_root apt-get update -qq
