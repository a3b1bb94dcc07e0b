# Sourced by the scripts that start an X server of their own:
#   start_window_manager   starts the window manager that ORV_WINDOW_MANAGER
#                          names (openbox; none when unset) on $DISPLAY and
#                          waits until it manages windows; says why and
#                          fails when it cannot
#   stop_window_manager    ends the one started here, if any

wm_pid=""

start_window_manager() {
  case "${ORV_WINDOW_MANAGER:-}" in
    "") return 0 ;;
    openbox) ;;
    *)
      echo "${0##*/}: unknown window manager ${ORV_WINDOW_MANAGER}" >&2
      return 1 ;;
  esac
  # A configuration of its own: the user's would change what the tests see.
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
  kill "${probes[@]}" 2>/dev/null
  wait "${probes[@]}" 2>/dev/null
  [ -n "$ready" ] && return 0
  echo "${0##*/}: openbox did not start" >&2
  stop_window_manager
  return 1
}

stop_window_manager() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=""
  fi
}
