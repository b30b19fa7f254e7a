#!/usr/bin/env bash
# Checks the install tree as a user meets it: installs a built tree into a
# temporary prefix, runs the programs from there, validates the desktop entry,
# the metainfo and the manual pages, starts the window under Xvfb (chess.dat
# must land in the user's data folder, not in the install tree), and makes the
# Debian package and checks its dependencies and contents.
#
#   scripts/check-install.sh [build folder]
#
# Needs the test packages (xvfb, xdotool, desktop-file-utils, appstream,
# dpkg-dev, file). Runs itself under xvfb-run when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$BUILD"
fi

WORK=$(mktemp -d /tmp/tamsel-install-check.XXXXXX)
PROGRAM=
cleanup() {
    [ -n "$PROGRAM" ] && kill "$PROGRAM" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
PREFIX=$WORK/prefix
passed=0
fail() {
    echo "FAIL: $*" >&2
    echo "install: $passed passed, 1 failed"
    exit 1
}
pass() {
    echo "ok: $*"
    passed=$((passed + 1))
}

cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log"
for f in bin/tamsel bin/tamsel-engine bin/tamsel-library share/tamsel/library/book01.txt \
    share/tamsel/openbook.dat share/tamsel/sounds/chess_move.wav share/tamsel/help/index.html \
    share/applications/org.tamsel.Tamsel.desktop share/metainfo/org.tamsel.Tamsel.metainfo.xml \
    share/mime/packages/org.tamsel.Tamsel.xml \
    share/icons/hicolor/scalable/apps/tamsel.svg share/icons/hicolor/48x48/apps/tamsel.png \
    share/man/man6/tamsel.6.gz share/man/man6/tamsel-engine.6.gz share/man/man6/tamsel-library.6.gz; do
    [ -s "$PREFIX/$f" ] || fail "$f is not installed"
done
[ ! -e "$PREFIX/share/tamsel/openbook.txt" ] || fail "the book's source is installed"
pass "cmake --install puts $(find "$PREFIX" -type f | wc -l) files under the prefix"

# Every program answers --version and --help without a display or input.
for program in "$PREFIX"/bin/*; do
    name=$(basename "$program")
    version=$(env -u DISPLAY "$program" --version </dev/null) || fail "$name --version"
    [[ $version == *1.* ]] || fail "$name --version printed '$version'"
    env -u DISPLAY "$program" --help </dev/null | grep -Eq "^(Usage: |用法：)" || fail "$name --help"
    pass "$name --version: $version"
done

# The engine, run from the install tree, speaks UCI and finds its book there.
answer=$(printf 'uci\nposition startpos\nbook\nquit\n' | "$PREFIX/bin/tamsel-engine")
grep -q '^uciok$' <<<"$answer" || fail "tamsel-engine does not answer uci: $answer"
grep -Eq '^book moves [1-9]' <<<"$answer" || fail "tamsel-engine finds no book: $answer"
pass "tamsel-engine answers uci and finds $(grep '^book moves' <<<"$answer" | cut -d' ' -f3) book moves at the start"
# The library tool, from there too: a game written and read back.
line="position fen rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1 moves h2e2 h9g7"
"$PREFIX/bin/tamsel-library" write "$WORK/game.cnc" <<<"$line" || fail "tamsel-library write"
[ "$("$PREFIX/bin/tamsel-library" read "$WORK/game.cnc")" = "$line" ] || fail "tamsel-library read"
pass "tamsel-library writes a game file and reads it back"
# ... and finds the record library installed beside it, whole and sound.
summary=$("$PREFIX/bin/tamsel-library" verify) || fail "tamsel-library verify: $summary"
pass "tamsel-library verify: ${summary##*$'\n'}"

desktop-file-validate "$PREFIX/share/applications/org.tamsel.Tamsel.desktop" ||
    fail "desktop-file-validate"
pass "desktop-file-validate"
appstreamcli validate --no-net --strict "$PREFIX/share/metainfo/org.tamsel.Tamsel.metainfo.xml" ||
    fail "appstreamcli validate"
pass "appstreamcli validate"
for page in "$PREFIX"/share/man/man6/*.6.gz; do
    warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
pass "manual pages format without warnings"

# The window, started from the install tree by a user with his own data
# folder; closed through its own close button and "真的要走了?".
export XDG_DATA_HOME=$WORK/home/.local/share XDG_CONFIG_HOME=$WORK/home/.config
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$XDG_RUNTIME_DIR" "$WORK/tmp" && chmod 700 "$XDG_RUNTIME_DIR"
TRACE=$WORK/trace.txt
# Its own temporary folder keeps its single-instance socket apart from any
# running Tamsel.
# It is given a game file, as the menu entry gives one, and studies it; a
# second start with another file hands that one to the same window and ends.
for title in 第一局 第二局; do
    printf '[Event "%s"]\n[Format "ICCS"]\n\n1. H2-E2 H9-G7 *\n' "$title" >"$WORK/$title.pgn"
done
TMPDIR=$WORK/tmp TAMSEL_TRACE_POSITION=$TRACE TAMSEL_REPORT_STARTUP=1 \
    "$PREFIX/bin/tamsel" "$WORK/第一局.pgn" >"$WORK/tamsel.log" 2>&1 &
PROGRAM=$!
for _ in $(seq 1 200); do
    grep -q 'window drawn' "$WORK/tamsel.log" && [ -s "$TRACE" ] && break
    kill -0 "$PROGRAM" 2>/dev/null || fail "tamsel ended: $(cat "$WORK/tamsel.log")"
    sleep 0.1
done
grep 'window drawn' "$WORK/tamsel.log" || fail "tamsel drew no window: $(cat "$WORK/tamsel.log")"
studies() {  # the trace's chat pane shows the file's title
    for _ in $(seq 1 100); do
        grep -q "^chat .*$1" "$TRACE" && return 0
        sleep 0.1
    done
    return 1
}
studies 第一局 || fail "tamsel FILE did not open the file: $(grep '^chat' "$TRACE")"
(cd "$WORK" && TMPDIR=$WORK/tmp timeout 10 "$PREFIX/bin/tamsel" 第二局.pgn) ||
    fail "a second tamsel FILE did not end at once"
studies 第二局 || fail "the running window did not open the second start's file"
pass "tamsel FILE opens the file for study, and a second tamsel FILE hands its file to the same window"
read -r WX WY WW WH <<<"$(awk '$1 == "window" { print $2, $3, $4, $5 }' "$TRACE")"
xdotool mousemove $((WX + WW - 16)) $((WY + 10)) click 1
sleep 0.5
xdotool key Return
for _ in $(seq 1 100); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "tamsel did not close"
wait "$PROGRAM" || fail "tamsel closed with status $?"
PROGRAM=
[ -s "$XDG_DATA_HOME/Tamsel/Tamsel/chess.dat" ] || fail "no chess.dat in the user's data folder"
[ -z "$(find "$PREFIX" -name chess.dat)" ] || fail "chess.dat was written into the install tree"
[ -z "$(ls -A "$WORK/tmp")" ] || fail "tamsel left files in its temporary folder: $(ls -A "$WORK/tmp")"
pass "tamsel starts from the install tree, draws its window, keeps chess.dat in the user's folder and leaves no socket behind"

# The Debian package: dependencies derived from the programs plus what Qt
# loads at run time, and the same files as the install tree under /usr.
(cd "$BUILD" && cpack -G DEB -B "$WORK/deb" >"$WORK/cpack.log") ||
    fail "cpack: $(cat "$WORK/cpack.log")"
DEB=$(ls "$WORK"/deb/tamsel_*.deb)
depends=$(dpkg-deb -f "$DEB" Depends)
for needed in libqt6widgets6 libqt6multimedia6 libqt6network6 qt6-qpa-plugins \
    fonts-wqy-microhei qt6-translations-l10n; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
dpkg-deb -c "$DEB" | awk '{ print $6 }' | sed 's|^\./|/|' >"$WORK/deb-files.txt"
for f in /usr/bin/tamsel /usr/bin/tamsel-engine /usr/bin/tamsel-library /usr/share/tamsel/openbook.dat \
    /usr/share/applications/org.tamsel.Tamsel.desktop /usr/share/man/man6/tamsel.6.gz; do
    grep -qx "$f" "$WORK/deb-files.txt" || fail "the package lacks $f"
done
pass "$(basename "$DEB"): $(du -k "$DEB" | cut -f1) KB, Depends: $depends"
echo "install: $passed passed, 0 failed"
