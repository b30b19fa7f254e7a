#!/usr/bin/env bash
# Screenshots of the program's window at its three sizes (大, 中, 小), in
# simplified and in traditional characters, each with a game in progress:
# a game against the computer at 入门级 in which the player's first MOVES
# moves are tamsel-engine's depth-2 choices, played with real mouse clicks.
# The window size is set in chess.dat, as the settings dialog leaves it.
#
#   tools/gui-check/screenshots.sh [build/bin] [output folder] [moves]
#
# Writes window-{big,middle,small}-{simplified,traditional}.png. Needs
# xdotool and imagemagick; run it inside xvfb-run (or any X display).
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
OUT=$(mkdir -p "${2:-/tmp/tamsel-shots}" && cd "${2:-/tmp/tamsel-shots}" && pwd)
MOVES=${3:-6}
: "${XDG_RUNTIME_DIR:=/tmp/tamsel-runtime-$(id -u)}"
export XDG_RUNTIME_DIR && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A private copy of the program, so that its chess.dat is ours.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$BIN"/. "$WORK"/
rm -f "$WORK/chess.dat"
TRACE=$WORK/trace.txt

field() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$TRACE"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.15; }

start() {  # start LANGID
    rm -f "$TRACE"
    TAMSEL_LANGID=$1 TAMSEL_TRACE_POSITION=$TRACE "$WORK/tamsel" >"$WORK/program.log" 2>&1 &
    PROGRAM=$!
    until [ -s "$TRACE" ]; do sleep 0.1; done
    sleep 0.5
    read -r OX OY CW CH VM _ <<<"$(field board)"
    read -r WX WY WW WH <<<"$(field window)"
}

quit() {  # the close image, then Yes to "真的要走了?"
    click $((WX + WW - 16)) $((WY + 10))
    sleep 0.3
    xdotool key Return
    wait "$PROGRAM" || true
}

# Screen position of a square named like h2 (file letter, rank from red's side).
point() {
    local file=$(($(printf '%d' "'${1:0:1}") - 97)) rank=${1:1:1}
    local row=$((9 - rank))
    echo $((OX + file * CW + CW / 2)) $((OY + VM / 2 + row * CH + CH / 2))
}

# A first start writes chess.dat; its settings block follows five 1,396-byte
# profiles: the window's place at 22 and 24, the board size at 88.
start 2052
quit
SETTINGS=$((5 * 1396))

for lang in simplified traditional; do
    langid=2052
    [ $lang = traditional ] && langid=1028
    for size in 3 2 1; do
        name=$([ $size = 3 ] && echo big || ([ $size = 2 ] && echo middle || echo small))
        printf "\\x$size" | dd of="$WORK/chess.dat" bs=1 seek=$((SETTINGS + 88)) conv=notrunc \
            status=none
        printf '\0\0\0\0' | dd of="$WORK/chess.dat" bs=1 seek=$((SETTINGS + 22)) conv=notrunc \
            status=none
        start $langid
        # 游戏 > 直接开战, then 操作 > 等级 > 入门级, with the mouse and the menu keys.
        click $((WX + 50)) $((WY + 10))
        xdotool key Down Down Return
        sleep 0.3
        click $((WX + 88)) $((WY + 10))
        xdotool key Down Down Right Return
        sleep 0.3
        for ((i = 0; i < MOVES; i++)); do
            until [ "$(field ready)" = 1 ]; do sleep 0.1; done
            move=$(printf 'position fen %s\ngo depth 2\n' "$(field fen)" |
                (cat; sleep 1; echo quit) | "$WORK/tamsel-engine" |
                awk '/^bestmove/ { print $2 }')
            plies=$(field plies)
            click $(point "${move:0:2}")
            click $(point "${move:2:2}")
            until [ "$(field plies)" != "$plies" ]; do sleep 0.05; done
        done
        until [ "$(field ready)" = 1 ] && [ "$(field idle)" = 1 ]; do sleep 0.1; done
        sleep 1
        import -window root -crop "${WW}x${WH}+${WX}+${WY}" +repage \
            "$OUT/window-$name-$lang.png"
        echo "window-$name-$lang.png: ${WW}x${WH}"
        quit
    done
done
