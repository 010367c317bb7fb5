#!/usr/bin/env bash
# How fast ripple-render exports, and how large its files are, against the
# ffmpeg program making the same video from the same frames:
#   - 10 s at 1920x1080 as MP4: ripple-render --seconds 10 --screen 1920x1080
#     against ffmpeg converting the 600 BMP frames of the same run (nearest
#     neighbour to 1440x1080, padded to 1920x1080, libx264 crf 20, yuv420p);
#   - 5 s at 640x480 as an animated PNG, in frames a second.
# Each is timed ROUNDS times (default 3), the two videos interleaved, with
# the load average before each run. Making the BMP frames is not timed.
# Usage: tools/measuring/export-bench.sh [BUILD_DIR] [ROUNDS]   (default build, 3; build it first)
# Needs the ffmpeg program (Debian: ffmpeg). Not run by the tests. The
# figures move with whatever else the machine runs: compare them within one
# sitting.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
rounds=${2:-3}
render=$build/app/ripple-render
picture=$build/backdrop.bmp
if [ ! -x "$render" ] || [ ! -f "$picture" ]; then
  echo "export-bench: no $render or $picture; build first" >&2
  exit 1
fi
command -v ffmpeg >/dev/null || { echo "export-bench: needs the ffmpeg program (apt-get install ffmpeg)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

load() { cut -d' ' -f1-3 /proc/loadavg; }
# Seconds the command took, on the wall clock.
timed() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}
megabytes() { awk -v n="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", n / 1e6 }'; }

"$render" --seconds 10 --out "$work/frames" "$picture"

printf '%-5s %-38s %8s %9s  %s\n' round run seconds MB "load average before"
for round in $(seq "$rounds"); do
  before=$(load)
  t=$(timed "$render" --seconds 10 --screen 1920x1080 --out "$work/ours.mp4" "$picture")
  printf '%-5s %-38s %8.2f %9s  %s\n' "$round" "ripple-render .mp4 1920x1080" "$t" "$(megabytes "$work/ours.mp4")" "$before"
  before=$(load)
  t=$(timed ffmpeg -v error -y -framerate 60 -start_number 1 -i "$work/frames/frame-%04d.bmp" \
    -vf "scale=1440:1080:flags=neighbor,pad=1920:1080:(ow-iw)/2:0" -c:v libx264 -crf 20 -pix_fmt yuv420p \
    "$work/ffmpeg.mp4")
  printf '%-5s %-38s %8.2f %9s  %s\n' "$round" "ffmpeg from BMP frames 1920x1080" "$t" "$(megabytes "$work/ffmpeg.mp4")" "$before"
  before=$(load)
  t=$(timed "$render" --seconds 5 --out "$work/ours.png" "$picture")
  printf '%-5s %-38s %8.2f %9s  %s  (%.1f frames/s)\n' "$round" "ripple-render .png 640x480, 5 s" "$t" \
    "$(megabytes "$work/ours.png")" "$before" "$(awk -v t="$t" 'BEGIN { print 300 / t }')"
done
