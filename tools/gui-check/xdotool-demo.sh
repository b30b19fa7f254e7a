#!/usr/bin/env bash
# Runs the demonstration (游戏 → 演示) under Xvfb with real clicks, twice:
# first unattended until one of the end rules stops it, then stopped through
# the board's right-click menu (结束演示) while the computer is searching.
# Screenshots go to the output folder; the plies played, the time the first
# demonstration took and what the program reported at each step are printed.
# The program reports its state through TAMSEL_TRACE_POSITION.
#
#   tools/gui-check/xdotool-demo.sh [build/bin] [output folder] [minutes]
#
# `minutes` bounds the wait for an end rule (default 30). Needs xdotool and
# imagemagick; run it inside xvfb-run (or any X display).
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
OUT=$(mkdir -p "${2:-/tmp/tamsel-demo}" && cd "${2:-/tmp/tamsel-demo}" && pwd)
LIMIT=$((${3:-30} * 60))
WORK=$(mktemp -d)
TRACE=$WORK/trace.txt
rm -f "$OUT"/demo-*.png
: "${XDG_RUNTIME_DIR:=/tmp/tamsel-runtime-$(id -u)}"
export XDG_RUNTIME_DIR && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The program runs once per user; a name of its own keeps this run apart
# from a Tamsel the user (or another check) has open.
export USER="${USER:-user}-demo-check"

TAMSEL_TRACE_POSITION=$TRACE "$BIN/tamsel" >"$WORK/program.log" 2>&1 &
PROGRAM=$!
trap 'kill $PROGRAM 2>/dev/null || true; rm -rf "$WORK"' EXIT

field() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$TRACE" 2>/dev/null; }
until [ -s "$TRACE" ]; do sleep 0.1; done
sleep 0.5
read -r OX OY CW CH VM _ <<<"$(field board)"
read -r WX WY WW WH <<<"$(field window)"

# The window only (the board menu pops up inside it).
shot() { import -window root -crop "${WW}x${WH}+${WX}+${WY}" +repage "$OUT/$1.png"; }
click() { xdotool mousemove "$1" "$2" click "${3:-1}"; sleep 0.2; }
# 游戏, then the item above 退出, the last one: 演示 or 结束演示.
demoItem() {
    click $((WX + 50)) $((WY + 10))
    xdotool key Up Up Return
    sleep 0.3
}
state() { echo "demo $(field demo), plies $(field plies), thinking $(field thinking), animating $(field animating)"; }

# 1. Unattended until an end rule stops it.
demoItem
until [ "$(field demo)" = 1 ]; do sleep 0.1; done
started=$(date +%s)
echo "started: $(state)"
plies=0
last=0
while [ "$(field demo)" = 1 ]; do
    now=$(field plies)
    [ "$now" -gt 0 ] && plies=$now
    [ "$plies" -ge 20 ] && [ ! -e "$OUT/demo-1-running.png" ] && shot demo-1-running
    # The last position is kept (at most two seconds before the end), since
    # the end empties the board.
    if [ $(($(date +%s) - last)) -ge 2 ]; then
        shot demo-2-last-position
        last=$(date +%s)
    fi
    if [ $(($(date +%s) - started)) -gt "$LIMIT" ]; then
        echo "no end rule within $((LIMIT / 60)) minutes"
        exit 1
    fi
    sleep 0.2
done
sleep 1
shot demo-3-ended
echo "ended by a rule after $plies plies, $(($(date +%s) - started)) s: $(state)"

# 2. Stopped through the board's menu while the computer searches.
demoItem
until [ "$(field plies)" -ge 4 ]; do sleep 0.1; done
# A move has landed and the next search runs.
until [ "$(field thinking)" = 1 ] && [ "$(field animating)" = 0 ]; do sleep 0.02; done
click $((OX + 4 * CW + CW / 2)) $((OY + VM / 2 + 4 * CH + CH / 2)) 3
shot demo-4-menu
until [ "$(field thinking)" = 1 ] && [ "$(field animating)" = 0 ]; do sleep 0.02; done
before=$(state)
xdotool key Down Return
sleep 0.5
echo "stopped by the menu: before $before; after $(state)"
sleep 1
shot demo-5-stopped
echo "after a second: $(state)"

# The close image, then Yes to "真的要走了?".
click $((WX + WW - 16)) $((WY + 10))
sleep 0.3
xdotool key Return
wait $PROGRAM || true
trap - EXIT
rm -rf "$WORK"
