#!/usr/bin/env bash
# Regenerates the GIF corpus of this folder with tools from Debian's imagemagick and giflib-tools packages.
# Usage: tests/data/gif/make-corpus.sh [output-dir]   (default: this folder)
# The files are committed; rerun only to change the corpus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
mkdir -p "$out"
convert=/usr/bin/convert   # ImageMagick itself (an earlier `convert` on PATH may be something else)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# --- ImageMagick ---------------------------------------------------------------------------------------------
$convert -seed 3 -size 61x43 plasma: -colors 256 "$out/im-plasma-256.gif"
$convert -seed 4 -size 33x17 plasma: -colors 16 gif87:"$out/im-87a-16.gif"
$convert -size 9x7 pattern:checkerboard -colors 2 "$out/im-2colour.gif"
$convert -seed 5 -size 47x39 plasma: -colors 100 -interlace GIF "$out/im-interlaced.gif"
$convert -size 40x30 xc:none -fill blue -draw 'circle 20,15 20,5' -fill yellow -draw 'rectangle 2,2 9,9' \
  "$out/im-transparent.gif"
$convert -seed 6 -size 320x240 plasma: -colors 256 "$out/im-large-256.gif"
$convert -seed 7 -size 25x25 plasma: -colors 8 -comment 'made for the corpus' "$out/im-comment.gif"

# Animations: three frames at offsets with their own colours (local palettes), looping (application extension).
for mode in Undefined None Background Previous; do
  $convert -loop 0 -dispose "$mode" -delay 10 \
    -seed 8 -size 50x40 plasma: -colors 32 \
    \( -seed 9 -size 20x15 plasma: -colors 12 -repage +5+6 \) \
    \( -size 17x11 xc:red -fill lime -draw 'line 0,0 16,10' -repage +30+20 \) \
    "$out/im-anim-dispose-$(echo "$mode" | tr 'A-Z' 'a-z').gif"
done
$convert -loop 3 -delay 7 \
  -seed 10 -size 30x30 plasma: -colors 64 \
  -seed 11 -size 30x30 plasma: -colors 64 \
  -seed 12 -size 30x30 plasma: -colors 64 -interlace GIF \
  "$out/im-local-palettes.gif"
# Transparency in later frames of an animation.
$convert -loop 0 -delay 20 -dispose Previous \
  -size 32x24 xc:navy \
  \( -size 32x24 xc:none -fill orange -draw 'circle 16,12 16,4' \) \
  \( -size 32x24 xc:none -fill white -draw 'rectangle 4,4 12,20' \) \
  "$out/im-anim-transparent.gif"

# --- giflib: re-encoded and edited by giftool ----------------------------------------------------------------
giftool -i 1 < "$out/im-plasma-256.gif" > "$out/gt-interlaced.gif"
giftool -b 5 < "$out/im-anim-transparent.gif" > "$out/gt-background-5.gif"
# Dumped to text by gifbuild, edited, and built again.
gifbuild -d "$out/im-anim-dispose-none.gif" | sed 's/user input flag off/user input flag on/; s/delay 10/delay 7/' \
  | gifbuild > "$out/gb-user-input.gif"
gifbuild -d "$out/im-anim-dispose-none.gif" | sed 's/disposal mode 1/disposal mode 3/' | gifbuild > "$out/gb-all-previous.gif"
gifbuild -d "$out/im-anim-transparent.gif" | sed 's/disposal mode 3/disposal mode 2/' | gifbuild > "$out/gb-dispose-background.gif"

# --- giflib: built from text by gifbuild ---------------------------------------------------------------------
# Raster rows of w characters from the key alphabet, in a fixed pseudo-random pattern.
raster() {  # raster W H KEYS SEED
  awk -v w="$1" -v h="$2" -v keys="$3" -v seed="$4" 'BEGIN {
    n = length(keys); s = seed
    for (y = 0; y < h; y++) { row = ""
      for (x = 0; x < w; x++) { s = (s * 1103515245 + 12345) % 2147483648
        row = row substr(keys, int(s / 65536) % n + 1, 1) }
      print row } }'
}
{
  cat <<'EOF'
screen width 24
screen height 18
screen colors 4
screen background 2
pixel aspect byte 0
screen map
	rgb 255 000 000 is a
	rgb 000 255 000 is b
	rgb 000 000 255 is c
	rgb 255 255 255 is d
end
netscape loop 0
EOF
  printf 'image # 1\nimage left 0\nimage top 0\nimage bits 24 by 18\n'
  raster 24 18 abcd 1
  cat <<'EOF'
graphics control
	disposal mode 1
	user input flag off
	delay 12
	transparent index 3
end
EOF
  printf 'image # 2\nimage left 3\nimage top 2\nimage interlaced\nimage map\n'
  for i in $(seq 0 15); do printf '\trgb %03d %03d %03d is %x\n' $((i * 16)) $((255 - i * 16)) $((i * 7)) "$i"; done
  printf 'end\nimage bits 13 by 11\n'
  raster 13 11 0123456789abcdef 2
  cat <<'EOF'
graphics control
	disposal mode 2
	user input flag on
	delay 30
	transparent index 7
end
EOF
  printf 'image # 3\nimage left 10\nimage top 9\nimage bits 14 by 9\n'
  raster 14 9 abcd 3
  cat <<'EOF'
extension ff
CORPUSAPP1.0
\001\002\003
end
graphics control
	disposal mode 3
	user input flag off
	delay 5
	transparent index -1
end
EOF
  printf 'image # 4\nimage left 0\nimage top 0\nimage bits 24 by 18\n'
  raster 24 18 ab 4
} > built.txt
gifbuild built.txt > "$out/gb-mixed.gif"

# One 1x1 image, one column, one row.
{
  printf 'screen width 7\nscreen height 5\nscreen colors 2\nscreen background 0\nscreen map\n'
  printf '\trgb 0 0 0 is a\n\trgb 255 255 255 is b\nend\n'
  printf 'image # 1\nimage left 6\nimage top 4\nimage bits 1 by 1\nb\n'
  printf 'image # 2\nimage left 0\nimage top 0\nimage bits 1 by 5\n'; raster 1 5 ab 5
  printf 'image # 3\nimage left 0\nimage top 2\nimage bits 7 by 1\n'; raster 7 1 ab 6
} > thin.txt
gifbuild thin.txt > "$out/gb-thin.gif"

# --- truncated files -----------------------------------------------------------------------------------------
anim="$out/im-anim-dispose-none.gif"
size=$(stat -c %s "$anim")
head -c $((size - 1)) "$anim" > "$out/trunc-no-trailer.gif"
head -c $((size - 40)) "$anim" > "$out/trunc-last-frame.gif"
head -c $((size / 2)) "$anim" > "$out/trunc-half.gif"
head -c 20 "$anim" > "$out/trunc-header.gif"
big="$out/im-large-256.gif"
head -c $(($(stat -c %s "$big") * 2 / 3)) "$big" > "$out/trunc-large.gif"

ls -l "$out"/*.gif | awk '{ s += $5 } END { print NR " files, " s " bytes" }'
