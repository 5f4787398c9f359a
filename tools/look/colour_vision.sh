#!/usr/bin/env bash
# Shows a screenshot as eyes with a colour-vision deficiency see it:
#   colour_vision.sh <in.png> <out-folder>
# writes <name>-deuteranopia.png and <name>-protanopia.png. The matrices are Machado, Oliveira
# and Fernandes (2009) at full severity, applied to linear RGB (ImageMagick's "RGB" colourspace),
# so that a colour's lightness stays as the eye gets it.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <in.png> <out-folder>" >&2; exit 2; }
in="$1"; out="$2"
mkdir -p "$out"
name="$(basename "${in%.*}")"
simulate() {
  convert "$in" -alpha off -colorspace RGB -color-matrix "$2" -colorspace sRGB "$out/$name-$1.png"
}
simulate deuteranopia "0.367322 0.860646 -0.227968  0.280085 0.672501 0.047413  -0.011820 0.042940 0.968881"
simulate protanopia "0.152286 1.052583 -0.204868  0.114503 0.786281 0.099216  -0.003882 -0.048116 1.051998"
