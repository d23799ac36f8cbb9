#!/usr/bin/env python3
"""Draws the example history template GRAVH1.ANS and its AVATAR form GRAVH1.AVT for
vornel --days: the week day by day with a bar of the calls, the calls by
hour as a graph four rows tall, and every period figure.

CP437 ANSI art, 79 columns drawn, 24 rows, CR LF line ends and a Ctrl-Z
at the end. A code is followed by ESC[nC, the field the art leaves it:
a figure is written and stepped back over, a bar or graph row fills it.
Every code of the history run is used: all 23 day codes and FB and ER for
the period, @LDdd and @NCdd / @TMdd for each day, @BNCdd the day's bar,
@H14 to @H44 the hour graph.

Run from anywhere: python3 examples/tools/make_history_templates.py
"""

from pathlib import Path

import make_avatar
from template_art import ESC, WIDTH, Colour, Field, columns, render

DAYS = 7


def template(frame, label, value, accent, bar):
    rows = []

    def boxed(*segments):
        inner = list(segments)
        used = columns(inner)
        assert used <= WIDTH - 2, (used, segments)
        rows.append([frame, "\xba"] + inner + [" " * (WIDTH - 2 - used), frame, "\xba"])

    def rule(left, right):
        rows.append([frame, left + "\xc4" * (WIDTH - 2) + right])

    title = " THE BOARD'S WEEK "
    top = [frame, "\xc9\xcd\xcd", accent, title, value, Field("LD", 24), frame]
    used = columns(top)
    rows.append(top + ["\xcd" * (WIDTH - 1 - used) + "\xbb"])
    for day in range(DAYS, 0, -1):
        dd = f"{day:02d}"
        boxed(" ", value, Field("LD" + dd, 10), label, " calls ", value, Field("NC" + dd, 5),
              " ", bar, Field("BNC" + dd, 40), label, " mins ", value, Field("TM" + dd, 4))
    rule("\xc7", "\xb6")
    for row in range(1, 5):
        boxed(accent, " CALLS BY HOUR " if row == 1 else " " * 15, bar, Field(f"H{row}4", 48))
    axis = "".join(f"{h:<6}" for h in range(0, 24, 3))
    boxed(label, " " * 15, axis)
    rule("\xc7", "\xb6")

    # Each field as wide as the figure of 99 days can be (vornel --codes).
    grid = [
        [("Calls", "NC", 7), ("New users", "NU", 7), ("Public posts", "PP", 7),
         ("Private mail", "PM", 7), ("Feedback", "FB", 7), ("Minutes", "TM", 6),
         ("Busy % of day", "PA", 3), ("Crit. errors", "ER", 7)],
        [("Files down", "DN", 7), ("Sent", "DK", 10), ("Files up", "UN", 7), ("Taken", "UK", 10),
         ("QWK out", "QD", 7), ("REP in", "RU", 7), ("Doors", "DO", 7),
         ("Carriers lost", "DC", 7)],
        [("Chat pages", "CA", 7), ("Chats", "CE", 7), ("Time bank", "TE", 7),
         ("Mins in", "MD", 7), ("Mins out", "MW", 7), ("Booth visits", "VE", 7),
         ("New topics", "VN", 7), ("New choices", "VC", 7)],
    ]
    widths = [25, 27, 25]
    for i in range(len(grid[0])):
        segments = []
        for column, width in zip(grid, widths):
            text, code, field = column[i]
            cell = [label, " " + text + " " + "." * (14 - len(text)) + " ", value, Field(code, field)]
            assert columns(cell) <= width, cell
            segments += cell + [" " * (width - columns(cell))]
        boxed(*segments)
    rows.append([frame, "\xc8" + "\xcd" * (WIDTH - 2) + "\xbc"])
    body = ESC + "[0m" + ESC + "[2J" + ESC + "[H"
    body += "".join(render(r) + ESC + "[0m\r\n" for r in rows)
    return (body + "\x1aExample history template drawn for vornel.\r\n").encode("latin-1")


def main():
    examples = Path(__file__).resolve().parent.parent
    ans = template(Colour(0, 34), Colour(0, 36), Colour(1, 37), Colour(1, 33), Colour(1, 32))
    (examples / "GRAVH1.ANS").write_bytes(ans)
    # The AVATAR template plays to the same screen (make_avatar.py).
    (examples / "GRAVH1.AVT").write_bytes(make_avatar.convert(ans))


if __name__ == "__main__":
    main()
