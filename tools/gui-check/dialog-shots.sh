#!/usr/bin/env bash
# Screenshots of the three new-game dialogs with real clicks and keys under
# X: 游戏 > 新游戏 opens the start dialog (开始); "<新用户名>" in its user list
# opens the name dialog (New Name), where a name is typed and OK replaces the
# first profile; the start dialog then shows the new user with 段位赛 ticked
# (only 入门级 open); then the waiting dialog, which Esc closes. Each shot is
# the main window's area. With LANGID=1028 the texts are in traditional
# characters. The program runs from a copy of the bin folder, so no chess.dat
# of yours is touched.
#
#   tools/gui-check/dialog-shots.sh [build/bin] [output folder]
#
# Needs xdotool and imagemagick and the waiting-shot target
# (cmake --build build --target waiting-shot); run it inside xvfb-run.
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
OUT=$(mkdir -p "${2:-/tmp/tamsel-dialogs}" && cd "${2:-/tmp/tamsel-dialogs}" && pwd)
SUFFIX=${LANGID:+-$LANGID}
: "${XDG_RUNTIME_DIR:=/tmp/tamsel-runtime-$(id -u)}"
export XDG_RUNTIME_DIR && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
[ -n "${LANGID:-}" ] && export TAMSEL_LANGID=$LANGID

RUN=$(mktemp -d)
PROGRAM=
trap '[ -n "$PROGRAM" ] && kill $PROGRAM 2>/dev/null; rm -rf "$RUN"' EXIT
cp -r "$BIN/tamsel" "$BIN/openbook.dat" "$BIN/sounds" "$RUN/"
[ -d "$BIN/help" ] && cp -r "$BIN/help" "$RUN/"

TRACE=$RUN/trace.txt
TAMSEL_TRACE_POSITION=$TRACE "$RUN/tamsel" >"$RUN/program.log" 2>&1 &
PROGRAM=$!
until [ -s "$TRACE" ]; do sleep 0.1; done
sleep 0.8
read -r WX WY WW WH <<<"$(awk '$1 == "window" { print $2, $3, $4, $5 }' "$TRACE")"
shot() { import -window root -crop "${WW}x${WH}+${WX}+${WY}" +repage "$OUT/$1$SUFFIX.png"; }
dialog() {  # the geometry of the top-level window named $1: x y width height
    local id
    id=$(xdotool search --sync --onlyvisible --name "$1" | tail -1)
    xdotool getwindowgeometry --shell "$id" | awk -F= '
        $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
        END { print x, y, w, h }'
}
title() { [ -n "${LANGID:-}" ] && echo "$2" || echo "$1"; }

# 游戏 > 新游戏 (the first item).
xdotool mousemove $((WX + 50)) $((WY + 10)) click 1; sleep 0.4
xdotool key Down Return; sleep 0.8
read -r BX BY BW BH <<<"$(dialog "$(title 开始 開始)")"

# The user list is the first control: open it and take its last entry.
xdotool mousemove $((BX + BW / 2 + 40)) $((BY + 21)) click 1; sleep 0.4
xdotool key End Return; sleep 0.8
read -r NX NY NW NH <<<"$(dialog "New Name")"
xdotool type --delay 120 "Ming"; sleep 0.3
shot name-dialog
xdotool key Return; sleep 0.6

# 段位赛: below the five levels in the left group.
xdotool mousemove $((BX + 30)) $((BY + 271)) click 1; sleep 0.5
shot begin-dialog
xdotool key Escape; sleep 0.5
kill $PROGRAM; wait $PROGRAM 2>/dev/null || true
PROGRAM=

# The waiting dialog, closed by Esc.
cp "$BIN/waiting-shot" "$RUN/"
rm -f "$RUN/waiting.log"
"$RUN/waiting-shot" >"$RUN/waiting.log" 2>&1 &
PROGRAM=$!
until grep -q "waiting dialog open" "$RUN/waiting.log" 2>/dev/null; do sleep 0.1; done
sleep 0.5
shot waiting-dialog
read -r GX GY GW GH <<<"$(dialog "$(title 等待中 等待中)")"
xdotool mousemove $((GX + 20)) $((GY + 10)) click 1 key Escape
wait $PROGRAM && echo "the waiting dialog closed with Esc"
PROGRAM=
ls "$OUT"
