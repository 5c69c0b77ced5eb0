#!/usr/bin/env python3
"""Lists every character the app can draw from its own texts, for the subset of its font.

The texts are the string literals of the C++ sources (the translation table, the screens'
fixed texts, the catalogue's names) and the seed data that ships with the app; printable
ASCII is always in. Comments are not texts and are skipped, as are character literals.

    app_characters.py OUTPUT SOURCE_OR_FOLDER...

Writes OUTPUT as UTF-8, every character once, in code point order, and rewrites it only when
the set changed, so that the subset is made anew only then.
"""
import os
import sys

SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".in")
DATA_SUFFIXES = (".json",)

SIMPLE_ESCAPES = {
    "n": b"\n", "t": b"\t", "r": b"\r", "v": b"\v", "a": b"\a", "b": b"\b", "f": b"\f",
    "\\": b"\\", "'": b"'", '"': b'"', "?": b"?",
}


def literal_bytes(body):
    """The bytes an ordinary string literal's body stands for (escapes applied)."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 >= len(body):
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e in SIMPLE_ESCAPES:
            out += SIMPLE_ESCAPES[e]
            i += 2
        elif e == "x":
            j = i + 2
            while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(body[i + 2:j] or "0", 16) & 0xFF)
            i = j
        elif e in "uU":
            n = 4 if e == "u" else 8
            code = int(body[i + 2:i + 2 + n], 16)
            out += chr(code).encode("utf-8", "surrogatepass")
            i += 2 + n
        elif e in "01234567":
            j = i + 1
            while j < len(body) and j < i + 4 and body[j] in "01234567":
                j += 1
            out.append(int(body[i + 1:j], 8) & 0xFF)
            i = j
        else:
            out += e.encode("utf-8")
            i += 2
    return bytes(out)


def string_literals(text):
    """Yields the decoded text of every string literal of a C++ source."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c.isdigit():
            # A number, with its digit separators (1'000'000) and exponents.
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] in "_.'" or
                             (text[j] in "+-" and text[j - 1] in "eEpP")):
                j += 1
            i = j
        elif c.isalpha() or c == "_":
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            word = text[i:j]
            if j < n and text[j] == '"' and word.endswith("R") and word[:-1] in ("", "u8", "u", "U", "L"):
                open_paren = text.find("(", j)
                delimiter = text[j + 1:open_paren]
                end = text.find(")" + delimiter + '"', open_paren)
                end = n if end < 0 else end
                yield text[open_paren + 1:end]
                i = end + len(delimiter) + 2
            else:
                i = j  # a prefix (u8, L, ...) is followed by its literal, read next
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                yield literal_bytes(text[i + 1:j]).decode("utf-8", "ignore")
            i = j + 1
        else:
            i += 1


def files(paths):
    for path in paths:
        if os.path.isdir(path):
            for folder, subfolders, names in os.walk(path):
                subfolders.sort()
                for name in sorted(names):
                    yield os.path.join(folder, name)
        else:
            yield path


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    output, paths = argv[1], argv[2:]
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in files(paths):
        if path.endswith(SOURCE_SUFFIXES):
            with open(path, encoding="utf-8") as f:
                for literal in string_literals(f.read()):
                    chars.update(literal)
        elif path.endswith(DATA_SUFFIXES):
            with open(path, encoding="utf-8") as f:
                chars.update(f.read())
    drawn = "".join(sorted(c for c in chars if c.isprintable() or c == "\u3000"))
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == drawn:
                return 0
    except FileNotFoundError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(drawn)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
