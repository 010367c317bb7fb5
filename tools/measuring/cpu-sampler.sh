# shellcheck shell=bash
# The one way the measuring scripts beside this one (sourced, not run) count
# what a process costs: the time on a processor that the scheduler counts
# for each of its threads, in nanoseconds (/proc/PID/task/*/schedstat). The
# clock ticks of /proc/PID/stat move in steps of a fifth of a per cent over
# five seconds, too coarse for a program that uses a few per cent of a core.

# cpu_ns PID: the nanoseconds all threads of process PID have run so far.
# (A thread may end between listing and reading: its file is then missing.)
cpu_ns() {
  { cat /proc/"$1"/task/*/schedstat 2>/dev/null || true; } | awk '{ sum += $1 } END { printf "%.0f\n", sum }'
}

# main_waits PID: how often the process's main thread has given up its
# processor of its own accord. A paced program's main thread waits once a
# frame, so over a while its count says the frame rate (from above: any
# other wait counts too).
main_waits() {
  awk '$1 == "voluntary_ctxt_switches:" { print $2 }' /proc/"$1"/status 2>/dev/null || echo 0
}

# cpu_sample SECONDS PID...: sleeps SECONDS and prints, on one line, each
# process's share of one core over them in per cent, then the first one's
# main-thread waits per second.
cpu_sample() {
  local seconds=$1 pid started ended waits0 waits1
  shift
  local before=() after=()
  started=$(date +%s%N)
  waits0=$(main_waits "$1")
  for pid; do before+=("$(cpu_ns "$pid")"); done
  sleep "$seconds"
  for pid; do after+=("$(cpu_ns "$pid")"); done
  waits1=$(main_waits "$1")
  ended=$(date +%s%N)
  awk -v t=$((ended - started)) -v w=$((waits1 - waits0)) -v before="${before[*]}" -v after="${after[*]}" '
    BEGIN {
      n = split(before, b, " "); split(after, a, " ")
      for (i = 1; i <= n; ++i) printf "%.2f ", 100 * (a[i] - b[i]) / t
      printf "%.1f\n", w * 1e9 / t
    }'
}
