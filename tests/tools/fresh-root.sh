#!/usr/bin/env bash
# Runs the README's two commands the way a new user would meet them: on a
# fresh Debian 12 (bookworm) root made with debootstrap --variant=minbase,
# with this checkout's HEAD copied in, as root, in a clean environment.
#
#   tests/tools/fresh-root.sh [--keep] [--root DIR] [--only test|run]
#
# ./test.sh runs first (it installs its own packages, builds and runs every
# test), then ./run.sh in its no-display form (a virtual screen, one shot,
# and the program ended). The output of both goes to the terminal and to
# DIR/fresh-root.log. The root is made in a new folder under /var/tmp
# unless --root names an empty or missing folder; it is removed at the end
# unless --keep is given. The Debian mirror is the one this machine's apt
# uses. Needs root, debootstrap (installed when missing) and a network.
set -euo pipefail

keep=0
root=
only=
while [ $# -gt 0 ]; do
  case "$1" in
    --keep) keep=1 ;;
    --root) root=$2; shift ;;
    --only) only=$2; shift ;;
    *) echo "usage: $0 [--keep] [--root DIR] [--only test|run]" >&2; exit 2 ;;
  esac
  shift
done
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, mount, chroot)" >&2; exit 2; }
here=$(cd "$(dirname "$0")/../.." && pwd)

# The first Debian mirror named in apt's sources (one-line or deb822 form).
mirror() {
  local uri
  uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { print $i; exit } }')
  if [ -z "$uri" ]; then
    uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
      awk 'tolower($1) == "uris:" && $2 !~ /security/ { print $2; exit }')
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

if [ -z "$root" ]; then
  root=$(mktemp -d /var/tmp/velnortool-fresh-root-XXXXXX)
else
  mkdir -p "$root"
  [ -z "$(ls -A "$root")" ] || { echo "$0: $root is not empty" >&2; exit 2; }
fi
root=$(realpath "$root")
log=$root.log

mounted=()
cleanup() {
  local status=$? i
  # Innermost first; a lazy unmount for whatever a stray process still holds.
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  if findmnt -rn -o TARGET | grep -q "^$root/"; then
    echo "$0: something is still mounted under $root; leaving it in place" >&2
  elif [ "$keep" -eq 0 ]; then
    rm -rf --one-file-system "$root"
  else
    echo "The root stays in $root."
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mount_in() {  # mount_in TARGET MOUNT-ARGUMENTS...: mounts and remembers it
  local target=$root$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
  # Nothing mounted below it travels back to the host's own tree.
  mount --make-private "$target"
}

command -v debootstrap >/dev/null || {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
}
start=$SECONDS
echo "Making a fresh bookworm root in $root from $(mirror) (log: $log)" | tee "$log"
debootstrap --variant=minbase bookworm "$root" "$(mirror)" >>"$log" 2>&1 ||
  { tail -n 20 "$log" >&2; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
# As on an installed system: "/" open to every user (mktemp made it 0700,
# and the tests' desktops run as "nobody"), and a mount point of its own,
# as the GNOME tests' private PID namespace needs one to mount its /proc.
chmod 755 "$root"
mount --bind "$root" "$root"
mounted+=("$root")
mount --make-private "$root"

# The project as committed: HEAD, without build trees or local changes.
mkdir -p "$root/root/velnortool"
git -C "$here" archive --format=tar HEAD | tar -x -C "$root/root/velnortool"

mount_in /proc -t proc proc
mount_in /sys --bind /sys
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs
mount_in /tmp -t tmpfs -o mode=1777,nosuid,nodev tmpfs
mount_in /run -t tmpfs -o mode=0755,nosuid,nodev tmpfs

inside() {  # inside COMMAND: runs it as root in the root, in a clean environment
  chroot "$root" /usr/bin/env -i \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    /bin/bash -c "cd /root/velnortool && $1"
}

status=0
if [ "$only" != run ]; then
  echo "== ./test.sh" | tee -a "$log"
  test_start=$SECONDS
  inside ./test.sh 2>&1 | tee -a "$log" || status=1
  echo "== ./test.sh: $([ $status -eq 0 ] && echo passed || echo FAILED)" \
    "in $((SECONDS - test_start)) s" | tee -a "$log"
fi
if [ "$only" != test ]; then
  echo "== ./run.sh" | tee -a "$log"
  run_status=0
  inside ./run.sh 2>&1 | tee -a "$log" || run_status=1
  echo "== ./run.sh: $([ $run_status -eq 0 ] && echo passed || echo FAILED)" | tee -a "$log"
  [ $run_status -eq 0 ] || status=1
fi
echo "== fresh root: $([ $status -eq 0 ] && echo passed || echo FAILED)" \
  "in $((SECONDS - start)) s" | tee -a "$log"
exit "$status"
