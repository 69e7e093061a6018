#!/bin/sh
# Removes what the last `cmake --install` of a build folder installed: every
# file in its install_manifest.txt, then the folders that install made
# (install_dirs.txt) where they are empty. ROOT is DESTDIR and PREFIX joined,
# as make install used them; a manifest entry outside ROOT stops it before
# anything is removed, so another PREFIX or DESTDIR than the install's
# removes nothing.
# Usage: tools/uninstall.sh BUILD_DIR ROOT
set -eu
build=$1
root=${2%/}
manifest="$build/install_manifest.txt"
dirs="$build/install_dirs.txt"
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest is missing: nothing was installed from $build" >&2
  exit 1
fi
while IFS= read -r file || [ -n "$file" ]; do
  case "$file" in
    "$root"/*) ;;
    *) echo "uninstall: $file was not installed under $root;" \
         "give make uninstall the PREFIX and DESTDIR that make install had" >&2
       exit 1 ;;
  esac
done < "$manifest"
while IFS= read -r file || [ -n "$file" ]; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
done < "$manifest"
if [ -f "$dirs" ]; then
  sort -r "$dirs" | while IFS= read -r dir; do
    case "$dir" in "$root"/*|"$root") ;; *) continue ;; esac
    if [ -d "$dir" ] && rmdir -- "$dir" 2>/dev/null; then echo "removed $dir/"; fi
  done
fi
rm -f -- "$manifest" "$dirs"
