#!/usr/bin/env python3
"""Writes an AVATAR template (.AVT) that plays to the same screen as an
ANSI one (.ANS): each ANSI sequence becomes the AVATAR command that does
the same, so callers whose terminals speak AVATAR get real AVATAR.

  ESC[2J            ^L (clears, homes; the colour is set again before text)
  ESC[r;cH          ^V^H r c
  ESC[nA/B/C/D      ^V^C / ^V^D / ^V^F / ^V^E, n times (a field's skip too)
  ESC[K             ^V^G
  ESC[...m          ^V^A attribute, then ^V^B for blink, given just before
                    the next text that needs it
Text, CR LF, the Ctrl-Z and what follows it are copied as they stand.

No byte of a command may be "@" (vornel would read a placeholder there)
or Ctrl-Z (the end of the file), and no text byte may be one that starts an
AVATAR command (^L, ^V, ^Y): the tool stops rather than write such a file.

Usage: python3 examples/tools/make_avatar.py GRAVU1.ANS GRAVU1.AVT
"""

import sys

ESC = 0x1B
CTRL_Z = 0x1A
AVATAR_STARTS = (0x0C, 0x16, 0x19)
# SGR's colour order in the VGA's.
VGA = [0, 4, 2, 6, 1, 5, 3, 7]


class Colours:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg, self.bold, self.blink, self.reverse = 7, 0, False, False, False

    def select(self, params):
        for p in params or [0]:
            if p == 0:
                self.reset()
            elif p == 1:
                self.bold = True
            elif p in (2, 22):
                self.bold = False
            elif p == 5:
                self.blink = True
            elif p == 25:
                self.blink = False
            elif p == 7:
                self.reverse = True
            elif p == 27:
                self.reverse = False
            elif 30 <= p <= 37:
                self.fg = VGA[p - 30]
            elif 40 <= p <= 47:
                self.bg = VGA[p - 40]

    def attribute(self):
        ink, paper = (self.bg, self.fg) if self.reverse else (self.fg, self.bg)
        return ink | (8 if self.bold else 0) | paper << 4 | (0x80 if self.blink else 0)


def command(*data):
    for b in data[1:]:
        if b in (ord("@"), CTRL_Z):
            raise ValueError("an AVATAR argument would be %r" % chr(b))
    return bytes([0x16]) + bytes(data)


def convert(ans):
    out = bytearray()
    colours = Colours()
    shown = 0x07  # the terminal's attribute: plain until ^L makes it cyan

    def colour_for_text():
        nonlocal shown
        wanted = colours.attribute()
        if wanted != shown:
            out.extend(command(0x01, wanted & 0x7F))
            if wanted & 0x80:
                out.extend(command(0x02))
            shown = wanted

    i = 0
    while i < len(ans):
        b = ans[i]
        if b == CTRL_Z:
            out.extend(ans[i:])
            break
        if b != ESC:
            if b in AVATAR_STARTS:
                raise ValueError("text byte %02X at %d starts an AVATAR command" % (b, i))
            if b not in (0x0D, 0x0A):
                colour_for_text()
            out.append(b)
            i += 1
            continue
        if ans[i + 1:i + 2] != b"[":
            raise ValueError("ESC without [ at %d" % i)
        j = i + 2
        while not (0x40 <= ans[j] <= 0x7E):
            j += 1
        final = chr(ans[j])
        text = ans[i + 2:j].decode("ascii")
        params = [int(p) if p else 0 for p in text.split(";")] if text else []
        count = max(1, params[0]) if params else 1
        if final == "m":
            colours.select(params)
        elif final == "J" and params == [2]:
            out.append(0x0C)
            shown = 0x03
        elif final in "Hf":
            row = max(1, params[0]) if params else 1
            col = max(1, params[1]) if len(params) > 1 else 1
            out.extend(command(0x08, row, col))
        elif final in "ABCD":
            out.extend(command({"A": 0x03, "B": 0x04, "C": 0x06, "D": 0x05}[final]) * count)
        elif final == "K" and not params:
            colour_for_text()
            out.extend(command(0x07))
        else:
            raise ValueError("no AVATAR for ESC[%s%s at %d" % (text, final, i))
        i = j + 1
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        avt = convert(f.read())
    with open(sys.argv[2], "wb") as f:
        f.write(avt)


if __name__ == "__main__":
    main()
