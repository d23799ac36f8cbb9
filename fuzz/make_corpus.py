#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

Seeds are small: the examples and test logs, and the edge cases of each
parser. Inputs that once broke a property are kept there as finding-*
files; this script leaves them alone.
"""
import pathlib
import struct

root = pathlib.Path(__file__).resolve().parent.parent
corpus = root / "fuzz" / "corpus"


def write(target, name, data):
    d = corpus / target
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data)


def source(rel):
    return (root / rel).read_bytes()


# command_line: the bytes are the command tail.
for i, tail in enumerate([
    b"sysop1.log today y 03 11",
    b"  C:\\RG\\LOGS\\SYSOP1.LOG\tC:\\RG\\BULL\\TODAY Y 03 11 extra more",
    b'\t"c:\\my logs\\sysop1.log" out',
    b"sysop1.log out\\day y",
    b"sysop1.log gravu1",
    b"sysop1.log nope\\day",
    b"d:\\sysop1.log out",
    b"sysop1.log",
    b"a\rb c",
    b"x\0y z",
    b"\xe9t\xe9 \x80 ABCdef",
    b"",
]):
    write("command_line", f"seed-{i:02}", tail)

# file_name: flags (1 output, 2 channel+1, 4 no current directory,
# 8 root as current directory, 16 a deeper one, 32 the name also on disk),
# channel, then the name.
for i, (flags, channel, name) in enumerate([
    (0, 2, b"SYSOP1.LOG"),
    (1, 2, b"TODAY.ASC"),
    (1, 2, b"LINK.LOG"),
    (1, 2, b"gravu1.ans"),
    (1, 2, b"RO.ASC"),
    (1, 2, b"OUT"),
    (1, 3, b"OUT\\TODAY.ANS"),
    (0, 2, b"TTY"),
    (0, 2, b"D:X"),
    (0, 0, b"X"),
    (0, 255, b"X"),
    (2, 255, b"X"),
    (0, 1, b"SYSOP1.LOG"),
    (0, 2, b""),
    (0, 2, b"ABCDEFGHIJ.ASC"),
    (0, 2, b"ABCDEFGHIJKL"),
    (0, 2, b"..\\..\\..\\X"),
    (0, 2, b"LOGS/SYSOP2.LOG"),
    (0, 2, b"NOPE\\X"),
    (0, 2, b"GRAVU1.ANS   "),
    (4, 2, b"X"),
    (4, 2, b"C:\\WORK\\SYSOP1.LOG"),
    (8, 2, b"WORK/SYSOP1.LOG"),
    (16, 2, b"..\\..\\SYSOP1.LOG"),
    (1, 2, b"C:\\" + b"\\".join([b"ABCDEFGH"] * 15)),
    (0, 2, b"A.B.C"),
    (0, 2, b".HIDDEN"),
    (0, 2, b"A*.ASC"),
    (32, 2, b"gravu2.ans"),
    (33, 2, b"Gravu3.Ans"),
    (32, 2, b"gravu10.ans"),
    (32, 2, b"gravu 4.ans"),
    (32, 2, b"GRAVU\xe9.ANS"),
    (32, 2, b"gravu5.ansi"),
]):
    write("file_name", f"seed-{i:02}", bytes([flags, channel]) + name)

# reading: flags (2 read failure, 4-28 its kind; 0xE1 all set: repeat to
# 40000 bytes),
# [failure offset], script length, script, file bytes. Ops: 0 atEndOfFile,
# 1 readLine, 2 + 4n readChars(n), 3 + 4n readChars(n), 255 readChars(-1).
lines = [1]
chars1 = [2 | 1 << 2]
mixed = [0, 1, 2 | 2 << 2, 3 | 9 << 2, 0, 2]
for i, (flags, fail, script, data) in enumerate([
    (0, None, lines, b""),
    (0, None, lines, b"A\r\nB"),
    (0, None, lines, b"A\nB\r\n"),
    (0, None, lines, b"A\n\rB\r\n"),
    (0, None, lines, b"A\r\r\n"),
    (0, None, lines, b"A\rB"),
    (0, None, lines, b"A\0B\r\n"),
    (0, None, lines, b"AB\x1aCD"),
    (0, None, chars1, b"AB\x1aCD"),
    (0, None, chars1, b"A\0B\r\n"),
    (0, None, mixed, b"x" * 511 + b"\r\ny" * 3),
    (0, None, [3 | 2 << 2], b"A"),
    (0, None, [255], b"A"),
    (0xE1, None, lines, b"x" * 100),
    (0xE1, None, lines, b"line\r\n"),
    (2 | 0 << 2, 3, lines, b"A\r\nB\r\n"),
    (2 | 1 << 2, 512, mixed, b"y" * 700),
    (2 | 3 << 2, 0, [0], b"abc"),
    (2 | 7 << 2, 2, lines, b"A\r"),
    (2 | 4 << 2, 3, lines, b"A\x1a\r\n"),
]):
    head = bytes([flags]) + (struct.pack("<H", fail) if fail is not None else b"")
    write("reading", f"seed-{i:02}", head + bytes([len(script)] + script) + data)

# log_scan: flags (1 caret filter; 2 starting figures follow: ten bytes taken
# from 32767 for the counters, two 16-bit sums), then the log.
logs = {
    "example": source("examples/SYSOP1.LOG"),
    "renegade125": source("tests/fixtures/renegade125.log"),
    "renegadey2k": source("tests/fixtures/renegadey2k.log"),
    "renegade140": source("tests/fixtures/renegade140.log"),
    "renegade140strip": source("tests/fixtures/renegade140strip.log"),
    "renegade119reasons": source("tests/fixtures/renegade119reasons.log"),
    "renegade125reasons": source("tests/fixtures/renegade125reasons.log"),
    "renegade140batch": source("tests/fixtures/renegade140batch.log"),
    # The caller's words after a chat attempt, and packets from the batch queue.
    "reasons": b"   ^4Chat attempt:\r\nOpened door X\r\nChat attempt:\r\n\r\nOpened door Y\r\n"
               b"Chat attempt:\r\nwhy^\r\nxOpened door Z\r\nChat attempt:",
    "batch": b'   ^3Batch downloaded: "^5A.QWK^3" from ^5QWK Download.^1\r\n'
             b'Batch downloaded: "B.QWK" from QWK Downloads.\r\n'
             b'Batch downloaded: "C.QWK" from QWK Download.  \r\n',
    # Renegade 1.30 on: stamps and their near misses, the centred header,
    # the later summary lines.
    "later": b"  [07:07:12 AM] Opened door X\r\n[7:07:12 AM] Opened door X\r\n"
             b"[07:07:12 am] Chatted for 1\r\n[12:06:40 AM]TimeBank: Withdrew 30 minutes\r\n"
             b"^0  [01:02:03 PM]^1 Paged SysOp \xc4 Reason: \"hi\"^0\r\n"
             b"   -- Renegade SysOp Log for 03-10-2026 --  \r\n--Renegade SysOp Log x\r\n"
             b"Callers         : 7\r\nActivity        : 264 Minutes (18%)\r\n"
             b"Downloads       : 3 / 1.6 MB\r\nUploads         : 1-2 / 3\r\n"
             b"[07:07:12 AM] Activity        : 5 (\r\n",
    "timebank": b"TimeBank: Withdrew 120 minutes at logon.\r\n"
                b"Timebank: Deposited 20 minutes.\r\n"
                b"TimeBank: Deposited 2.5\r\nTimeBank: Withdrew -5\r\n",
    "carets": b"^1Opened door^\r\n\r\n^2Chat attempt^^x\r\nRenegade SysOp log for 12/22/96\r\n",
    "overflow": b"-= Hung Up\r",
}
for name, log in logs.items():
    for flags in (0, 1):
        write("log_scan", f"seed-{name}-{flags}", bytes([flags]) + log)
near = bytes([0] * 10) + struct.pack("<hh", 32760, -32760)
write("log_scan", "seed-overflow-near", bytes([2]) + near + logs["overflow"])
write("log_scan", "seed-timebank-near", bytes([3]) + near + logs["timebank"])


# text_bulletin: a flags byte (bit 0: the minutes' line is an "Activity"
# line, bit 1: the percentage's a "Callers" line), then length-led strings
# (log date, seven captured lines), twelve 16-bit values, length-led
# arguments 4 and 5 and header, and the footer as the rest.
def bulletin(date, lines7, values, a4, a5, header, footer, flags=0):
    def s(b):
        return struct.pack("<H", len(b)) + b
    out = bytes([flags]) + s(date) + b"".join(s(x) for x in lines7)
    out += b"".join(struct.pack("<h", v) for v in values)
    return out + s(a4) + s(a5) + s(header) + footer


usual = [b"Total mins active..: 6", b"Percent of activity: 0 (1 calls)", b"New users.........: 0",
         b"Public posts.......: 3", b"Private mail sent..: 1", b"Downloads today....: 0-0 KB",
         b"Uploads today......: 0-0 KB"]
for i, args in enumerate([
    (b"10-25-2021", usual, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], b"03", b"11", b"Header\r\n", b"Footer\r\n"),
    (b"", [b""] * 7, [0] * 12, b"", b"", b"", b""),
    (b"12/22/96", [b"x" * 41, b"y" * 42] + usual[2:], [-7, 999, -999, 1500, -32768, 32767] * 2,
     b"0123456", b"789012", b"no line end", b"\r\n"),
    (b"d", [b"a\tb", b"c\nd", b"e\rf"] + usual[3:], [5] * 12, b"x" * 20, b"y" * 20, b"\0\x1a", b"lf\nonly\n"),
    (b"w" * 300, [b"z" * 260] + usual[1:], [100] * 12, b"", b"", b"", b""),
    (b"03-10-2026", [b"Activity        : 264 Minutes (18%)", b"Callers         : 7"] + usual[2:],
     [2] * 12, b"03", b"11", b"", b"", 3),
]):
    write("text_bulletin", f"seed-{i:02}", bulletin(*args))

# expansion: the bytes are the template.
write("expansion", "seed-gravu1-ans", source("examples/GRAVU1.ANS"))
write("expansion", "seed-gravu2-avt", source("examples/GRAVU2.AVT"))
for i, t in enumerate([b"", b"@TM", b"@tm", b"@@TM", b"@\r\n", b"x@", b"x@T", b"@T\x1aM",
                       b"@PP@NU@MW@MD", b"\x1aabc", b"@LD\x1b[5C@DN-@DK"]):
    write("expansion", f"seed-{i:02}", t)

# The screen players: the bytes are the display file.
write("ansi_player", "seed-gravu1-ans", source("examples/GRAVU1.ANS"))
write("ansi_player", "seed-gravh1-ans", source("examples/GRAVH1.ANS"))
write("ansi_player", "seed-sequences",
      b"\x1b[2J\x1b[1;31;44mx\x1b[7m\x1b[5;10Hy\x1b[s\x1b[3A\x1b[99C\x1b[uz\x1b[K\x1b[1J\x1b[2K"
      b"\x1b[?7h\x1b[5n\x1bQ" + b"=" * 81 + b"\r\n\t\b\a\x1b[")
write("avatar_player", "seed-gravu2-avt", source("examples/GRAVU2.AVT"))
write("avatar_player", "seed-gravh1-avt", source("examples/GRAVH1.AVT"))
write("avatar_player", "seed-commands",
      b"\x0c\x19\xdb\x05\x16\x01\x1e\x16\x02\x16\x03\x16\x04\x16\x05\x16\x06\x16\x07"
      b"\x16\x08\x05\x05\x16\x09ab\x16\x0a\x01\x01\x01\x05\x50\x16\x0b\x02\x01\x01\x05\x50"
      b"\x16\x0c\x20\x02\x02\x16\x0d\x1f#\x02\x03\x16\x0e\x16\x19\x03a\x16\x06\x04"
      b"\x1b[3Dz\x1b[2J\x16\x19\x02\x16\x19\x05\x16")
write("pipe_player", "seed-codes", b"|15Today|17 on blue|03|99x|3||\r\n\x01\x7f|0")
write("pipe_player", "seed-ascii-hdr", source("examples/ascii.hdr"))

# history_records: the bytes are a HISTORY.DAT.
for layout in ("HISTORY.DAT", "HISTY2K.DAT"):
    year = source("examples/year/" + layout)
    size = 132 if layout == "HISTORY.DAT" else 65
    write("history_records", f"seed-{layout.lower()}-head", year[: size * 40])
    write("history_records", f"seed-{layout.lower()}-tail", year[-size * 3 - 7:])
day = struct.pack("<i", 1635033601)
write("history_records", "seed-empty", b"")
write("history_records", "seed-one-record", day + bytes(128))
write("history_records", "seed-negative", struct.pack("<12i", -86401, -1, -2, 0, 0, 0, 0, 0, 0, 0,
                                                      2147483647, -2147483648) + bytes(84) + day + bytes(128))
write("history_records", "seed-y2k-bad-date", b"\x0a13-45-1999" + bytes(54) + b"\x0a01-01-2000" + bytes(54))
