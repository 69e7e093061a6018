#!/bin/sh
# Runs a Windows program under 64-bit Wine, quietly and without any window:
#   tests/windows/wine_run.sh program.exe [arguments...]
# The Wine prefix is $WINEPREFIX, by default build/wine-prefix of this
# checkout; Wine creates it on first use (make wine-test creates it once
# before the tests start). Standard streams and the exit status pass through.
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:=$(cd "$here/../.." && pwd)/build/wine-prefix}"
export WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while a prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ -x /usr/lib/wine/wine64 ]; then
  exec /usr/lib/wine/wine64 "$@"
fi
exec wine64 "$@"
