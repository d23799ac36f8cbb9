#!/usr/bin/env python3
"""Writes the example years of HISTORY.DAT, as Renegade keeps it:

  examples/year/HISTORY.DAT  a Renegade 1.25 board (132-byte records) that
                             opened on 11-20-2025; the last whole day is
                             12-31-2026, the current day's record 01-01-2027
  examples/year/HISTY2K.DAT  the same board's life under Y2Ka2 (65-byte
                             records), opened 11-20-1998, whole days to
                             12-31-1999, the current day 01-01-2000

One plausible board: it grows slowly (a call more a day every two months),
weekends are busier, the summer (June to August) is quieter and one week in
October is busy (the board was named in a newsletter). Every figure is
whole-number arithmetic on the day, so the tests can work the months out
from the rules below. The current day's record is as maintenance begins
it: every counter 0.

Run from anywhere: python3 examples/tools/make_year.py
"""

import struct
from datetime import date, timedelta
from pathlib import Path

# Calls at each speed slot of 1.20 on, by share of the day's calls:
# 14400 (slot 9), 28800 (15), 33600 (17), 57600 (19, telnet), any other (0).
SPEED_SHARES = [(9, 1), (15, 1), (17, 2), (0, 1)]  # tenths; the rest to slot 19
TELNET = 19


def calls_on(day, opened):
    """The day's calls."""
    age = (day - opened).days
    calls = 6 + age // 60
    if day.weekday() >= 5:
        calls += 3
    if day.month in (6, 7, 8):
        calls -= 3
    if day.month == 10 and 12 <= day.day <= 18:
        calls += 14
    return calls


def figures(day, opened):
    """The eleven counters of the day: minutes, calls, new users, posts,
    mail, feedback, critical errors, uploads, downloads, KB up, KB down."""
    calls = calls_on(day, opened)
    d = day.day
    minutes = calls * 21 + d % 7
    new_users = 1 if d % 5 == 0 else 0
    if day.month == 10 and 12 <= day.day <= 18:
        new_users += 2
    posts = calls // 2 + d % 3
    mail = calls // 4
    feedback = 1 if (d + day.month) % 9 == 0 else 0
    errors = 1 if d == 13 and day.month % 4 == 1 else 0
    uploads = 1 if (d + day.month) % 4 == 0 else 0
    downloads = calls // 3
    kb_up = uploads * (300 + 17 * d + 40 * day.month)
    kb_down = downloads * (450 + 11 * d)
    return [minutes, calls, new_users, posts, mail, feedback, errors, uploads, downloads,
            kb_up, kb_down]


def speeds(calls):
    slots = [0] * 21
    for slot, tenths in SPEED_SHARES:
        slots[slot] = calls * tenths // 10
    slots[TELNET] = calls - sum(slots)
    return slots


def date_count(day):
    """Seconds since 1970 at the day's first second."""
    return (day - date(1970, 1, 1)).days * 86400 + 1


def record_r120(day, counters, slots):
    return struct.pack("<i11i21i", date_count(day), *counters, *slots)


def record_y2ka2(day, counters):
    text = day.strftime("%m-%d-%Y").encode("ascii")
    return struct.pack("<B10s5H11i", len(text), text, 0, 0, 0, 0, 0, *counters)


def board(opened, last_whole):
    day = opened
    while day <= last_whole:
        yield day
        day += timedelta(days=1)


def main():
    out = Path(__file__).resolve().parent.parent / "year"
    out.mkdir(exist_ok=True)

    opened, last = date(2025, 11, 20), date(2026, 12, 31)
    data = b"".join(record_r120(d, figures(d, opened), speeds(calls_on(d, opened)))
                    for d in board(opened, last))
    data += record_r120(last + timedelta(days=1), [0] * 11, [0] * 21)
    (out / "HISTORY.DAT").write_bytes(data)

    opened, last = date(1998, 11, 20), date(1999, 12, 31)
    data = b"".join(record_y2ka2(d, figures(d, opened)) for d in board(opened, last))
    data += record_y2ka2(last + timedelta(days=1), [0] * 11)
    (out / "HISTY2K.DAT").write_bytes(data)


if __name__ == "__main__":
    main()
