#!/usr/bin/python3
"""Writes src/text/breakwords.cpp: the words of two or more Chinese characters
that the program's own texts are made of, so that a line of the chat pane is
not broken inside one where another break exists.

The texts are the string literals in src/ that hold Chinese characters. Each
is cut into words by jieba (Debian's python3-jieba: its published word list,
and its model for the words the list lacks, such as 对战), and every word of
two to eight Chinese characters is kept. The program matches the longest
listed word at each place, so a listed word keeps a line from breaking
inside it. The list is
committed, so jieba is needed only to remake it:

    apt-get install python3-jieba
    /usr/bin/python3 tools/gen-break-words/gen-break-words.py > src/text/breakwords.cpp
"""
import pathlib
import re
import sys

import jieba

ROOT = pathlib.Path(__file__).resolve().parents[2]
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
HAN = re.compile(r'^[\u4e00-\u9fff]+$')


def program_texts():
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h") or path.name == "breakwords.cpp":
            continue
        for literal in LITERAL.findall(path.read_text(encoding="utf-8")):
            if re.search(r"[\u4e00-\u9fff]", literal):
                yield literal


def main():
    jieba.setLogLevel(60)
    words = set()
    for text in program_texts():
        for word in jieba.cut(text):
            if 2 <= len(word) <= 8 and HAN.match(word):
                words.add(word)
    out = sys.stdout
    out.write("// Made by tools/gen-break-words/gen-break-words.py from the program's own\n")
    out.write("// texts and jieba's word list; do not edit.\n")
    out.write('#include "text/breakwords.h"\n\nnamespace tamsel {\n\n')
    out.write("const std::vector<std::string_view>& breakWords() {\n")
    out.write("    static const std::vector<std::string_view> words = {\n")
    for word in sorted(words):
        out.write(f'        "{word}",\n')
    out.write("    };\n    return words;\n}\n\n}  // namespace tamsel\n")
    print(f"{len(words)} words", file=sys.stderr)


if __name__ == "__main__":
    main()
