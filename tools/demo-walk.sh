#!/bin/sh
# The walk of make demo: starts the stand-in site on 127.0.0.1, walks 3
# generations from its oldest patent with --pause 0, exports, and shows the
# round summaries, the head of patents.csv and where walk.svg is.
#   tools/demo-walk.sh BUILD_DIR WALK_DIR
build=$1
walk=$2
mkdir -p "$walk"
"$build/citewalk_standin" --port-file "$walk/../standin.txt" >/dev/null &
site=$!
trap 'kill $site 2>/dev/null' EXIT INT TERM
tries=0
while [ ! -s "$walk/../standin.txt" ] && [ $tries -lt 100 ]; do sleep 0.05; tries=$((tries + 1)); done
read -r server root < "$walk/../standin.txt"
echo
echo "The stand-in site runs at $server; a walk of 3 generations from patent $root:"
echo "  CITEWALK_SEARCH_SERVER=$server citewalk --walk 3 --from $root --pause 0"
cd "$walk" || exit 1
CITEWALK_SEARCH_SERVER=$server "$build/citewalk" --walk 3 --from "$root" --pause 0
status=$?
echo "exit status: $status"
echo
"$build/citewalk" --export
echo
echo "patents.csv, its head:"
head -n 6 patents.csv
echo
if [ -f walk.svg ]; then
  echo "The picture: $walk/walk.svg"
else
  echo "The graph: $walk/walk.dot (with Graphviz's dot on the PATH, --export draws walk.svg)"
fi
exit $status
