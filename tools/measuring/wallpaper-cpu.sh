#!/usr/bin/env bash
# What `ripple --wallpaper` costs on a Wayland compositor: headless sway
# (its CPU renderer) with one output of each given size, the wallpaper on
# it, and the share of one core that the program and the compositor each
# use over SESSION_CPU_SECONDS seconds (5 unless set), counted as
# tools/measuring/cpu-sampler.sh counts it. Twice per size: visible, and
# covered by a full-screen opaque window (weston-image), when the compositor
# asks the wallpaper for no frames and it should cost nothing; then, with
# --rounds N, N rounds and low-median-high of each figure.
# Usage: tools/measuring/wallpaper-cpu.sh [--rounds N] [BUILD_DIR] [WIDTHxHEIGHT ...]
#        (default: build, 1920x1080; build it first)
# sway refuses to run as root: as root, everything runs as nobody.
# RIPPLE_PRESENTER, when set, goes to the wallpaper.
# Needs sway, weston (for weston-image) and python3. Not run by the tests. The figures
# move with whatever else the machine runs: compare them within one sitting.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=1
if [ "${1:-}" = --rounds ]; then
  [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "wallpaper-cpu: --rounds needs a number" >&2; exit 2; }
  rounds=$2
  shift 2
fi
build=${1:-$root/build}
[ $# -gt 0 ] && shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080)
# shellcheck source=tools/measuring/cpu-sampler.sh
source "$root/tools/measuring/cpu-sampler.sh"

program=$(realpath "$build/app/ripple" 2>/dev/null) || true
[ -x "$program" ] || { echo "wallpaper-cpu: no program at $build/app/ripple; build it first" >&2; exit 1; }
for tool in sway swaymsg weston-image; do
  command -v "$tool" >/dev/null || { echo "wallpaper-cpu: $tool is missing (Debian: sway, weston)" >&2; exit 1; }
done
for size in "${sizes[@]}"; do
  [[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "wallpaper-cpu: $size is not WIDTHxHEIGHT" >&2; exit 2; }
done
seconds=${SESSION_CPU_SECONDS:-5}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "wallpaper-cpu: SESSION_CPU_SECONDS is not a whole number of seconds" >&2; exit 2; }

# Put before a command: it runs as nobody when this runs as root. Each
# program of the chain execs the next, so $! is the program's own id.
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)

scratch=$(mktemp -d)
chmod 0755 "$scratch"
sway_pid=
wallpaper_pid=
cover_pid=
stop() {
  local pid
  for pid in "$cover_pid" "$wallpaper_pid" "$sway_pid"; do
    [ -n "$pid" ] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  done
  cover_pid= wallpaper_pid= sway_pid=
}
trap 'stop; rm -rf "$scratch"' EXIT

# A flat grey picture the opaque window shows.
python3 -c '
import struct, sys, zlib
def chunk(kind, data): return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + b"\x80" * 64 * 3 for _ in range(64))
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 8, 2, 0, 0, 0))
                       + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))' >"$scratch/cover.png"
chmod 0644 "$scratch/cover.png"

# start_sway WIDTHxHEIGHT: sway with one output of that size; sets the
# session's environment for the programs started in it.
start_sway() {
  local runtime=$scratch/runtime-$1
  mkdir -m 0700 "$runtime"
  [ "$(id -u)" -eq 0 ] && chown nobody "$runtime"
  printf 'output HEADLESS-1 mode --custom %s\ndefault_border none\nfor_window [title=".*"] fullscreen enable\n' "$1" \
    >"$scratch/config"
  chmod 0644 "$scratch/config"
  env -i PATH="$PATH" HOME="$scratch" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 DBUS_SESSION_BUS_ADDRESS=disabled: \
    "${as_user[@]}" sway -c "$scratch/config" >"$scratch/sway.log" 2>&1 &
  sway_pid=$!
  session=(env -i PATH="$PATH" HOME="$scratch" XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS=disabled:)
  for _ in $(seq 100); do
    socket=$(find "$runtime" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit)
    ipc=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*' -print -quit)
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    sleep 0.05
  done
  [ -n "$socket" ] || { echo "wallpaper-cpu: sway did not start:" >&2; tail -5 "$scratch/sway.log" >&2; exit 1; }
  session+=(WAYLAND_DISPLAY="$(basename "$socket")" SWAYSOCK="$ipc")
  # The presenter the wallpaper is told to take (gl, raster), if any.
  if [ -n "${RIPPLE_PRESENTER:-}" ]; then session+=(RIPPLE_PRESENTER="$RIPPLE_PRESENTER"); fi
}

results=$scratch/results
for round in $(seq "$rounds"); do
  for size in "${sizes[@]}"; do
    start_sway "$size"
    "${session[@]}" "${as_user[@]}" "$program" --wallpaper >/dev/null 2>"$scratch/ripple.log" &
    wallpaper_pid=$!
    sleep 3 # past the start: the picture loaded, the first frames shown
    kill -0 "$wallpaper_pid" 2>/dev/null || { echo "wallpaper-cpu: the wallpaper ended:" >&2; cat "$scratch/ripple.log" >&2; exit 1; }
    read -r visible visible_sway visible_rate < <(cpu_sample "$seconds" "$wallpaper_pid" "$sway_pid")
    "${session[@]}" "${as_user[@]}" weston-image "$scratch/cover.png" >/dev/null 2>&1 &
    cover_pid=$!
    sleep 2 # the window mapped, made full screen, the last frame callbacks gone
    read -r covered covered_sway covered_rate < <(cpu_sample "$seconds" "$wallpaper_pid" "$sway_pid")
    echo "$size $round $visible $visible_sway $visible_rate $covered $covered_sway $covered_rate" >>"$results"
    echo "$size round $round: visible ripple $visible % sway $visible_sway % (${visible_rate} waits/s)," \
      "covered ripple $covered % sway $covered_sway % (${covered_rate} waits/s)" >&2
    stop
  done
done

[ "$rounds" -gt 1 ] || exit 0
for size in "${sizes[@]}"; do
  awk -v size="$size" '
    $1 == size { for (i = 3; i <= 8; ++i) v[i, ++n[i]] = $i }
    function spread(i,   k, j, t, m) {
      m = n[i]
      for (k = 1; k <= m; ++k) for (j = k + 1; j <= m; ++j) if (v[i, j] < v[i, k]) { t = v[i, k]; v[i, k] = v[i, j]; v[i, j] = t }
      return v[i, 1] "-" v[i, int((m + 1) / 2)] "-" v[i, m]
    }
    END {
      printf "%s over %d rounds (low-median-high): visible ripple %s %%, sway %s %%; covered ripple %s %%, sway %s %%\n",
        size, n[3], spread(3), spread(4), spread(6), spread(7)
    }' "$results"
done
