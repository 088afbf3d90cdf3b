#!/usr/bin/env bash
# The size of the stripped game binary and of the content folder (bytes).
# usage: tools/perf/sizes.sh BUILD_DIR
# When BUILD_DIR holds an installed copy (dist/, as `make release` leaves it),
# its size is printed too: that is what ships.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$1/app/tinyvet"
tmp="$(mktemp /tmp/tinyvet-stripped-XXXXXX)"
trap 'rm -f "$tmp"' EXIT
strip -o "$tmp" "$bin"
b=$(stat -c %s "$tmp")
c=$(find "$root/content" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
printf 'stripped binary  %9d bytes (%.2f MB)\n' "$b" "$(echo "$b / 1048576" | bc -l)"
printf 'content/ files   %9d bytes (%.2f MB)\n' "$c" "$(echo "$c / 1048576" | bc -l)"
printf 'together         %9d bytes (%.2f MB)\n' "$((b + c))" "$(echo "($b + $c) / 1048576" | bc -l)"
dist="$1/dist"
if [ -x "$dist/bin/tinyvet" ] && [ -d "$dist/share/tinyvet" ]; then
    d=$(find "$dist/bin/tinyvet" "$dist/share/tinyvet" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
    printf 'installed (dist/) %8d bytes (%.2f MB)\n' "$d" "$(echo "$d / 1048576" | bc -l)"
fi
echo "content by kind:"
find "$root/content" -type f | sed -E 's/.*\.([a-z0-9]+)$/\1/' | sort | uniq -c | while read -r n ext; do
    s=$(find "$root/content" -type f -name "*.$ext" -printf '%s\n' | awk '{s += $1} END {print s}')
    printf '  %-6s %5d files %9d bytes\n' "$ext" "$n" "$s"
done
