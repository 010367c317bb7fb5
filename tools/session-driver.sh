# shellcheck shell=bash
# Drives the real program on a virtual X server, for the scripts beside this
# one (sourced, not run): a fresh server of a given size, a 640x480 session
# started from the options window, its end.
# Needs Xvfb (xvfb), xdotool and xdpyinfo (x11-utils).

# Set by the functions below: the server's and the program's process ids,
# and the options window.
server_pid=
program_pid=
options=

stop_program() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
  fi
}

stop_all() {
  stop_program
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}

# require_tools NAME TOOL...: stops with one line when a tool is missing.
require_tools() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is missing" >&2; exit 1; }
  done
}

# start_server WIDTHxHEIGHT: a fresh X server of that size on a free display,
# which DISPLAY then names.
start_server() {
  stop_all
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.05; done
  DISPLAY=:$(tr -d ' \n' <"$number_file")
  export DISPLAY
  rm -f "$number_file"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "the X server for $1 did not start" >&2; exit 1; }
}

# start_program PROGRAM_DIR: the program from that directory, its options
# window open; sets options.
start_program() {
  stop_program
  "$1/ripple" >/dev/null 2>&1 &
  program_pid=$!
  # Captions may carry the application's name after them.
  options=$(xdotool search --sync --onlyvisible --name '^Ripple Options' | head -n 1)
  sleep 1 # let it paint
}

# start_session PROGRAM_DIR: the program from that directory, 640x480 chosen
# and GO! pressed.
start_session() {
  start_program "$1"
  # The list has the focus as the window opens: Home selects its first row and
  # Down the next one, 640x480. The buttons sit where the window's design puts
  # them (in twips, 15 to a pixel on this server): "GO!" at 78,184, "Exit" at 234,184.
  xdotool windowfocus --sync "$options"
  xdotool key --window "$options" Home Down
  sleep 0.3
  xdotool mousemove --window "$options" 78 184 click 1
  xdotool search --sync --onlyvisible --name '^DD Animation' >/dev/null
}

# end_session: Escape ends the session, "Exit" the program.
end_session() {
  xdotool key Escape
  sleep 0.5
  xdotool mousemove --window "$options" 234 184 click 1
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}
