#!/usr/bin/env bash
# Takes the README's screenshots from the real program on a virtual X server:
#   docs/options-window.png   the options window as it opens
#   docs/animation.png        the full screen during a 640x480 session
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
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "take-screenshots: the X server on $display did not start" >&2; exit 1; }

"$program" &
pids+=($!)
# Captions may carry the application's name after them.
options=$(xdotool search --sync --onlyvisible --name '^Ripple Options' | head -n 1)
sleep 1 # let it paint
mkdir -p "$out"
import -window "$options" "$out/options-window.png"

# The list has the focus as the window opens: Home selects its first row and
# Down the next one, 640x480. The buttons sit where the window's design puts
# them (in twips, 15 to a pixel on this server): "GO!" at 78,184, "Exit" at 234,184.
xdotool windowfocus --sync "$options"
xdotool key --window "$options" Home Down
sleep 0.3
xdotool mousemove --window "$options" 78 184 click 1
xdotool search --sync --onlyvisible --name '^DD Animation' >/dev/null
sleep 2 # a couple of seconds of frames, so the readout shows a rate
import -window root png:- | convert png:- -sample 960x "PNG8:$out/animation.png"

# A click ends the session, "Exit" the program.
xdotool mousemove 640 512 click 1
sleep 0.5
xdotool mousemove --window "$options" 234 184 click 1
wait "${pids[1]}" || true
echo "take-screenshots: wrote $out/options-window.png and $out/animation.png"
