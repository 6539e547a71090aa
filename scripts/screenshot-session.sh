# Sourced by the screenshot scripts: builds Quorvid and starts a private
# 1366 x 768 X server with openbox. Leaves $work (a scratch folder), sets
# DISPLAY, and on exit ends $app (the script's Quorvid, once it sets it),
# the window manager and the server, and removes $work.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quorvid
work=$(mktemp -d)
app=""
wm=""
trap 'kill $app $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
wm=$!
