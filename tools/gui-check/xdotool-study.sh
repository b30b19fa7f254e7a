#!/usr/bin/env bash
# Studies a record with real mouse clicks, under Xvfb: the program runs with
# the hand-written sample library of the tests (tests/data/library-sample),
# whose first record has a branch right after the first move. It opens
# the first collection of 棋书, double-clicks the first title, steps forward
# to the branch, picks a reply with a button of the chat pane, steps back,
# plays the record's first move on the board, and asks for a hint with a
# double click. Screenshots of each stage go to the output folder. The
# program reports where its controls are through TAMSEL_TRACE_POSITION.
#
#   tools/gui-check/xdotool-study.sh [build/bin] [output folder]
#
# Needs xdotool and imagemagick; run it inside xvfb-run (or any X display).
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
OUT=$(mkdir -p "${2:-/tmp/tamsel-study}" && cd "${2:-/tmp/tamsel-study}" && pwd)
TRACE=$(mktemp)
: "${XDG_RUNTIME_DIR:=/tmp/tamsel-runtime-$(id -u)}"
export XDG_RUNTIME_DIR && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A copy of the program beside links to its data, with the sample library in
# place of the shipped one (the program finds its data beside itself).
STAGE=$(mktemp -d)
SAMPLE=$(cd "$(dirname "$0")/../../tests/data/library-sample" && pwd)
for item in "$BIN"/*; do ln -s "$item" "$STAGE/$(basename "$item")"; done
rm "$STAGE/tamsel" "$STAGE/library"
cp "$BIN/tamsel" "$STAGE/tamsel"
ln -s "$SAMPLE" "$STAGE/library"
TAMSEL_TRACE_POSITION=$TRACE "$STAGE/tamsel" >"$OUT/program.log" 2>&1 &
PROGRAM=$!
trap 'kill $PROGRAM 2>/dev/null || true; rm -rf "$TRACE" "$STAGE"' EXIT

field() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$TRACE"; }
# The line of a keyed entry: "menu 3 x y", "button next x y on", "choice 1 x y".
entry() { awk -v k="$1" -v n="$2" '$1 == k && $2 == n { print $3, $4 }' "$TRACE"; }
until [ -s "$TRACE" ]; do sleep 0.1; done
sleep 0.5
read -r OX OY CW CH VM TRANSFORM <<<"$(field board)"

read -r WX WY WW WH <<<"$(field window)"
shot() {
    sleep 0.3
    import -window root -crop "${WW}x${WH}+${WX}+${WY}" +repage "$OUT/$1.png"
    echo "shot $1: $(field chat)"
}
point() {
    local file=$(($(printf '%d' "'${1:0:1}") - 97)) rank=${1:1:1}
    echo $((OX + file * CW + CW / 2)) $((OY + VM / 2 + (9 - rank) * CH + CH / 2))
}
click() { xdotool mousemove $1 $2 click 1; sleep 0.2; }
plies() { field plies; }
wait_plies() { until [ "$(plies)" = "$1" ]; do sleep 0.05; done; sleep 0.8; }

# 棋书 > the first collection.
click $(entry menu 3)
xdotool key Down Return
sleep 0.5
shot study-1-titles

# Double-click the first title.
read -r LX LY ROW COUNT <<<"$(field list)"
xdotool mousemove $((LX + 40)) $((LY + ROW / 2)) click --repeat 2 --delay 80 1
sleep 0.5
shot study-2-opened

# Next: red's move, and a second later black's branch with its buttons.
click $(entry button next)
wait_plies 1
until [ -n "$(entry choice 0)" ]; do sleep 0.1; done
shot study-3-branch

# The second reply, from its button in the chat pane.
click $(entry choice 1)
wait_plies 2
shot study-4-chosen

# Back: to the start, red to move.
click $(entry button back)
wait_plies 0
shot study-5-back

# The record's first move played on the board; the branch comes again.
click $(point i4)
click $(point e4)
wait_plies 1
until [ -n "$(entry choice 0)" ]; do sleep 0.1; done
shot study-6-own-move
click $(entry choice 0)
wait_plies 2

# A double click on the board: the hint.
xdotool mousemove $(point a0) click --repeat 2 --delay 80 1
sleep 0.5
shot study-7-hint
