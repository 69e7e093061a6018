#!/bin/sh
# Runs a Windows program under 64-bit Wine, quietly and without any window:
#   tests/windows/wine_run.sh program.exe [arguments...]
# The Wine prefix is $WINEPREFIX, by default build/wine-prefix of this
# checkout; Wine creates it on first use (make wine-test creates it once
# before the tests start). Standard streams and the exit status pass through.
# With CITEWALK_WINE_BITS=32 (tests/windows/wine32_run.sh) it runs a 32-bit
# program under 32-bit Wine instead, in a 32-bit prefix, by default
# build/wine-prefix-i686.
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ "${CITEWALK_WINE_BITS:-64}" = 32 ]; then
  : "${WINEPREFIX:=$root/build/wine-prefix-i686}"
  export WINEARCH=win32
  if [ -x /usr/lib/wine/wine ]; then
    wine=/usr/lib/wine/wine server=/usr/lib/wine/wineserver32
  else
    wine=wine server=wineserver
  fi
else
  : "${WINEPREFIX:=$root/build/wine-prefix}"
  if [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64 server=/usr/lib/wine/wineserver64
  else
    wine=wine64 server=wineserver
  fi
fi
export WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while a prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Keep the Wine server up for a while after the last program ends, so that a
# series of short runs does not start Wine afresh each time (seconds each).
# When a server is already up for the prefix this does nothing.
"$server" -p"${CITEWALK_WINE_LINGER:-20}" >/dev/null 2>&1 </dev/null
# The first program of a server starts Wine's own services (services.exe,
# explorer.exe, ...), which stay up as long as the server and would keep our
# standard streams: a caller reading our output to its end (ctest, Python's
# subprocess) would wait for them. A trivial program brings them up without
# our streams; with them up already it takes a tenth of a second.
"$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1
exec "$wine" "$@"
