#!/usr/bin/env bash
# Studies a PGN game with variations and comments with real mouse clicks and
# keys, under Xvfb: opens it with 读入 through the file dialog, steps to the
# branch whose alternatives the chat pane offers as buttons, chooses one, and
# steps on in that variation. Screenshots of each stage go to the output
# folder. The program reports where its controls are through
# TAMSEL_TRACE_POSITION.
#
#   tools/gui-check/xdotool-pgn-study.sh [build/bin] [output folder]
#
# Needs xdotool and imagemagick; run it inside xvfb-run (or any X display).
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
OUT=$(mkdir -p "${2:-/tmp/tamsel-pgn-study}" && cd "${2:-/tmp/tamsel-pgn-study}" && pwd)
TRACE=$(mktemp)
GAME=$(mktemp --suffix=.pgn)
: "${XDG_RUNTIME_DIR:=/tmp/tamsel-runtime-$(id -u)}"
export XDG_RUNTIME_DIR && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

cat >"$GAME" <<'PGN'
[Game "Chinese Chess"]
[Event "顺炮与屏风马"]
[Red "红方"]
[Black "黑方"]
[Result "*"]

{中炮开局的两种应法 Two answers to the central cannon.}
1. 炮二平五 {当头炮} 马８进７ {屏风马 the screen horses}
(1... 炮８平５ {顺炮 the same-direction cannons} 2. 马二进三 马８进７)
(1... 卒７进１ {卒底炮的先手})
2. 马二进三 车９平８ 3. 车一平二 马２进３ *
PGN

TAMSEL_TRACE_POSITION=$TRACE "$BIN/tamsel" >"$OUT/program.log" 2>&1 &
PROGRAM=$!
trap 'kill $PROGRAM 2>/dev/null || true; rm -f "$TRACE" "$GAME"' EXIT

field() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$TRACE"; }
entry() { awk -v k="$1" -v n="$2" '$1 == k && $2 == n { print $3, $4 }' "$TRACE"; }
until [ -s "$TRACE" ]; do sleep 0.1; done
sleep 0.5
read -r WX WY WW WH <<<"$(field window)"
shot() {
    sleep 0.3
    import -window root -crop "${WW}x${WH}+${WX}+${WY}" +repage "$OUT/$1.png"
    echo "shot $1: $(field chat)"
}
click() { xdotool mousemove $1 $2 click 1; sleep 0.2; }
wait_plies() { until [ "$(field plies)" = "$1" ]; do sleep 0.05; done; sleep 0.8; }

# 读入: the file dialog takes the file's name and Return.
click $(entry button read)
sleep 1
xdotool type --delay 20 "$GAME"
xdotool key Return
sleep 1
shot pgn-study-1-opened

# Next: red's move with its comment, a second later black's three answers.
click $(entry button next)
wait_plies 1
until [ -n "$(entry choice 0)" ]; do sleep 0.1; done
shot pgn-study-2-branch

# The second answer (顺炮) from its button in the chat pane.
click $(entry choice 1)
wait_plies 2
shot pgn-study-3-chosen

# On in the variation: red's move and black's reply.
click $(entry button next)
wait_plies 3
sleep 1.5
shot pgn-study-4-variation
