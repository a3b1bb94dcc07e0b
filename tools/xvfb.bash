# Sourced by the shell scripts that need an X server of their own:
#   start_private_xvfb [SCREEN]   starts Xvfb on a free display (screen 0 is
#                                 SCREEN, default 1280x1024x24), exports
#                                 DISPLAY, then starts the window manager that
#                                 ORV_WINDOW_MANAGER names (openbox; none when
#                                 unset) and waits until it manages windows;
#                                 says why and fails when it cannot
#   stop_private_xvfb             ends what was started here, if anything

xvfb_pid=""
wm_pid=""

start_private_xvfb() {
  local fifo display=""
  if ! command -v Xvfb >/dev/null; then
    echo "${0##*/}: Xvfb is not installed" >&2
    return 1
  fi
  # Xvfb writes the number of the display it took to descriptor 3.
  fifo=$(mktemp -u /tmp/xvfb-display.XXXXXX)
  mkfifo "$fifo"
  # Without -noreset the server resets whenever its last client leaves, and
  # refuses the next one while it does.
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 20 display <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$display" ]; then
    echo "${0##*/}: Xvfb did not start" >&2
    stop_private_xvfb
    return 1
  fi
  export DISPLAY=":$display"
  start_window_manager || { stop_private_xvfb; return 1; }
}

start_window_manager() {
  case "${ORV_WINDOW_MANAGER:-}" in
    "") return 0 ;;
    openbox) ;;
    *)
      echo "${0##*/}: unknown window manager ${ORV_WINDOW_MANAGER}" >&2
      return 1 ;;
  esac
  # The package's own configuration: the user's would change what the tests see.
  openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >/dev/null 2>&1 &
  wm_pid=$!
  # Openbox drops the windows mapped while it starts up: it is ready once it
  # has taken a window in. A window lost that way is mapped anew, by another
  # probe; a probe slow to start on a busy machine is left to come up.
  local ready="" probes=()
  for _ in $(seq 20); do
    xmessage -name orv-wm-probe probe >/dev/null 2>&1 &
    probes+=($!)
    for _ in $(seq 10); do
      if xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id'; then ready=1; break; fi
      sleep 0.1
    done
    [ -n "$ready" ] && break
  done
  kill "${probes[@]}" 2>/dev/null || true
  wait "${probes[@]}" 2>/dev/null || true
  [ -n "$ready" ] && return 0
  echo "${0##*/}: openbox did not start" >&2
  return 1
}

stop_private_xvfb() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=""
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
