#!/bin/sh
# Runs a 32-bit Windows program under 32-bit Wine (Debian's wine32 of the
# i386 architecture), as tests/windows/wine_run.sh does for 64-bit ones:
#   tests/windows/wine32_run.sh program.exe [arguments...]
CITEWALK_WINE_BITS=32 exec "$(dirname "$0")/wine_run.sh" "$@"
