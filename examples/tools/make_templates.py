#!/usr/bin/env python3
"""Draws the example screen templates GRAVU1/2.ANS, their AVATAR forms
GRAVU1/2.AVT (made by make_avatar.py), and the header and footer of the
text bulletin, ascii.hdr and ascii.ftr.

Each template is CP437 ANSI art for an 80-column screen (79 columns drawn,
so no terminal wraps a full row), CR LF line ends and a Ctrl-Z at the end.
A figure is "@" and its two-letter code, then ESC[nC: vornel writes the
figure and steps back over it, and the cursor-forward skips the n columns
the art leaves for it. Every template uses all 23 codes.

Run from anywhere: python3 examples/tools/make_templates.py
"""

from pathlib import Path

import make_avatar
import template_art
from template_art import ESC, WIDTH, Colour, columns, render

CODES = ["TM", "DK", "UK", "UN", "LD", "VC", "VN", "VE", "MW", "MD", "TE", "CE",
         "CA", "RU", "QD", "DC", "DO", "DN", "PM", "NU", "NC", "PA", "PP"]


class Field(template_art.Field):
    """A figure of the day's bulletin: one of its 23 codes."""

    def __init__(self, code, width):
        assert code in CODES, code
        super().__init__(code, width)


def cell(segments, width):
    """The segments padded with blanks to exactly `width` columns."""
    used = columns(segments)
    assert used <= width, (used, width, segments)
    return list(segments) + [" " * (width - used)]


class Art:
    def __init__(self):
        self.lines = []

    def line(self, *segments):
        assert columns(segments) <= WIDTH, (columns(segments), segments)
        self.lines.append(render(segments) + ESC + "[0m")

    def bytes(self, tail=""):
        text = ESC + "[0m" + ESC + "[2J" + ESC + "[H" + "\r\n".join(self.lines) + "\r\n"
        for code in CODES:
            assert ("@" + code) in text, "template lacks " + code
        data = text.encode("cp437") + b"\x1a"
        return data + tail.encode("ascii")


# -- Layout 1: a double-line panel with two columns of figures ---------------

def panel(title, frame, label, value, accent, shade):
    art = Art()
    inner = WIDTH - 2
    half = (inner - 1) // 2  # 38 columns each side of the divider
    right = inner - 1 - half

    def row(left, rightSegs):
        art.line(frame, "║", *cell(left, half), frame, "║", *cell(rightSegs, right), frame, "║")

    def figure(text, code, width, dots=None):
        # Dots line the figures of one column up at the same place.
        if dots is None:
            dots = 20 - len(text)
        return [label, "  " + text + " " + "." * dots + " ", value, Field(code, width)]

    def heading(text):
        return [accent, "  " + text]

    art.line(shade, "  ░░▒▒▓▓██", accent, "  █▀▀▄ ▄▀▀▄ █   █  ", shade, "██▓▓▒▒░░")
    art.line(shade, "  ░░▒▒▓▓██", accent, "  █  █ █▀▀█  ▀▄▀   ", shade, "██▓▓▒▒░░",
             label, "   the day on the board, as the log saw it")
    art.line(shade, "  ░░▒▒▓▓██", accent, "  ▀▀▀  ▀  ▀   ▀    ", shade, "██▓▓▒▒░░")
    art.line(frame, "╔" + "═" * half + "╦" + "═" * right + "╗")
    row([accent, " " + title], [label, "  Log of ", value, Field("LD", 10)])
    art.line(frame, "╠" + "═" * half + "╬" + "═" * right + "╣")
    row(heading("CALLERS"), heading("CHAT & DOORS"))
    row(figure("Minutes online", "TM", 6), figure("Chat attempts", "CA", 5))
    row(figure("Busy, % of day", "PA", 4), figure("Chats entered", "CE", 5))
    row(figure("Calls", "NC", 6), figure("Doors opened", "DO", 5))
    row(figure("New users", "NU", 5), [])
    row(figure("Dropped carriers", "DC", 5), heading("TIME BANK"))
    row([], figure("Entries", "TE", 5))
    row(heading("MESSAGES"), figure("Minutes deposited", "MD", 5))
    row(figure("Public posts", "PP", 5), figure("Minutes withdrawn", "MW", 5))
    row(figure("Private mail", "PM", 5), [])
    row([], heading("VOTING BOOTH"))
    row(heading("FILES"), figure("Visits", "VE", 5))
    row(figure("Files down", "DN", 5, 4) + [label, " for ", value, Field("DK", 10)],
        figure("New topics", "VN", 5))
    row(figure("Files up", "UN", 5, 6) + [label, " for ", value, Field("UK", 10)],
        figure("New choices", "VC", 5))
    row(heading("OFFLINE MAIL"), [])
    row(figure("QWK packets out", "QD", 5), figure("REP packets in", "RU", 5))
    art.line(frame, "╚" + "═" * half + "╩" + "═" * right + "╝")
    return art


# -- Layout 2: a ledger of single-line boxes under a shaded banner -----------

def ledger(title, frame, label, value, accent, bar):
    art = Art()
    inner = WIDTH - 2

    def box_top(name):
        art.line(frame, "┌─", accent, "[ " + name + " ]", frame,
                 "─" * (inner - 5 - len(name)) + "┐")

    def box_row(*segments):
        art.line(frame, "│", *cell(list(segments), inner), frame, "│")

    def box_end():
        art.line(frame, "└" + "─" * inner + "┘")

    def pair(text, code, width):
        return [label, " " + text + " ", frame, "»", value, " ", Field(code, width)]

    art.line(bar, "▄" * WIDTH)
    art.line(bar, "█", accent, " " + title.ljust(WIDTH - 17), label, "log ", value,
             Field("LD", 10), bar, "█")
    art.line(bar, "▀" * WIDTH)
    box_top("Callers")
    box_row(*cell(pair("Online minutes", "TM", 6), 26), *cell(pair("Busy % ", "PA", 4), 20),
            *cell(pair("Calls", "NC", 6), 16))
    box_row(*cell(pair("New users     ", "NU", 6), 26), *cell(pair("Hung up", "DC", 5), 20))
    box_end()
    box_top("Messages & Files")
    box_row(*cell(pair("Public posts  ", "PP", 6), 26), *cell(pair("Email  ", "PM", 5), 20))
    box_row(*cell(pair("Files down    ", "DN", 6), 26), *cell(pair("Size   ", "DK", 10), 26))
    box_row(*cell(pair("Files up      ", "UN", 6), 26), *cell(pair("Size   ", "UK", 10), 26))
    box_end()
    box_top("Around the Board")
    box_row(*cell(pair("Chat pages    ", "CA", 6), 26), *cell(pair("Chats  ", "CE", 5), 20),
            *cell(pair("Doors", "DO", 5), 16))
    box_row(*cell(pair("Time bank     ", "TE", 6), 26), *cell(pair("Put in ", "MD", 5), 20),
            *cell(pair("Out  ", "MW", 5), 16))
    box_row(*cell(pair("Booth votes   ", "VE", 6), 26), *cell(pair("Topics ", "VN", 5), 20),
            *cell(pair("Picks", "VC", 5), 16))
    box_row(*cell(pair("QWK out       ", "QD", 6), 26), *cell(pair("REP in ", "RU", 5), 20))
    box_end()
    art.line(bar, "░▒▓", label, " figures from the Renegade SysOp log, drawn fresh each night ",
             bar, "▓▒░")
    return art


# -- The text bulletin's frame: pipe colours, CP437, CR LF ------------------

RULE = "|08" + "─" * 78

HEADER = [
    RULE,
    "|15  The Iron Lantern BBS |08- |11yesterday's calls, files and doors",
    RULE,
    "",
]

FOOTER = [
    "",
    RULE,
    "|07  Figures come from last night's SysOp log. Want a door added? Vote in the",
    "|07  booth, or page the sysop from the main menu with |15C|07.",
    RULE,
]


def frame_file(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def main():
    here = Path(__file__).resolve().parent.parent
    bold = 1
    templates = {
        "GRAVU1.ANS": panel("RENEGADE DAILY REPORT", Colour(0, 34), Colour(0, 36),
                            Colour(bold, 37), Colour(bold, 33), Colour(0, 34)).bytes(
            "Example template drawn for vornel.\r\n"),
        "GRAVU2.ANS": ledger("THE DAY IN NUMBERS", Colour(0, 31), Colour(0, 33),
                             Colour(bold, 37), Colour(bold, 31), Colour(0, 31)).bytes(),
    }
    # Each AVATAR template plays to the same screen as its ANSI one.
    for number in ("1", "2"):
        templates["GRAVU" + number + ".AVT"] = make_avatar.convert(templates["GRAVU" + number + ".ANS"])
    templates["ascii.hdr"] = frame_file(HEADER)
    templates["ascii.ftr"] = frame_file(FOOTER)
    for name, data in templates.items():
        (here / name).write_bytes(data)


if __name__ == "__main__":
    main()
