#!/bin/sh
# The packing job done with ImageMagick: imagemagick_pack.sh LIST WIDTH OUT.png
# The rows are laid out from the pictures' sizes (read by `identify`), written as a vector
# drawing that places every picture on a white sheet, which `convert` renders into the PNG.
set -eu
MAGICK_CONFIGURE_PATH=$(dirname "$0")/imagemagick
export MAGICK_CONFIGURE_PATH
list=$1 width=$2 out=$3
draw=$out.mvg
xargs -d '\n' identify -format '%w %h %i\n' < "$list" | awk -v W="$width" '
  { w = $1; h = $2; $1 = ""; $2 = ""; path = substr($0, 3)
    if (x + w > W && x > 0) { x = 0; y += row; row = 0 }
    line[NR] = sprintf("image over %d,%d 0,0 \"%s\"", x, y, path)
    x += w; if (h > row) row = h }
  END { printf "viewbox 0 0 %d %d\nfill white\nrectangle 0,0 %d,%d\n", W, y + row, W, y + row
        for (i = 1; i <= NR; i++) print line[i] }' > "$draw"
convert mvg:"$draw" "$out"
