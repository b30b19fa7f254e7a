#!/usr/bin/env bash
# Sets up a position under Xvfb with real clicks: 游戏 → 摆局, pieces placed
# from the board's right-click menu (its piece items are drawn as pieces),
# a piece dragged with the mouse, then the red general dragged across the
# river, which turns the board and lets the computer open as red.
# Screenshots setup-*.png go to the output folder.
#
#   tools/gui-check/xdotool-setup.sh [build/bin] [output folder]
#
# Needs xdotool and imagemagick; run it inside xvfb-run (or any X display).
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
OUT=$(mkdir -p "${2:-/tmp/tamsel-setup}" && cd "${2:-/tmp/tamsel-setup}" && pwd)
WORK=$(mktemp -d)
TRACE=$WORK/trace.txt
rm -f "$OUT"/setup-*.png
: "${XDG_RUNTIME_DIR:=/tmp/tamsel-runtime-$(id -u)}"
export XDG_RUNTIME_DIR && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The program runs once per user; a name of its own keeps this run apart
# from a Tamsel the user (or another check) has open.
export USER="${USER:-user}-setup-check"

TAMSEL_TRACE_POSITION=$TRACE "$BIN/tamsel" >"$WORK/program.log" 2>&1 &
PROGRAM=$!
trap 'kill $PROGRAM 2>/dev/null || true; rm -rf "$WORK"' EXIT

field() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$TRACE" 2>/dev/null; }
until [ -s "$TRACE" ]; do sleep 0.1; done
sleep 0.5
read -r OX OY CW CH VM _ <<<"$(field board)"
read -r WX WY WW WH <<<"$(field window)"

shot() { import -window root -crop "${WW}x${WH}+${WX}+${WY}" +repage "$OUT/$1.png"; }
# Screen position of a square named like e0 (file letter, rank from red's side).
point() {
    local file=$(($(printf '%d' "'${1:0:1}") - 97)) rank=${1:1:1}
    echo $((OX + file * CW + CW / 2)) $((OY + VM / 2 + (9 - rank) * CH + CH / 2))
}
click() { xdotool mousemove "$1" "$2" click "${3:-1}"; sleep 0.3; }
# Right press on a square, then the menu's items by keys: `down` presses of
# Down (the first reaches 去掉, the second 车), Right into the piece's
# submenu, `colour` 0 for red, 1 for black.
put() {
    click $(point "$1") 3
    for _ in $(seq 1 "$2"); do xdotool key Down; done
    xdotool key Right
    [ "$3" = 1 ] && xdotool key Down
    xdotool key Return
    sleep 0.3
}

# 游戏, then 摆局 (the item above 演示 and 退出).
click $((WX + 50)) $((WY + 10))
xdotool key Up Up Up Return
sleep 0.5
shot setup-1-generals

put e5 3 0   # 马: a red horse between the generals
put c7 2 1   # 车: a black chariot
put g3 7 0   # 兵: a red soldier
put d0 6 0   # 士: a red advisor
put g9 5 1   # 相: a black elephant
# The chariot submenu open over the board.
click $(point a5) 3
xdotool key Down Down Right
sleep 0.5
shot setup-2-menu
xdotool key Escape Escape
sleep 0.3
# Press on the black chariot, move, let go: it is dragged to c4.
read -r X Y <<<"$(point c7)"
xdotool mousemove "$X" "$Y" mousedown 1
sleep 0.2
read -r X Y <<<"$(point c5)"
xdotool mousemove "$X" "$Y"
sleep 0.2
read -r X Y <<<"$(point c4)"
xdotool mousemove "$X" "$Y" mouseup 1
sleep 0.5
shot setup-3-position
echo "set up: $(field fen)"

# The red general across the river: the computer takes red and opens.
click $(point e0)
click $(point e7)
until [ "$(field plies)" = 1 ] && [ "$(field animating)" = 0 ]; do sleep 0.1; done
sleep 0.5
shot setup-4-computer-red
echo "started: $(field fen), transform $(field board | awk '{ print $6 }'), my side $(field myside)"

click $((WX + WW - 16)) $((WY + 10))
sleep 0.3
xdotool key Return
wait $PROGRAM || true
trap - EXIT
rm -rf "$WORK"
