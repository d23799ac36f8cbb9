#!/usr/bin/env python3
"""Draws the example year template GRAVY1.ANS and its AVATAR form GRAVY1.AVT for
vornel --year: the last 12 months month by month (calls, a bar of them,
minutes), the calls by connection speed with a bar each, and the 12 months' and the
all-time figure of every code a record has, with the busiest day ever.

CP437 ANSI art, 79 columns drawn, 24 rows, CR LF line ends and a Ctrl-Z
at the end. A code is followed by ESC[nC, the field the art leaves it: a
figure is written and stepped back over, a bar fills it. Every kind of code
of the year run is used: @LD and @ALD, @LDmm, @NCmm, @BNCmm and @TMmm for
each month, @SNss, @SPss and @BSPss for twelve speeds, @SP, and
@XY and @AXY of the thirteen figures a record has, @TD and @TC. The day
codes a record has no figure for (doors, pages, ...) are always empty, so
the art leaves them out.

Run from anywhere: python3 examples/tools/make_year_templates.py
"""

import re
from pathlib import Path

import make_avatar
from template_art import ESC, WIDTH, Colour, Field, columns, render

# The speeds shown: slot, label width is the field's.
SPEEDS = [0, 3, 4, 5, 7, 9, 11, 15, 17, 18, 19, 20]

GRID = [
    ("Calls", "NC", 6), ("New users", "NU", 6), ("Public posts", "PP", 6),
    ("Private mail", "PM", 6), ("Feedback", "FB", 6), ("Crit. errors", "ER", 6),
    ("Minutes", "TM", 7), ("Busy % of day", "PA", 6), ("Files down", "DN", 6),
    ("Sent", "DK", 10), ("Files up", "UN", 6), ("Taken", "UK", 10), ("Days online", "DY", 6),
]


def template(frame, label, value, accent, bar):
    rows = []

    def boxed(*segments):
        inner = list(segments)
        used = columns(inner)
        assert used <= WIDTH - 2, (used, segments)
        rows.append([frame, "\xba"] + inner + [" " * (WIDTH - 2 - used), frame, "\xba"])

    top = [frame, "\xc9\xcd", accent, " THE BOARD'S YEAR ", value, Field("LD", 24), frame,
           "\xcd", accent, " since ", value, Field("ALD", 24), frame]
    rows.append(top + ["\xcd" * (WIDTH - 1 - columns(top)) + "\xbb"])
    boxed(label, " Month     Calls                       Minutes       \xb3 Speed  Calls")
    for i, month in enumerate(range(12, 0, -1)):
        mm = f"{month:02d}"
        ss = f"{SPEEDS[i]:02d}"
        # A colour change right after each bar ends its field there in the
        # AVATAR form too, where the field is the blanks after the code.
        boxed(" ", value, Field("LD" + mm, 8), "  ", Field("NC" + mm, 5), " ", bar,
              Field("BNC" + mm, 20), value, " ", Field("TM" + mm, 7), " " * 6,
              label, " \xb3 ", value, Field("SN" + ss, 6), " ", Field("SP" + ss, 5), " ", bar,
              Field("BSP" + ss, 10), label)
    rows.append([frame, "\xc7" + "\xc4" * (WIDTH - 2) + "\xb6"])
    heading = " " * 16 + "months    ever"
    boxed(label, heading + " " * (38 - len(heading)) + heading)
    half = (len(GRID) + 1) // 2
    cells = [[label, " " + text + " " + "." * (13 - len(text)) + " ", value, Field(code, width),
              " ", accent, Field("A" + code, width + 1)] for text, code, width in GRID]
    cells.append([label, " Busiest day ", value, Field("TD", 10), " ", accent, Field("TC", 5)])
    for r in range(half):
        segments = []
        for cell in (cells[r], cells[r + half]):
            segments += cell + [" " * (38 - columns(cell))]
        boxed(*segments)
    bottom = [frame, "\xc8\xcd", accent, " calls by speed over the 12 months ", value,
              Field("SP", 6), frame]
    rows.append(bottom + ["\xcd" * (WIDTH - 1 - columns(bottom)) + "\xbc"])
    assert len(rows) == 24, len(rows)
    body = ESC + "[0m" + ESC + "[2J" + ESC + "[H"
    body += "".join(render(r) + ESC + "[0m\r\n" for r in rows)
    return (body + "\x1aExample year template drawn for vornel.\r\n").encode("latin-1")


def main():
    examples = Path(__file__).resolve().parent.parent
    ans = template(Colour(0, 34), Colour(0, 36), Colour(1, 37), Colour(1, 33), Colour(1, 32))
    (examples / "GRAVY1.ANS").write_bytes(ans)
    # The AVATAR template plays to the same screen (make_avatar.py), its
    # bars' fields blanks rather than runs of ^V^F (a bar stands in place of
    # blanks; a figure would be written over by them): one byte a column,
    # not two, so the bulletin stays within a disk block of 4 KB.
    avt = re.sub(rb"(@B[A-Z0-9]+)((?:\x16\x06)+)",
                 lambda m: m.group(1) + b" " * (len(m.group(2)) // 2), make_avatar.convert(ans))
    (examples / "GRAVY1.AVT").write_bytes(avt)


if __name__ == "__main__":
    main()
