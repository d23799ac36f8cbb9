#!/usr/bin/env python3
"""Writes examples/week/SYSOP1.LOG .. SYSOP7.LOG: a week of a one-node board
that was upgraded from Renegade 1.25 to 1.40 on 12-18-2026, as Renegade
keeps it, one day's log (SYSOP5.LOG, 12-17-2026) lost.

Every line is composed from what Renegade writes (see the log lines notes):
1.25 calls with their ^n colour codes and ^0 suffixes, 1.40 calls with the
"* Logon Node" lines, P-prefixed events and the END OF DAY STATS block.
The figures in DAYS are what each day's summary says; the calls, doors,
pages and the rest are the events listed per call, counted by hand in
tests/history_run_test.cpp.

Run from anywhere: python3 examples/tools/make_week.py
"""

from pathlib import Path

C4 = "\xc4"
WEEKDAY = {15: "Tue", 16: "Wed", 17: "Thu", 18: "Fri", 19: "Sat", 20: "Sun", 21: "Mon"}


def dat125(day, time):
    return f"{time}  {WEEKDAY[day]} Dec {day}, 2026"


def dat140(day, time):
    return f"{time.upper()} {WEEKDAY[day]} Dec {day} 2026"


def date(day):
    return f"12-{day:02d}-2026"


def later(time, minutes):
    """h:mm am plus some minutes, on the same half of the day."""
    clock, half = time.split()
    h, m = map(int, clock.split(":"))
    m += minutes
    h += m // 60
    m %= 60
    return f"{h}:{m:02d} {half}"


def events125(day, time, events):
    lines = []
    for kind, arg in events:
        if kind == "door":
            lines.append(f"   Opened door {arg}.BAT 1 on {date(day)} at {time}^0")
            lines.append(f"   Returned on {date(day)} at {later(time, 20)}. Spent 20 Minutes 4 Seconds^0")
        elif kind == "page":
            lines += ["   ^2Chat attempt:^0", arg + "^0"]
        elif kind == "chat":
            lines.append("   Chatted for 4 Minutes 10 Seconds^0")
        elif kind == "deposit":
            lines.append(f"   Timebank: Deposited {arg} minutes.^0")
        elif kind == "withdraw":
            lines.append(f"   Timebank: Withdrew {arg} minutes.^0")
        elif kind == "topic":
            lines.append(f"   Added voting topic: {arg}^0")
        elif kind == "download":
            lines += [f'   ^1Downloaded "^1{arg}^1" from ^1Door Games.^0',
                      "   ^1 - Totals: 1 file, 320 KB, 0 fp, 2 Minutes 2 Seconds, 2,686 cps.^0",
                      "   ^1 - Charges: 1 file, 320 KB, 0 fp.^0"]
        elif kind == "post":
            lines += [f"   {arg} posted on ^1General Chatter^0", '     To: "All"^0']
        else:
            raise ValueError(kind)
    return lines


def call125(day, number, time, name, events, minutes, hung_up=False):
    lines = ["^0",
             f"^1Logon node 1^1 [{dat125(day, time)}]^2 (33600 baud/Reliable)^0",
             f"^1{number}^2 -- ^1{name}^2 -- ^1Today 1^0"]
    lines += events125(day, time, events)
    if hung_up:
        lines.append("^8-= Hung Up =-^0")
    lines.append(f"^2Read: ^13^2 / Time on: ^1{minutes}^0")
    lines.append(f"^1Logoff node 1 ^1[{dat125(day, later(time, minutes))}]^0")
    return lines


def events140(day, time, events, stamp):
    p = f"^0  [{stamp_of(time)}]^1 " if stamp else "^1  "
    lines = []
    for kind, arg in events:
        if kind == "door":
            lines.append(p + f"Opened door {arg}.BAT on {date(day)} at {time}^0")
            lines.append(p + f"Returned on {date(day)} at {later(time, 20)}. Spent 20 Minutes 4 Seconds^0")
        elif kind == "page":
            lines.append(p + f'Paged SysOp {C4} Reason: "{arg}"^0')
        elif kind == "chat":
            lines.append(p + "Chatted for 5 Minutes 2 Seconds (Recorded to CHAT.LOG)^0")
        elif kind == "deposit":
            lines.append(p + f"Timebank: Deposited {arg} minutes.^0")
        elif kind == "withdraw":
            lines.append(p + f"Timebank: Withdrew {arg} minutes.^0")
        elif kind == "withdraw-at-logon":
            lines.append(p + f"TimeBank: Withdrew {arg} minutes at logon.^0")
        elif kind == "topic":
            lines.append(p + f"Added voting topic: {arg}^0")
        elif kind == "choice":
            lines += [f"Added choice to {arg[0]}:^0", p + arg[1] + "^0"]
        elif kind == "menu":
            lines.append(p + f"Loaded Menu {arg} (#1)^0")
        elif kind == "qwk":
            lines += [p + "QWK packet created.^0",
                      p + f'^1Downloaded "^1{arg}.QWK^1" from ^1Offline Mail.^0',
                      p + "^1 - Totals: 1 file, 38.4 KB, 0 fp, 14 Seconds, 2,812 cps.^0",
                      p + "^1 - Charges: 0 files, 0 Bytes, 0 fp.^0"]
        elif kind == "rep":
            lines += [p + "Uploaded REP packet^0", p + f"{arg} posted on General Chatter^0",
                      p + "To: ALL^0"]
        else:
            raise ValueError(kind)
    return lines


def stamp_of(time):
    clock, half = time.split()
    h, m = map(int, clock.split(":"))
    return f"{h:02d}:{m:02d}:30 {half.upper()}"


def call140(day, number, time, name, events, minutes, stamp=False):
    lines = [f" ^9* ^5Logon Node ^41^5 [ ^4{dat140(day, time)}^5 ] (^433600 ^5Baud/^4Reliable^5)"
             f" IP#: ^410.0.0.{number % 200}^0",
             f"^0Call # ^1{number}^5 | ^0User: ^1{name}^5 | ^0User Call # ^112^0 (Today) ^11^0 (Total) ^0",
             f"^0Logging {C4}{C4} ^0SLOG: ^1Normal^5 | ^0ACTV: ^1None^5 | ^0CHAT: ^1Global^0"]
    lines += events140(day, time, events, stamp)
    lines.append(f"^0Time: ^1{minutes}^5 | ^0Posted: ^10^5 | ^0Read: ^13^5 | ^0DL: ^10 ^0(^10^0 kB)^5"
                 " | ^0UL: ^10 ^0(^10^0 kB)^0")
    lines.append(f" ^8* ^5Logoff Node ^41^5 [ ^4{dat140(day, later(time, minutes))}^5 ]^0")
    lines.append("^0-^0")
    return lines


def header125(day):
    return ["", " " * 14 + f"Renegade SysOp Log for {date(day)}", "^0"]


def header140(day):
    return ["^0", " " * 20 + f"-- Renegade SysOp Log for {date(day)} --", "^0"]


def summary125(s):
    return ["   Daily maintenance ran from Waiting For Caller.^0", "^0",
            f"Total mins active..: {s['mins']}^0",
            f"Percent of activity: {s['mins'] * 100 // 1440} ({s['calls']} calls)^0",
            f"New users..........: {s['new']}^0",
            f"Public posts.......: {s['posts']}^0",
            f"Private mail sent..: {s['mail']}^0",
            f"FeedBack sent......: {s['feedback']}^0",
            f"Critical errors....: {s['errors']}^0",
            f"Downloads today....: {s['down']}^0",
            f"Uploads today......: {s['up']}^0"]


def summary140(s):
    down_files, down_size = s["down"].split("-", 1)
    up_files, up_size = s["up"].split("-", 1)
    return ["^1  Daily maintenance ran while waiting for caller^0",
            "^0", f"^5{C4}{C4} ^4END OF DAY STATS ^5{C4}{C4}^0", "^0",
            f"^0Callers         : ^1{s['calls']}^0",
            f"^0New Users       : ^1{s['new']}^0",
            f"^0Activity        : ^1{s['mins']}^0 Minutes (^1{s['mins'] * 100 // 1440}%^0)^0",
            f"^0Public Posts    : ^1{s['posts']}^0",
            f"^0Private Mail    : ^1{s['mail']}^0",
            f"^0Feedback        : ^1{s['feedback']}^0",
            f"^0Downloads       : ^1{down_files}^0 / ^1{down_size}^0",
            f"^0Uploads         : ^1{up_files}^0 / ^1{up_size}^0",
            f"^0Critical Errors : ^1{s['errors']}^0",
            "^0"]


def day15():
    s = dict(calls=3, mins=96, new=0, posts=4, mail=1, feedback=0, errors=0,
             down="1-320 KB", up="0-0 KB")
    lines = header125(15)
    lines += call125(15, 1500, "7:10 am", "Lady Jade", [("door", "LORD"), ("deposit", 10)], 31)
    lines += call125(15, 1501, "6:30 pm", "Night Owl",
                     [("page", "Is the sysop awake?"), ("download", "OWLPAK.ZIP")], 40)
    lines += call125(15, 1502, "10:05 pm", "Iron Knuckles", [("post", "Re: Doors")], 25,
                     hung_up=True)
    return lines + summary125(s)


def day16():
    s = dict(calls=4, mins=150, new=1, posts=6, mail=2, feedback=1, errors=0,
             down="3-1.2 MB", up="1-87 KB")
    lines = header125(16)
    lines += call125(16, 1503, "8:15 am", "Lady Jade", [("door", "LORD")], 35)
    lines += call125(16, 1504, "12:40 pm", "Sysop", [("topic", "Which door should we add next?")], 20)
    lines += call125(16, 1505, "7:20 pm", "Night Owl",
                     [("page", "Can you raise my file ratio?"), ("chat", None), ("door", "BRE")], 55)
    lines += call125(16, 1506, "9:45 pm", "Mister Modem", [("withdraw", 15)], 40, hung_up=True)
    return lines + summary125(s)


def day18():
    # The morning under 1.25, the evening under 1.40: its maintenance
    # writes the 1.40 summary.
    s = dict(calls=5, mins=210, new=2, posts=9, mail=3, feedback=2, errors=1,
             down="2-640 KB", up="1-38 KB")
    lines = header125(18)
    lines += call125(18, 1507, "6:55 am", "Lady Jade", [("door", "LORD")], 30)
    lines += call125(18, 1508, "11:20 am", "Iron Knuckles", [("post", "Re: Upgrade")], 22,
                     hung_up=True)
    lines += call140(18, 1509, "7:05 pm", "Sysop", [("menu", "Main Menu")], 18)
    lines += call140(18, 1510, "8:30 pm", "Night Owl",
                     [("page", "anyone there?"), ("door", "BRE")], 60)
    lines += call140(18, 1511, "11:15 pm", "Mister Modem", [("qwk", "VORNBBS")], 15)
    return lines + summary140(s)


def day19():
    s = dict(calls=9, mins=402, new=3, posts=15, mail=4, feedback=1, errors=0,
             down="6-2.7 MB", up="2-412 KB")
    lines = header140(19)
    calls = [
        ("9:00 am", "Lady Jade", [("door", "LORD"), ("deposit", 20)], 40),
        ("10:30 am", "Rusty Nail", [("menu", "Main Menu")], 12),
        ("1:15 pm", "Sysop", [("topic", "Best door game?")], 35),
        ("3:40 pm", "Dark Knight", [("page", "need a bigger time limit"), ("chat", None),
                                    ("choice", ("Best door game?", "Legend of the Red Dragon"))], 50),
        ("6:05 pm", "Night Owl", [("door", "BRE")], 45),
        ("7:10 pm", "Millennium Bug", [("withdraw-at-logon", 30)], 60),
        ("8:10 pm", "Chrome Angel", [("page", "hello?")], 30),
        ("8:40 pm", "Iron Knuckles", [("door", "USURPER")], 70),
        ("10:20 pm", "Mister Modem", [("menu", "File Menu")], 60),
    ]
    for i, (time, name, events, minutes) in enumerate(calls):
        lines += call140(19, 1512 + i, time, name, events, minutes, stamp=True)
    return lines + summary140(s)


def day20():
    s = dict(calls=6, mins=233, new=0, posts=7, mail=2, feedback=0, errors=0,
             down="4-1 MB", up="0-0 KB")
    lines = header140(20)
    calls = [
        ("8:20 am", "Lady Jade", [("door", "LORD")], 33),
        ("11:45 am", "Rusty Nail", [("menu", "Main Menu")], 10),
        ("2:10 pm", "Dark Knight", [("menu", "File Menu")], 40),
        ("6:50 pm", "Night Owl", [("menu", "Main Menu")], 50),
        ("8:05 pm", "Millennium Bug", [("menu", "File Menu")], 60),
        ("11:30 pm", "Chrome Angel", [("menu", "Main Menu")], 25),
    ]
    for i, (time, name, events, minutes) in enumerate(calls):
        lines += call140(20, 1521 + i, time, name, events, minutes)
    return lines + summary140(s)


def day21():
    s = dict(calls=7, mins=264, new=2, posts=3, mail=2, feedback=1, errors=0,
             down="3-1.6 MB", up="1-87 KB")
    lines = header140(21)
    calls = [
        ("7:05 am", "Lady Jade", [("deposit", 20), ("door", "LORD")], 24),
        ("8:40 am", "Rusty Nail", [("menu", "Main Menu")], 6),
        ("1:14 pm", "Sysop", [("menu", "Main Menu")], 45),
        ("4:41 pm", "Dark Knight", [("page", "need a bigger time limit"), ("chat", None),
                                    ("qwk", "DARKSIDE"), ("rep", "DARK KNIGHT"),
                                    ("withdraw", 15)], 41),
        ("6:02 pm", "Night Owl", [("door", "BRE"), ("page", "anyone there?")], 23),
        ("8:15 pm", "Millennium Bug", [("menu", "File Menu")], 95),
        ("11:02 pm", "Chrome Angel", [("menu", "Main Menu")], 30),
    ]
    for i, (time, name, events, minutes) in enumerate(calls):
        lines += call140(21, 1527 + i, time, name, events, minutes, stamp=True)
    return lines + summary140(s)


def main():
    week = Path(__file__).resolve().parent.parent / "week"
    week.mkdir(exist_ok=True)
    logs = {1: day21(), 2: day20(), 3: day19(), 4: day18(), 6: day16(), 7: day15()}
    for n, lines in logs.items():
        (week / f"SYSOP{n}.LOG").write_bytes(
            "".join(line + "\r\n" for line in lines).encode("latin-1"))


if __name__ == "__main__":
    main()
