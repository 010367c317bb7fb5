#!/usr/bin/env bash
# What a paced 640x480 session costs, on virtual X servers of the given sizes:
# the share of one core that the program and the X server each use over five
# seconds, read from /proc/PID/stat once the session has run for three.
# Usage: tools/session-cpu.sh [BUILD_DIR] [WIDTHxHEIGHT ...]
#        (default: build, 1920x1080 and 3840x2160; build it first)
# Needs xvfb, xdotool and x11-utils. Not run by the tests. The figures move
# with whatever else the machine runs: compare them within one sitting.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
# shellcheck source=tools/session-driver.sh
source "$root/tools/session-driver.sh"

[ -x "$build/app/ripple" ] || { echo "session-cpu: no program at $build/app/ripple; build it first" >&2; exit 1; }
require_tools session-cpu Xvfb xdotool xdpyinfo
trap stop_all EXIT

# The clock ticks a process has run, in user and system mode together.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

seconds=5
hz=$(getconf CLK_TCK)
for size in "${sizes[@]}"; do
  [[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "session-cpu: $size is not WIDTHxHEIGHT" >&2; exit 2; }
  start_server "$size"
  start_session "$build/app"
  sleep 3 # past the start: the picture loaded, the first frames shown
  program0=$(ticks "$program_pid") server0=$(ticks "$server_pid")
  sleep "$seconds"
  program1=$(ticks "$program_pid") server1=$(ticks "$server_pid")
  end_session
  awk -v s="$size" -v p=$((program1 - program0)) -v x=$((server1 - server0)) -v t=$((hz * seconds)) \
    'BEGIN { printf "%s: program %.1f %% of one core, X server %.1f %%\n", s, 100 * p / t, 100 * x / t }'
done
