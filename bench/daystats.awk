# The day's counts and minute sums from a Renegade SysOp log, the way
# vornel reckons them, for `make bench` to time the program against: a
# script a sysop could have written instead. Plain POSIX awk (the timings
# use mawk, Debian's default).
#
#   awk [-v carets=1] -f bench/daystats.awk LOG
#
# carets=1 cuts out the caret colour codes first, as vornel's "Y" does.
# Prints the figures in the form the text bulletin shows them.
#
# It reads lines that end in CR LF, as Renegade writes them; the rarer line
# ends vornel also takes (a lone CR, an LF inside a line) and the NUL and
# Ctrl-Z bytes it skips or stops at are not handled here.

BEGIN {
  # The 10-character keys that count an event, compared exactly.
  key["Opened doo"] = "doors"
  key["-= Hung Up"] = "hangups"
  key["Chat attem"] = "attempts"
  key["Paged SysO"] = "attempts"   # later builds page the sysop in one line
  key["Added choi"] = "choices"
  key["Added topi"] = "topics"
  key["Added voti"] = "topics"
  key["Voting boo"] = "booth"
  key["Chatted fo"] = "chats"
  split("attempts chats timebank deposited withdrawn booth doors topics hangups choices qwk rep", order, " ")
  for (i in order) n[order[i]] = 0
  caret = 0   # the last byte of the last non-empty line was a "^"
  reason = 0  # the line before was "Chat attempt:"
  batchQwk = ".QWK\" from QWK Download."
}

{
  line = $0
  sub(/\r$/, "", line)
  if (carets && line != "") {
    lastCaret = substr(line, length(line), 1) == "^"
    # A caret takes the byte after it, a run of carets the byte after the
    # run, also across the end of a line.
    if (caret) line = "^" line
    if (index(line, "^")) {
      # The plain pattern is twice as fast, and nearly every line has no
      # run of carets.
      if (index(line, "^^")) gsub(/\^+./, "", line)
      else gsub(/\^./, "", line)
      if (lastCaret) sub(/\^+$/, "", line)
    }
    caret = lastCaret
  }
  # The line after "Chat attempt:" is the caller's own words (up to 1.25).
  if (reason) { reason = 0; next }
  sub(/^ +/, "", line)
  # Later builds can stamp each line with the time, always as Renegade
  # writes it: two-digit hours, upper-case AM or PM. Any other is text.
  if (substr(line, 1, 1) == "[") sub(/^\[[0-9][0-9]:[0-9][0-9]:[0-9][0-9] [AP]M\] */, "", line)
  if (length(line) < 10) next

  short = substr(line, 1, 10)
  if (short in key) {
    n[key[short]]++
    reason = short == "Chat attem"
  } else if (((c = substr(short, 1, 1)) == "T" || c == "t") && tolower(short) == "timebank: ") {
    # "TimeBank:" at logon, "Timebank:" from the menu.
    n["timebank"]++
    long = tolower(substr(line, 1, 18))
    if (long == "timebank: withdrew") n["withdrawn"] = minutes(n["withdrawn"], substr(line, 20))
    else if (long == "timebank: deposite") n["deposited"] = minutes(n["deposited"], substr(line, 21))
    next
  }

  long = substr(line, 1, 18)
  if (long == "Downloaded QWK pac") n["qwk"]++
  else if (long == "Uploaded REP packe") n["rep"]++
  else if (substr(line, 1, 12) == "Downloaded \"" && index(line, ".QWK\" from Offline Mail")) n["qwk"]++
  else if (substr(line, 1, 19) == "Batch downloaded: \"") {
    # A packet from the batch queue: the area is "QWK Download" exactly.
    sub(/ +$/, "", line)
    if (substr(line, length(line) - length(batchQwk) + 1) == batchQwk) n["qwk"]++
  }
}

# sum + the number the text starts with, rounded half to even; past 16
# bits the program stops with "Overflow", and so does this.
function minutes(sum, text) {
  sum = sprintf("%.0f", sum + number(text)) + 0
  if (sum < -32768 || sum > 32767) overflow()
  return sum
}

# Blanks, then "&H" and hex digits, "&O" or "&" and octal digits, or a
# sign, digits and a decimal part; no digits read as 0.
function number(text,   base, value, c) {
  sub(/^[ \t\n]+/, "", text)
  if (substr(text, 1, 1) == "&") {
    text = substr(text, 2)
    base = 8
    c = substr(text, 1, 1)
    if (c == "H" || c == "h") { base = 16; text = substr(text, 2) }
    else if (c == "O" || c == "o") text = substr(text, 2)
    value = 0
    while (text != "") {
      c = index("0123456789abcdef", tolower(substr(text, 1, 1))) - 1
      if (c < 0 || c >= base) break
      value = value * base + c
      text = substr(text, 2)
    }
    return value
  }
  if (!match(text, /^[+-]?[0-9]*(\.[0-9]*)?/)) return 0
  text = substr(text, 1, RLENGTH)
  return text ~ /[0-9]/ ? text + 0 : 0
}

function overflow() {
  print "daystats: Overflow" > "/dev/stderr"
  failed = 1
  exit 1
}

END {
  if (failed) exit 1
  for (i = 1; i in order; i++) if (n[order[i]] > 32767) overflow()
  printf "Chat attempts.......: %d\n", n["attempts"]
  printf "Chats entered.......: %d\n", n["chats"]
  printf "Time bank entries...: %d\n", n["timebank"]
  printf "Mins deposited....: %d\n", n["deposited"]
  printf "Mins withdrawn....: %d\n", n["withdrawn"]
  printf "Voting booth entries: %d\n", n["booth"]
  printf "Doors opened........: %d\n", n["doors"]
  printf "New topics........: %d\n", n["topics"]
  printf "Dropped Carriers....: %d\n", n["hangups"]
  printf "New choices.......: %d\n", n["choices"]
  printf "QWK downloads.......: %d\n", n["qwk"]
  printf "REP uploads.........: %d\n", n["rep"]
}
