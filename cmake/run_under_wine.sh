#!/bin/sh
# Runs one Windows program under Wine on an X display of its own (a private
# Xvfb), with a Wine server that ends as soon as the program's processes have.
# A Wine server binds its desktop to the display of the first program it runs,
# so programs of one prefix never share a server across displays: the tests
# that come through here take turns (ctest RESOURCE_LOCK).
#   run_under_wine.sh WINE WINESERVER PROGRAM [ARGS...]
set -u
wine=$1
server=$2
shift 2

# A server left from an earlier run may hold a display that has gone.
"$server" -w

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$display_file"' EXIT INT TERM
# Xvfb writes its display number once it takes connections.
tries=0
while [ ! -s "$display_file" ]; do
  if ! kill -0 $xvfb 2>/dev/null || [ $tries -ge 400 ]; then
    echo "Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05
  tries=$((tries + 1))
done
DISPLAY=:$(cat "$display_file")
export DISPLAY

"$server" -p0
"$wine" "$@"
status=$?
"$server" -w
exit $status
