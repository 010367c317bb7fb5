#!/usr/bin/env bash
# Takes the README's screenshots from the real program on a virtual X server:
#   docs/options-window.png   the options window as it opens
#   docs/animation.png        the full screen during a 640x480 session (1280x1024, reduced)
#   docs/animation-1080p.png  the same session on a 1920x1080 screen, a scale of 2.25
#   docs/readout-zoomed.png   the readout on that screen, three times as large
#   docs/readout-on-white.png the readout over a white picture, three times as large
# Usage: tools/take-screenshots.sh [BUILD_DIR]   (default: build; build it first)
# Needs xvfb, xdotool and imagemagick. Not run by the tests.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
program=$build/app/ripple
out=$root/docs
# shellcheck source=tools/session-driver.sh
source "$root/tools/session-driver.sh"

[ -x "$program" ] || { echo "take-screenshots: no program at $program; build it first" >&2; exit 1; }
require_tools take-screenshots Xvfb xdotool import convert xdpyinfo
trap stop_all EXIT

# A session with a couple of seconds of frames, so the readout shows a rate.
start_frames() {
  start_session "$1"
  sleep 2
}

mkdir -p "$out"
start_server 1280x1024
start_program "$build/app"
import -window "$options" "$out/options-window.png"
stop_program

start_frames "$build/app"
import -window root png:- | convert png:- -sample 960x "PNG8:$out/animation.png"
end_session

# 640x480 on 1920x1080: a scale of 2.25, the picture from x 240 to 1680. The
# readout stands at (10, 460) of the mode, so at about (262, 1035) here.
start_server 1920x1080
start_frames "$build/app"
import -window root png:- | convert png:- -sample 960x "PNG8:$out/animation-1080p.png"
import -window root png:- | convert png:- -crop 760x90+250+995 +repage -sample 300% "PNG8:$out/readout-zoomed.png"
end_session

# The readout over a white picture: the same program with a white backdrop
# beside it, in a scratch directory.
scratch=$(mktemp -d)
trap 'stop_all; rm -rf "$scratch"' EXIT
cp "$program" "$scratch/ripple"
convert -size 640x480 xc:white "BMP3:$scratch/backdrop.bmp"
start_frames "$scratch"
import -window root png:- | convert png:- -crop 760x90+250+995 +repage -sample 300% "PNG8:$out/readout-on-white.png"
end_session

echo "take-screenshots: wrote the pictures in $out"
