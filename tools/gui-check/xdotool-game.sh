#!/usr/bin/env bash
# Plays a whole game against the computer at 入门级 with real mouse clicks,
# under Xvfb: the player's moves are drawn at random from the legal moves
# tamsel-engine lists for the position the program reports (or, with
# PLAYER=engine, are tamsel-engine's depth-2 choices for the first
# OPENING moves). Screenshots go to the output folder; the program's
# start-up time and its longest pause while the computer thought are
# printed at the end. The program reports its position through
# TAMSEL_TRACE_POSITION.
#
#   tools/gui-check/xdotool-game.sh [build/bin] [output folder] [seed]
#
# Needs xdotool and imagemagick; run it inside xvfb-run (or any X display).
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
OUT=$(mkdir -p "${2:-/tmp/tamsel-game}" && cd "${2:-/tmp/tamsel-game}" && pwd)
SEED=${3:-7}
TRACE=$OUT/trace.txt
rm -f "$TRACE" "$OUT"/*.png
: "${XDG_RUNTIME_DIR:=/tmp/tamsel-runtime-$(id -u)}"
export XDG_RUNTIME_DIR && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

TAMSEL_TRACE_POSITION=$TRACE TAMSEL_REPORT_STARTUP=1 TAMSEL_REPORT_STALLS=1 \
    "$BIN/tamsel" >"$OUT/program.log" 2>&1 &
PROGRAM=$!
trap 'kill $PROGRAM 2>/dev/null || true' EXIT

field() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$TRACE"; }
until [ -s "$TRACE" ]; do sleep 0.1; done
sleep 0.5
read -r OX OY CW CH VM TRANSFORM <<<"$(field board)"
read -r WX WY WW WH <<<"$(field window)"

shot() { import -window root "$OUT/$1.png"; }
# Screen position of a square named like h2 (file letter, rank from red's side).
point() {
    local file=$(($(printf '%d' "'${1:0:1}") - 97)) rank=${1:1:1}
    local row=$((9 - rank))
    echo $((OX + file * CW + CW / 2)) $((OY + VM / 2 + row * CH + CH / 2))
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.15; }

# 游戏 > 直接开战, then 操作 > 等级 > 入门级 (or LEVEL), with the mouse and the menu keys.
click $((WX + 50)) $((WY + 10))
xdotool key Down Down Return; sleep 0.3
click $((WX + 88)) $((WY + 10))
xdotool key Down Down Right
for _ in $(seq 1 "${LEVEL:-0}"); do xdotool key Down; done   # LEVEL 0 入门级 .. 4 自由级
xdotool key Return; sleep 0.3
shot 01-started

RANDOM=$SEED
moves=0
while :; do
    sleep 0.1
    if [ "$(field asking)" = 1 ]; then
        shot 03-game-over
        xdotool key Escape   # no new game: the final position stays
        break
    fi
    [ "$(field ready)" = 1 ] || continue
    if [ "${PLAYER:-random}" = engine ] && [ $moves -lt "${OPENING:-6}" ]; then
        move=$(printf 'position fen %s\ngo depth 2\n' "$(field fen)" |
            (cat; sleep 2; echo quit) | "$BIN/tamsel-engine" | awk '/^bestmove/ { print $2 }')
    else
        # End of input lets the count finish; quit would stop it.
        mapfile -t legal < <(printf 'position fen %s\ngo perft 1\n' "$(field fen)" |
            "$BIN/tamsel-engine" | awk -F: '/^[a-i][0-9][a-i][0-9]:/ { print $1 }')
        [ ${#legal[@]} -gt 0 ] || { sleep 0.5; continue; }
        move=${legal[$((RANDOM % ${#legal[@]}))]}
    fi
    plies=$(field plies)
    click $(point "${move:0:2}")
    click $(point "${move:2:2}")
    moves=$((moves + 1))
    echo "move $moves: $move"
    until [ "$(field plies)" != "$plies" ]; do sleep 0.05; done
    [ $moves = "${SHOT_AFTER:-3}" ] && { sleep 1.5; shot 02-in-progress; }
done
sleep 0.5
shot 04-final
echo "plies played: $(field plies)"
# The close image, then Yes to "真的要走了?".
click $((WX + WW - 16)) $((WY + 10))
sleep 0.3
xdotool key Return
wait $PROGRAM || true
trap - EXIT
grep -E 'drawn|stall' "$OUT/program.log" || true
