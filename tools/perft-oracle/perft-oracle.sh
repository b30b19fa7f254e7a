#!/usr/bin/env bash
# Counts perft with Debian's fairy-stockfish, an independent xiangqi engine,
# for every "FEN" line of the input: prints "FEN;depth;nodes" lines that the
# rules tests keep as data (tests/data/perft.txt).
#   tools/perft-oracle/perft-oracle.sh DEPTH < fens.txt >> tests/data/perft.txt
set -euo pipefail
depth=${1:?depth}
engine=${FAIRY_STOCKFISH:-/usr/games/fairy-stockfish}
while IFS= read -r fen; do
    [ -z "$fen" ] && continue
    nodes=$(printf 'setoption name UCI_Variant value xiangqi\nposition fen %s\ngo perft %s\nquit\n' "$fen" "$depth" |
        "$engine" 2>/dev/null | sed -n 's/^Nodes searched: //p')
    echo "$fen;$depth;$nodes"
done
