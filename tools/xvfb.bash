# Sourced by the shell scripts that need an X server of their own:
#   start_private_xvfb [SCREEN]   starts Xvfb on a free display (screen 0 is
#                                 SCREEN, default 1280x1024x24) and exports
#                                 DISPLAY; says why and fails when it cannot
#   stop_private_xvfb             ends the server started here, if any

xvfb_pid=""

start_private_xvfb() {
  local fifo display=""
  if ! command -v Xvfb >/dev/null; then
    echo "${0##*/}: Xvfb is not installed" >&2
    return 1
  fi
  # Xvfb writes the number of the display it took to descriptor 3.
  fifo=$(mktemp -u /tmp/xvfb-display.XXXXXX)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 20 display <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$display" ]; then
    echo "${0##*/}: Xvfb did not start" >&2
    stop_private_xvfb
    return 1
  fi
  export DISPLAY=":$display"
}

stop_private_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
