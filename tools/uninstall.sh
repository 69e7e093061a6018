#!/bin/sh
# Removes what the last `cmake --install` of a build folder installed: every
# file in its install_manifest.txt (under DESTDIR), then the folders that
# install made (install_dirs.txt) where they are empty. DESTDIR and PREFIX
# must be those of the install (install_root.txt holds them joined): given
# others, it stops before anything is removed.
# Usage: tools/uninstall.sh BUILD_DIR DESTDIR PREFIX
set -eu
build=$1
destdir=${2%/}
prefix=${3%/}
manifest="$build/install_manifest.txt"
dirs="$build/install_dirs.txt"
if [ ! -f "$manifest" ] || [ ! -f "$build/install_root.txt" ]; then
  echo "uninstall: nothing was installed from $build" >&2
  exit 1
fi
installed=$(cat "$build/install_root.txt")
if [ "${installed%/}" != "$destdir$prefix" ]; then
  echo "uninstall: the last install from $build went to ${installed%/}, not $destdir$prefix;" \
    "give make uninstall the PREFIX and DESTDIR that make install had" >&2
  exit 1
fi
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$destdir$file" ] || [ -L "$destdir$file" ]; then
    rm -f -- "$destdir$file"
    echo "removed $destdir$file"
  fi
done < "$manifest"
if [ -f "$dirs" ]; then
  sort -r "$dirs" | while IFS= read -r dir; do
    case "$dir" in "$destdir$prefix"/*|"$destdir$prefix") ;; *) continue ;; esac
    if [ -d "$dir" ] && rmdir -- "$dir" 2>/dev/null; then echo "removed $dir/"; fi
  done
fi
rm -f -- "$manifest" "$dirs" "$build/install_root.txt"
