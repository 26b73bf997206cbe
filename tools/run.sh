#!/bin/sh
# Builds PandrelPt3.exe with the `windows` preset and runs it under Wine, in
# the build tree's own Wine prefix.  With a display the dialog opens there.
# Without one (DISPLAY unset) the program runs on an Xvfb of the tree's own:
# the script presses "List Zip Entries" (the dialog's default button, which
# has the focus at start-up), saves a screenshot, prints where it is, and
# closes the program.
#
# PANDREL_RUN_BUILD_DIR picks another build folder (default build/windows).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh

build="${PANDREL_RUN_BUILD_DIR:-build/windows}"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target PandrelPt3 -j "$(nproc)"
exe="$build/app/PandrelPt3.exe"
run="$build/wine-run"

if [ -n "$DISPLAY" ]; then
  exec "$run" "$exe"
fi

# No display: the tree's own Xvfb, started by the runner's setup unless it
# already runs (then it is left running for whoever started it).
own_xvfb=no
if [ ! -s "$build/xvfb/display" ]; then
  own_xvfb=yes
fi
"$run" --setup
DISPLAY=":$(cat "$build/xvfb/display")"
export DISPLAY

stop() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ "$own_xvfb" = yes ] && "$run" --cleanup || true
}
trap stop EXIT

"$run" "$exe" &
program_pid=$!

# Waits (up to 60 s) for the dialog's X window.
window=""
i=0
while [ -z "$window" ]; do
  window=$(xdotool search --name '^Pandrel Part 3$' 2>/dev/null | head -n 1 || true)
  i=$((i + 1))
  if [ $i -gt 600 ]; then echo "The dialog did not appear." >&2; exit 1; fi
  [ -z "$window" ] && sleep 0.1
done

shot="$build/PandrelPt3-screenshot.png"
# Waits until the screen stops changing: two equal shots in a row that
# differ from `$1` (up to 20 s).
settle() {
  previous="$1"
  n=0
  while [ $n -lt 100 ]; do
    sleep 0.2
    import -window root "$shot.new.png"
    current=$(md5sum <"$shot.new.png")
    if [ "$current" = "$last" ] && [ "$current" != "$previous" ]; then
      return 0
    fi
    last="$current"
    n=$((n + 1))
  done
  return 1
}
last=""
settle "" || true
started="$last"

# "List Zip Entries" is the default button and has the focus: Enter runs it.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" Return
settle "$started" || echo "The window did not change after the click." >&2
# The dialog alone; the whole screen if the window cannot be taken.
import -window "$window" "$shot" 2>/dev/null || mv "$shot.new.png" "$shot"
rm -f "$shot.new.png"
echo "Screenshot after \"List Zip Entries\": $shot"

# Escape closes the dialog, which ends the program.
xdotool key --window "$window" Escape 2>/dev/null || true
i=0
while kill -0 "$program_pid" 2>/dev/null; do
  i=$((i + 1))
  if [ $i -gt 200 ]; then echo "The program did not close." >&2; exit 1; fi
  sleep 0.1
done
program_pid=""
