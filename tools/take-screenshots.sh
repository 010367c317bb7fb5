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
display=${SCREENSHOT_DISPLAY:-:91}
out=$root/docs

[ -x "$program" ] || { echo "take-screenshots: no program at $program; build it first" >&2; exit 1; }
for tool in Xvfb xdotool import convert xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "take-screenshots: $tool is missing" >&2; exit 1; }
done

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; pids=(); }
trap cleanup EXIT

# start_server WIDTHxHEIGHT: a fresh X server of that size on $display.
start_server() {
  cleanup
  Xvfb "$display" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "take-screenshots: the X server on $display did not start" >&2; exit 1; }
}

# start_session PROGRAM_DIR: the program from that directory, 640x480 chosen
# and GO! pressed; leaves $options set to the options window.
start_session() {
  "$1/ripple" &
  pids+=($!)
  # Captions may carry the application's name after them.
  options=$(xdotool search --sync --onlyvisible --name '^Ripple Options' | head -n 1)
  sleep 1 # let it paint
  # The list has the focus as the window opens: Home selects its first row and
  # Down the next one, 640x480. The buttons sit where the window's design puts
  # them (in twips, 15 to a pixel on this server): "GO!" at 78,184, "Exit" at 234,184.
  xdotool windowfocus --sync "$options"
  xdotool key --window "$options" Home Down
  sleep 0.3
  xdotool mousemove --window "$options" 78 184 click 1
  xdotool search --sync --onlyvisible --name '^DD Animation' >/dev/null
  sleep 2 # a couple of seconds of frames, so the readout shows a rate
}

# end_session: Escape ends the session, "Exit" the program.
end_session() {
  xdotool key Escape
  sleep 0.5
  xdotool mousemove --window "$options" 234 184 click 1
  wait "${pids[1]}" || true
}

mkdir -p "$out"
start_server 1280x1024
"$program" &
pids+=($!)
options=$(xdotool search --sync --onlyvisible --name '^Ripple Options' | head -n 1)
sleep 1
import -window "$options" "$out/options-window.png"
kill "${pids[1]}"; wait "${pids[1]}" 2>/dev/null || true; pids=("${pids[0]}")

start_session "$build/app"
import -window root png:- | convert png:- -sample 960x "PNG8:$out/animation.png"
end_session

# 640x480 on 1920x1080: a scale of 2.25, the picture from x 240 to 1680. The
# readout stands at (10, 460) of the mode, so at about (262, 1035) here.
start_server 1920x1080
start_session "$build/app"
import -window root png:- | convert png:- -sample 960x "PNG8:$out/animation-1080p.png"
import -window root png:- | convert png:- -crop 760x90+250+995 +repage -sample 300% "PNG8:$out/readout-zoomed.png"
end_session

# The readout over a white picture: the same program with a white backdrop
# beside it, in a scratch directory.
scratch=$(mktemp -d)
trap 'cleanup; rm -rf "$scratch"' EXIT
cp "$program" "$scratch/ripple"
convert -size 640x480 xc:white "BMP3:$scratch/backdrop.bmp"
start_session "$scratch"
import -window root png:- | convert png:- -crop 760x90+250+995 +repage -sample 300% "PNG8:$out/readout-on-white.png"
end_session

echo "take-screenshots: wrote the pictures in $out"
