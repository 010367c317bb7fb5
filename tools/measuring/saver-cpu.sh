#!/usr/bin/env bash
# What the screen saver costs beside a session, in one sitting: on a virtual
# X server of the given size, a paced 640x480 session started from the
# options window and the screen-saver program drawing in the root window
# (as the daemon runs it, at its default 640x480), taken in turns, each the
# share of one core that it and the X server use over five seconds once it
# has run for three, as tools/measuring/cpu-sampler.sh counts it, and the frames it
# shows a second (its main thread's waits, one a paced frame).
# Usage: tools/measuring/saver-cpu.sh [BUILD_DIR] [WIDTHxHEIGHT] [ROUNDS]
#        (default: build, 1920x1080, 3 rounds; build it first)
# Needs xvfb, xdotool and x11-utils. Not run by the tests. The figures move
# with whatever else the machine runs: only the turns of one run compare.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
size=${2:-1920x1080}
rounds=${3:-3}
# shellcheck source=tools/session-driver.sh
source "$root/tools/session-driver.sh"
# shellcheck source=tools/measuring/cpu-sampler.sh
source "$root/tools/measuring/cpu-sampler.sh"

hack=$build/libexec/xscreensaver/ripple-saver
if [ ! -x "$build/app/ripple" ] || [ ! -x "$hack" ]; then
  echo "saver-cpu: no programs in $build; build it first" >&2
  exit 1
fi
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "saver-cpu: $size is not WIDTHxHEIGHT" >&2; exit 2; }
require_tools saver-cpu Xvfb xdotool xdpyinfo
trap stop_all EXIT

seconds=5
# measure LABEL: the shares of program_pid and server_pid over the next five
# seconds, and the program's frames a second.
measure() {
  sleep 3 # past the start: the picture loaded, the first frames shown
  local program server fps
  read -r program server fps < <(cpu_sample "$seconds" "$program_pid" "$server_pid")
  printf "%-13s program %5.2f %% of one core, X server %5.2f %%, %5.1f frames a second\n" "$1" "$program" "$server" "$fps"
}

start_server "$size"
echo "$size, paced, 640x480:"
for round in $(seq "$rounds"); do
  start_session "$build/app"
  measure "session $round"
  end_session
  "$hack" --root >/dev/null 2>&1 &
  program_pid=$!
  measure "saver $round"
  stop_program
done
