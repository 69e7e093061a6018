#!/bin/sh
# Installs the Debian packages named as arguments that are missing. As root it
# runs apt-get itself; otherwise it prints the one command to run. A name
# ending in :i386 adds that architecture first where it is missing.
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  # Packages of the i386 architecture (32-bit Wine) need it added first,
  # and the package lists read again.
  case "$missing" in
    *:i386*)
      if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386 && apt-get update -q >/dev/null
      fi ;;
  esac
  apt-get install -y -q $missing >/dev/null || { apt-get update -q >/dev/null && apt-get install -y -q $missing >/dev/null; }
else
  echo "Missing packages. Run: sudo apt-get install -y$missing" >&2
  exit 1
fi
