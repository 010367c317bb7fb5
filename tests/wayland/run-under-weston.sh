#!/usr/bin/env bash
# Runs a command under a Wayland compositor of its own, which starts before
# the command and stops after it: weston's headless back end with its CPU
# renderer, one 1920x1080 output, screenshots allowed (--debug), no
# animations, on a socket of this run. The command sees
# QT_QPA_PLATFORM=wayland and WAYLAND_DISPLAY; its exit status is this
# script's.
#   run-under-weston.sh COMMAND [ARGUMENTS...]
set -euo pipefail

command -v weston >/dev/null || { echo "run-under-weston: weston is not installed (Debian: weston; ./dev installs it)" >&2; exit 1; }
for tool in weston-info weston-screenshooter; do
  command -v "$tool" >/dev/null || { echo "run-under-weston: $tool is missing (Debian: weston)" >&2; exit 1; }
done

scratch=$(mktemp -d)
weston_pid=
cleanup() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# Wayland wants a runtime directory of the user's own, mode 0700.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ] ||
   [ "$(stat -c %a "$XDG_RUNTIME_DIR")" != 700 ]; then
  export XDG_RUNTIME_DIR=$scratch/runtime
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi

# The shell fades the whole output in after it starts, and windows out as
# they close: a screenshot would catch a picture halfway. No fades at all.
cat >"$scratch/weston.ini" <<'INI'
[shell]
startup-animation=none
animation=none
close-animation=none
focus-animation=none
INI

socket=ripple-test-$$
weston --backend=headless-backend.so --use-pixman --width=1920 --height=1080 --socket="$socket" \
  --idle-time=0 --config="$scratch/weston.ini" --debug --log="$scratch/weston.log" 2>>"$scratch/weston.log" &
weston_pid=$!
# Started: the socket answers, and the shell and the screenshot service are
# among the globals it offers.
ready() {
  WAYLAND_DISPLAY=$socket weston-info 2>/dev/null >"$scratch/globals" || return 1
  grep -q "'xdg_wm_base'" "$scratch/globals" && grep -q "'weston_screenshooter'" "$scratch/globals"
}
# Polled every 0.05 s for at most a minute: weston is up within a second on
# an idle machine, and far later on a loaded one.
for _ in $(seq 1200); do
  ready && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
if ! ready; then
  echo "run-under-weston: weston did not start; its log:" >&2
  cat "$scratch/weston.log" >&2 || true
  exit 1
fi

status=0
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@" || status=$?
exit "$status"
