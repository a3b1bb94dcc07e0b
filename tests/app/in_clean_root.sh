#!/bin/bash
# Inside a mount namespace of its own (unshare -m): installs the package in a
# clean Debian 12 root, starts the program there as a user who is not root
# but in the helper's group on the display DISPLAY names, in a network
# namespace of its own (a cable card with its default route, nothing of the
# machine's), presses "Reset", "Aide" and "A propos" as the user would, runs
# the report; starts it again as a user outside the group, who gets the
# notice and a program that runs; and removes the package again. Prints what
# the test checks, one "name: value" a line.
#   in_clean_root.sh ROOT DEB APT_CACHE MULTIARCH DBGSYM
set -euo pipefail
root="$1" deb="$2" cache="$3" multiarch="$4" dbgsym="$5"
private="/usr/lib/$multiarch/orvandile"

mount --make-rprivate /
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mkdir -p "$root/tmp/.X11-unix" "$cache"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
# The packages fetched once serve the next runs.
mount --bind "$cache" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/orvandile.deb"
cp "$dbgsym" "$root/tmp/orvandile-dbgsym.ddeb"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

export DEBIAN_FRONTEND=noninteractive
in_root apt-get update -q >&2
in_root apt-get install -y -q --no-install-recommends /tmp/orvandile.deb >&2
echo "installed: $(in_root dpkg-query -W -f='${Status}' orvandile)"
in_root apt-get install -y -q --no-install-recommends /tmp/orvandile-dbgsym.ddeb >&2
echo "debug symbols: $(in_root dpkg-query -W -f='${Status}' orvandile-dbgsym)"
# The machine's gdb on the installed program, looking for symbols where
# Debian's gdb would: the file it reads and where main is.
gdb -batch -nx -iex "set debug-file-directory $root/usr/lib/debug" -iex "set verbose on" \
    -ex "info line main" "$root/usr/bin/orvandile" 2>&1 |
  sed -n -e "s|^Reading symbols from $root\(/usr/lib/debug/[^ ]*\)\.\.\.$|symbols read: \1|p" \
         -e 's/^Line [0-9]* of "\([^"]*\)".*/main: \1/p'
in_root getcap -r /usr 2>/dev/null | sed 's/^/capability: /'
for file in /usr/bin/orvandile /usr/bin/orvandile-report "$private/orvandile-helper" "$private/orvandile-mib.so" \
            /usr/share/orvandile/quotas.dat /usr/share/orvandile/NTPServeur.txt /usr/share/orvandile/noticedoc.htm \
            /usr/share/applications/orvandile.desktop /usr/share/metainfo/com.kovra.orvandile.metainfo.xml \
            /usr/share/icons/hicolor/48x48/apps/orvandile.png /usr/share/icons/hicolor/scalable/apps/orvandile.svg \
            /usr/share/man/man1/orvandile.1.gz /usr/share/doc/orvandile/copyright /usr/bin/aolsim; do
  [ -e "$root$file" ] && echo "present: $file" || echo "absent: $file"
done
echo "help: $(in_root /usr/bin/orvandile --help 2>&1 | head -n 1)"
echo "group: $(in_root getent group orvandile | cut -d: -f1)"
echo "helper file: $(in_root stat -c '%U:%G %a' "$private/orvandile-helper")"

# orvuser may use the helper, as the README says a user is let in; visitor may not.
in_root useradd --create-home --shell /bin/sh orvuser
in_root adduser --quiet orvuser orvandile
in_root useradd --create-home --shell /bin/sh visitor
# The user's browser: whatever xdg-open hands it is written down.
printf '#!/bin/sh\necho "$@" >> /tmp/opened\n' > "$root/usr/local/bin/browser-stand-in"
chmod 755 "$root/usr/local/bin/browser-stand-in"
# Sets user_env: what the user's session gives the program.
env_of() { # user
  user_env=(env -i HOME="/home/$1" PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY" LANG=C.UTF-8
            XDG_CONFIG_HOME="/home/$1/.config-elsewhere" BROWSER=/usr/local/bin/browser-stand-in)
}

# The first window whose name matches, once it shows (10 s at the most); empty when none did.
window_named() { # pattern
  local found=""
  for _ in $(seq 100); do
    found=$(xdotool search --name "$1" 2>/dev/null | head -n 1) && [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}

# The program's network: lo and a cable card whose table has lost its
# default route (as an earlier version's tear-down could leave it): Reset's
# repair puts one back through the helper, marked as the session's own.
# Sets program (its pid) and window (its main window, empty when none showed).
start_program() { # user
  env_of "$1"
  unshare --net -- sh -c '
    ip link set lo up
    ip link add cable0 type veth peer name modem0
    ip link set modem0 up
    ip addr add 10.12.0.2/24 dev cable0
    ip link set cable0 up
    user=$1; shift
    exec chroot --userspec="$user:$user" "$0" "$@"' "$root" "$1" "${user_env[@]}" /usr/bin/orvandile \
    >/dev/null 2>"$root/tmp/program-errors-$1" &
  program=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name '^Orvandile 1.8.4 win9x' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
}

start_program orvuser
echo "window: ${window:+shown}"

# The centre of a control of the main window (template 102, 249 x 217 units).
click() { # x_units y_units
  eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "wx=" $NF} /Absolute upper-left Y/ {print "wy=" $NF}
                                      /Width:/ {print "ww=" $NF} /Height:/ {print "wh=" $NF}')"
  xdotool mousemove --sync $((wx + $1 * ww / 249)) $((wy + $2 * wh / 217)) click 1
}

if [ -n "$window" ]; then
  [ "$(stat -c %u "/proc/$program")" = "$(in_root id -u orvuser)" ] && echo "user: orvuser"
  echo "program effective: $(grep CapEff "/proc/$program/status" | cut -f2)"
  helper=$(pgrep -P "$program" -f orvandile-helper | head -n 1 || true)
  [ -n "$helper" ] && echo "helper effective: $(grep CapEff "/proc/$helper/status" | cut -f2)"
  grep -o "$private/orvandile-mib.so" "/proc/$program/maps" | head -n 1 | sed 's/^/agent: /'

  click 217 103  # Reset: a default route to the cable's gateway, through the helper
  for _ in $(seq 100); do
    route=$(nsenter --net="/proc/$program/ns/net" ip -4 route show default)
    [ -n "$route" ] && break
    sleep 0.1
  done
  echo "route: $route"

  click 217 163  # Aide: the help page in the user's browser
  for _ in $(seq 100); do [ -s "$root/tmp/opened" ] && break; sleep 0.1; done
  echo "opened: $(cat "$root/tmp/opened" 2>/dev/null)"

  click 217 148  # A propos
  about=$(window_named '^Orvandile - A propos')
  echo "about: ${about:+shown}"
  [ -n "$about" ] && { xdotool key --window "$about" Return 2>/dev/null || true; }
fi
kill -TERM "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
errors="$root/tmp/program-errors-orvuser"
grep -q 'missing powers' "$errors" && echo "notice: $(grep 'missing powers' "$errors")"
sed 's/^/program said: /' "$errors"
[ -e "$root/home/orvuser/.config-elsewhere/orvandile/registry.sqlite3" ] && echo "store: made"
env_of orvuser
report=$(chroot --userspec=orvuser:orvuser "$root" "${user_env[@]}" /usr/bin/orvandile-report 2>&1 | head -n 1 || true)
echo "report: $report"

# A user outside the group: the helper does not start for them; the start's
# notice says why and how to mend it, and the program runs on.
start_program visitor
echo "visitor window: ${window:+shown}"
if [ -n "$window" ]; then
  box=$(window_named '^Orvandile$')
  echo "visitor notice: ${box:+shown}"
  # A look at it: ORV_PACKAGE_SHOT="build/main/bin/orvandile-screenshot /tmp/notice.png".
  # shellcheck disable=SC2086
  [ -n "${ORV_PACKAGE_SHOT:-}" ] && [ -n "$box" ] && { $ORV_PACKAGE_SHOT || true; }
  kill -0 "$program" 2>/dev/null && echo "visitor running: yes"
  pgrep -P "$program" -f orvandile-helper >/dev/null && echo "visitor helper: running"
  [ -n "$box" ] && { xdotool key --window "$box" Return 2>/dev/null || true; }
fi
kill -TERM "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
sed 's/^/visitor said: /' "$root/tmp/program-errors-visitor"

in_root dpkg -r orvandile-dbgsym orvandile >&2
echo "removed: $(in_root dpkg-query -W -f='${Status}' orvandile 2>/dev/null || echo gone)"
[ -e "$root/usr/bin/orvandile" ] && echo "left: /usr/bin/orvandile" || true
