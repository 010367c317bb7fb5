#!/usr/bin/env bash
# How large ripple-render's videos are, and how near they stay to their
# frames: 10 s at 1920x1080 at each --quality and with --max-size 10M, in
# megabytes, Mbit/s, seconds taken and PSNR against the exact frames.
#   - photo-screen: a photo-like picture (ripple-video-bench paints it: a
#     landscape with smooth sky and water, fine texture, hard edges and a
#     sensor's grain), the ripple at 640x480 shown on a 1920x1080 screen
#     (--screen), as the README's example makes it;
#   - photo-native: the same picture with the ripple at 1920x1080 (--size);
#   - backdrop-screen: the program's own backdrop, deliberately noisy, the
#     hard case, on a 1920x1080 screen.
# The picture goes through the exporter as any picture does: fitted and
# error-diffused into the display's 256 colours, which is what makes these
# frames costly to encode. PSNR is over the video's own planes (Y, U and
# V, the exact frames converted as the exporter converts them), from the
# squared error of every sample of every frame ("all"), of the luma alone,
# and the worst frame's.
# Usage: tools/measuring/video-bench.sh [BUILD_DIR]   (default build; build it first)
# RIPPLE_RENDER=path/to/ripple-render measures another build's exporter
# (an older one, say) with this build's measure; one without --max-size
# is measured at its qualities only.
# Needs about 4 GB free under TMPDIR for one setup's BMP frames at a time.
# Not run by the tests; the seconds move with whatever else the machine
# runs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
render=${RIPPLE_RENDER:-$build/app/ripple-render}
bench=$build/tools/measuring/video-bench/ripple-video-bench
backdrop=$build/backdrop.bmp
for needed in "$render" "$bench" "$backdrop"; do
  [ -e "$needed" ] || { echo "video-bench: no $needed; build first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" picture "$work/photo.bmp" 1920x1080
runs=(draft share high)
if "$render" --help | grep -q -- --max-size; then runs+=(max-size-10M); fi

TIMEFORMAT=%1R # what time reports: the seconds on the wall clock

printf '%-16s %-14s %8s %8s %8s  %s\n' setup run MB Mbit/s seconds "PSNR dB (all, luma, worst frame)"
measure() { # setup picture ripple-render's size arguments...
  local setup=$1 picture=$2
  shift 2
  "$render" --seconds 10 "$@" --out "$work/frames" "$picture"
  local run args seconds bytes
  for run in "${runs[@]}"; do
    case $run in
      max-size-10M) args=(--max-size 10M) ;;
      *) args=(--quality "$run") ;;
    esac
    seconds=$({ time "$render" --seconds 10 "$@" "${args[@]}" --out "$work/video.mp4" "$picture"; } 2>&1)
    bytes=$(stat -c %s "$work/video.mp4")
    printf '%-16s %-14s %8.1f %8.1f %8s  %s\n' "$setup" "$run" "$(awk -v n="$bytes" 'BEGIN { print n / 1e6 }')" \
      "$(awk -v n="$bytes" 'BEGIN { print n * 8 / 10 / 1e6 }')" "$seconds" \
      "$("$bench" psnr "$work/video.mp4" "$work/frames" | awk '{ print $4 ", " $6 ", " $8 }')"
  done
  rm -rf "$work/frames"
}

measure photo-screen "$work/photo.bmp" --screen 1920x1080
measure photo-native "$work/photo.bmp" --size 1920x1080
measure backdrop-screen "$backdrop" --screen 1920x1080
