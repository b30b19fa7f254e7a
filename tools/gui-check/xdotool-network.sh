#!/usr/bin/env bash
# Two programs on one machine play a network game with real clicks, under
# Xvfb: one hosts (--host), the other challenges it (--join 127.0.0.1), a
# third watches (--watch 127.0.0.1); the players press 开战, play a few moves
# in turn, and all three chat (typed lines and a ready phrase). Screenshots
# of the windows go to the output folder. Each program
# reports its position and where its controls are through
# TAMSEL_TRACE_POSITION.
#
#   xvfb-run -a -s "-screen 0 1720x1430x24" tools/gui-check/xdotool-network.sh \
#       [build/bin] [output folder]
#
# Needs xdotool and imagemagick. TAMSEL_NET_PORT chooses another port.
# HANDICAP=1: before the start the host gives its left horse as odds (right
# press, 让掉 from the board's menu) and the challenger accepts them.
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
OUT=$(mkdir -p "${2:-/tmp/tamsel-network}" && cd "${2:-/tmp/tamsel-network}" && pwd)
: "${XDG_RUNTIME_DIR:=/tmp/tamsel-runtime-$(id -u)}"
export XDG_RUNTIME_DIR && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export TAMSEL_NET_PORT=${TAMSEL_NET_PORT:-5790}
rm -f "$OUT"/*.trace "$OUT"/*.png

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
launch() {  # name, then the program's options
    local name=$1
    shift
    TAMSEL_TRACE_POSITION=$OUT/$name.trace "$BIN/tamsel" "$@" >"$OUT/$name.log" 2>&1 &
    pids+=($!)
    until [ -s "$OUT/$name.trace" ]; do sleep 0.1; done
}
field() { awk -v k="$2" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$OUT/$1.trace"; }
wait_for() {  # name, field, value
    local tries=0
    until [ "$(field "$1" "$2")" = "$3" ]; do
        sleep 0.1
        tries=$((tries + 1))
        [ $tries -lt 300 ] || { echo "timed out: $1 $2 != $3" >&2; exit 1; }
    done
}
window_of() { xdotool search --sync --all --pid "$1" --name '^Tamsel1.46$' | head -1; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.15; }
# Screen position of a square named from red's side (h2), as `name` shows it.
point() {
    local ox oy cw ch vm t
    read -r ox oy cw ch vm t <<<"$(field "$1" board)"
    local file=$(($(printf '%d' "'${2:0:1}") - 97)) row=$((9 - ${2:1:1}))
    if [ "$t" = 4 ]; then file=$((8 - file)); row=$((9 - row)); fi
    echo $((ox + file * cw + cw / 2)) $((oy + vm / 2 + row * ch + ch / 2))
}
shot() {  # name, file
    xdotool windowactivate --sync "$2" 2>/dev/null || xdotool windowraise "$2"
    sleep 0.4
    import -window "$2" "$OUT/$3.png"
}

launch host --host --name 擂主甲
HOSTWIN=$(window_of "${pids[0]}")
xdotool windowmove "$HOSTWIN" 0 0
read -r _ _ HOSTW _ <<<"$(field host window)"
launch challenger --join 127.0.0.1 --name 攻擂乙
CHWIN=$(window_of "${pids[1]}")
xdotool windowmove "$CHWIN" $((HOSTW + 8)) 0
wait_for host net "1 0 0"
wait_for challenger net "1 0 0"
launch watcher --watch 127.0.0.1 --name 观众丙
WATCHWIN=$(window_of "${pids[2]}")
xdotool windowmove "$WATCHWIN" 0 716
wait_for watcher net "1 0 0"
sleep 0.5

moves=(h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 b0c2 h7h3 c3c4)
if [ "${HANDICAP:-0}" = 1 ]; then
    xdotool mousemove $(point host b0) click 3
    sleep 0.5
    import -window root "$OUT/network-handicap-menu.png"
    xdotool key Down Return   # the first enabled item: 让掉
    sleep 0.5
    # The watcher's board follows the host's.
    wait_for watcher fen "$(field host fen)"
    shot watcher "$WATCHWIN" network-handicap-watcher
    read -r x y _ <<<"$(field host start)"
    click "$x" "$y"
    sleep 1
    import -window root "$OUT/network-handicap-question.png"
    xdotool windowactivate --sync "$CHWIN" 2>/dev/null || true
    xdotool key Return        # 让子如棋所示,OK？ yes
    read -r x y _ <<<"$(field challenger start)"
    click "$x" "$y"
    moves=(h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 a0a1 h7h3 c3c4)
else
    # Both press 开战.
    for side in host challenger; do
        read -r x y _ <<<"$(field $side start)"
        click "$x" "$y"
    done
fi
wait_for host net "1 1 1"
wait_for challenger net "1 1 1"

# The host (red) and the challenger (black) move in turn.
for i in "${!moves[@]}"; do
    m=${moves[$i]}
    if [ $((i % 2)) = 0 ]; then mover=host other=challenger; else mover=challenger other=host; fi
    wait_for $mover ready 1
    click $(point $mover "${m:0:2}")
    click $(point $mover "${m:2:2}")
    wait_for $other plies $((i + 1))
    echo "move $((i + 1)): $mover $m"
done
sleep 1

# Chat: the host types a line, the challenger picks a ready phrase.
read -r x y w <<<"$(field host talk)"
click $((x - w / 4)) "$y"
xdotool type --delay 40 "你好，请多指教 good luck"
xdotool key Return
sleep 0.5
read -r x y w <<<"$(field challenger talk)"
click $((x + w / 2 - 8)) "$y"   # the arrow opens the ready phrases
sleep 0.3
xdotool key Down Return
sleep 0.5
read -r x y w <<<"$(field challenger talk)"
click $((x - w / 4)) "$y"
# The chosen phrase stays in the input (Ctrl+A is the window's level key).
xdotool key End $(printf 'BackSpace %.0s' $(seq 1 30))
xdotool type --delay 40 "Thanks, you too"
xdotool key Return
sleep 0.5
read -r x y w <<<"$(field watcher talk)"
click $((x - w / 4)) "$y"
xdotool type --delay 40 "观棋不语 (a watcher)"
xdotool key Return
sleep 1.5

shot host "$HOSTWIN" network-host
shot challenger "$CHWIN" network-challenger
shot watcher "$WATCHWIN" network-watcher
import -window root "$OUT/network-both.png"
echo "screenshots in $OUT"
