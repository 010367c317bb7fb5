#!/usr/bin/env bash
# What a paced 640x480 session costs, on virtual X servers of the given sizes:
# the share of one core that the program and the X server each use over
# SESSION_CPU_SECONDS seconds (5 unless set), once the session has run for
# three, as tools/measuring/cpu-sampler.sh counts it: the time on a processor that the
# scheduler counts for each of their threads, to the nanosecond.
# Usage: tools/measuring/session-cpu.sh [BUILD_DIR] [WIDTHxHEIGHT ...]
#        tools/measuring/session-cpu.sh --floor ROUNDS [BUILD_DIR] [WIDTHxHEIGHT ...]
#        (default: build, 1920x1080 and 3840x2160; build it first)
# With --floor it also builds the floor (RIPPLE_FLOOR_PRESENTER, in
# BUILD_DIR-floor), whose presenter only writes one colour over the picture,
# and measures program and floor in turn, ROUNDS times at each size; it then
# prints low-median-high of each one's share and of its X server's, and the
# median over the rounds of program / floor and of program + X / floor + X.
# RIPPLE_SCALER (portable, avx2, avx512) reaches the program: it forces the
# raster presenter's instructions.
# Needs xvfb, xdotool and x11-utils. Not run by the tests. The figures move
# with whatever else the machine runs: compare them within one sitting.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=0
if [ "${1:-}" = --floor ]; then
  [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "session-cpu: --floor needs a number of rounds" >&2; exit 2; }
  rounds=$2
  shift 2
fi
build=${1:-$root/build}
[ $# -gt 0 ] && shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
# shellcheck source=tools/session-driver.sh
source "$root/tools/session-driver.sh"
# shellcheck source=tools/measuring/cpu-sampler.sh
source "$root/tools/measuring/cpu-sampler.sh"

[ -x "$build/app/ripple" ] || { echo "session-cpu: no program at $build/app/ripple; build it first" >&2; exit 1; }
require_tools session-cpu Xvfb xdotool xdpyinfo
for size in "${sizes[@]}"; do
  [[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "session-cpu: $size is not WIDTHxHEIGHT" >&2; exit 2; }
done
trap stop_all EXIT

seconds=${SESSION_CPU_SECONDS:-5}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "session-cpu: SESSION_CPU_SECONDS is not a whole number of seconds" >&2; exit 2; }

# measure PROGRAM_DIR WIDTHxHEIGHT: sets program_share and server_share, the
# program's and the X server's share of one core, in per cent. It runs in
# this shell, never in a subshell, and stops its server before it returns:
# a server started in a subshell leaves its id there, and nothing stops it.
measure() {
  start_server "$2"
  start_session "$1"
  sleep 3 # past the start: the picture loaded, the first frames shown
  read -r program_share server_share _ < <(cpu_sample "$seconds" "$program_pid" "$server_pid")
  end_session
  stop_all
}

if [ "$rounds" -eq 0 ]; then
  for size in "${sizes[@]}"; do
    measure "$build/app" "$size"
    echo "$size: program $program_share % of one core, X server $server_share %"
  done
  exit 0
fi

floor=$build-floor
echo "session-cpu: building the floor in $floor" >&2
cmake -S "$root" -B "$floor" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIPPLE_FLOOR_PRESENTER=ON \
  -DRIPPLE_BUILD_TESTS=OFF -DRIPPLE_BUILD_BENCH=OFF >/dev/null
cmake --build "$floor" -j 6 --target ripple >/dev/null

# One line per session: size, round, which build, program and X server shares.
results=$(mktemp)
for round in $(seq "$rounds"); do
  for size in "${sizes[@]}"; do
    # Each round starts with the other build, so neither always runs first.
    order=(program floor)
    ((round % 2 == 0)) && order=(floor program)
    for which in "${order[@]}"; do
      dir=$build/app
      [ "$which" = floor ] && dir=$floor/app
      measure "$dir" "$size"
      echo "$size $round $which $program_share $server_share" >>"$results"
      echo "session-cpu: round $round, $size, $which: $program_share % and X $server_share %" >&2
    done
  done
done

for size in "${sizes[@]}"; do
  awk -v s="$size" -v n="$rounds" '
    function sortCopy(from, to, count,   i, j, v) {
      for (i = 1; i <= count; ++i) to[i] = from[i]
      for (i = 2; i <= count; ++i) { v = to[i]; for (j = i - 1; j > 0 && to[j] > v; --j) to[j + 1] = to[j]; to[j + 1] = v }
    }
    function median(values, count,   sorted) {
      sortCopy(values, sorted, count)
      return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
    }
    function spread(values, count,   sorted) {
      sortCopy(values, sorted, count)
      return sprintf("%.2f-%.2f-%.2f %%", sorted[1], median(values, count), sorted[count])
    }
    $1 == s && $3 == "program" { p[$2] = $4; px[$2] = $5 }
    $1 == s && $3 == "floor" { f[$2] = $4; fx[$2] = $5 }
    END {
      for (r = 1; r <= n; ++r) { alone[r] = p[r] / f[r]; withX[r] = (p[r] + px[r]) / (f[r] + fx[r]) }
      printf "%s, %d rounds:\n", s, n
      printf "  program %s, its X server %s\n", spread(p, n), spread(px, n)
      printf "  floor   %s, its X server %s\n", spread(f, n), spread(fx, n)
      printf "  program / floor %.2f, program + X / floor + X %.2f (medians of the rounds)\n",
        median(alone, n), median(withX, n)
    }' "$results"
done
rm -f "$results"
