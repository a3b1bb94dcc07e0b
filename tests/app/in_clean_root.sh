#!/bin/bash
# Inside a mount namespace of its own (unshare -m): installs the package in a
# clean Debian 12 root, starts the program there as a user who is not root on
# the display DISPLAY names, and removes the package again. Prints what the
# test checks, one "name: value" a line.
#   in_clean_root.sh ROOT DEB APT_CACHE
set -euo pipefail
root="$1" deb="$2" cache="$3"

mount --make-rprivate /
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mkdir -p "$root/tmp/.X11-unix" "$cache"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
# The packages fetched once serve the next runs.
mount --bind "$cache" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/orvandile.deb"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

export DEBIAN_FRONTEND=noninteractive
in_root apt-get update -q >&2
in_root apt-get install -y -q --no-install-recommends /tmp/orvandile.deb >&2
echo "installed: $(in_root dpkg-query -W -f='${Status}' orvandile)"
echo "capabilities: $(in_root getcap /usr/bin/orvandile)"
for file in /usr/bin/orvandile-mib.so /usr/share/orvandile/quotas.dat /usr/share/orvandile/NTPServeur.txt \
            /usr/share/orvandile/noticedoc.htm /usr/share/applications/orvandile.desktop \
            /usr/share/icons/hicolor/32x32/apps/orvandile.png /usr/bin/aolsim; do
  [ -e "$root$file" ] && echo "present: $file" || echo "absent: $file"
done

in_root useradd --create-home --shell /bin/sh orvuser
chroot --userspec=orvuser:orvuser "$root" env -i HOME=/home/orvuser PATH=/usr/bin:/bin \
  DISPLAY="$DISPLAY" LANG=C.UTF-8 /usr/bin/orvandile >/dev/null 2>&1 &
program=$!
shown=""
for _ in $(seq 300); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Orvandile 1.8.4 win9x'; then shown=1; break; fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
echo "window: ${shown:+shown}"
if [ -n "$shown" ]; then
  # The process's owner as the root's own user list names it.
  [ "$(stat -c %u "/proc/$program")" = "$(in_root id -u orvuser)" ] && echo "user: orvuser"
  echo "effective: $(grep CapEff "/proc/$program/status" | cut -f2)"
  grep -o '/usr/bin/orvandile-mib.so' "/proc/$program/maps" | head -n 1 | sed 's/^/agent: /'
fi
kill -TERM "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[ -e "$root/home/orvuser/.config/orvandile/registry.sqlite3" ] && echo "store: made"

in_root dpkg -r orvandile >&2
echo "removed: $(in_root dpkg-query -W -f='${Status}' orvandile 2>/dev/null || echo gone)"
[ -e "$root/usr/bin/orvandile" ] && echo "left: /usr/bin/orvandile" || true
