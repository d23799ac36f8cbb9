#pragma once
// Models written from the rules, which the targets compare the program
// with: an input channel, the lines of a file, the caret filter, the text
// bulletin's width on screen, and a small board on the fake host.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <cstdlib>

#include "dos/channels.h"
#include "dos/errors.h"
#include "dos/strings.h"
#include "input.h"
#include "testing/fake_host.h"

namespace vornel::fuzz {

constexpr char ctrlZ = 0x1A;

// ---------------------------------------------------------------------------
// A model of an input channel, written from the byte rules: what it must
// hand out, where it must fail, and the three read operations on top.

struct Outcome {
  int error = 0;
  std::string text;  // readLine / readChars
  bool flag = false;  // atEndOfFile
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline std::string describe(const Outcome& o) {
  if (o.error != 0) return "error " + std::to_string(o.error);
  return (o.flag ? "true/" : "false/") + std::to_string(o.text.size()) + " bytes";
}

class ModelChannel {
 public:
  /// `failAfter`: the host's reads fail once that many bytes were read.
  ModelChannel(std::string_view file, std::optional<std::size_t> failAfter, int failError)
      : failError_(failError) {
    const std::size_t visible = failAfter ? std::min(*failAfter, file.size()) : file.size();
    std::string_view bytes = file.substr(0, visible);
    const std::size_t z = bytes.find(ctrlZ);
    if (z != std::string_view::npos) {
      bytes = bytes.substr(0, z);  // a Ctrl-Z ends the file; no read ever fails after it
    } else {
      failsAtEnd_ = failAfter && *failAfter <= file.size();
    }
    bytes_ = std::string(bytes);
  }

  Outcome atEndOfFile() {
    const int b = get();
    if (b == failed) return {failError_, {}, false};
    if (b == end) return {0, {}, true};
    --next_;
    return {0, {}, false};
  }

  Outcome readLine() {
    int b = get();
    if (b == failed) return {failError_, {}, false};
    if (b == end) return {err::inputPastEnd, {}, false};
    std::string line;
    for (; b != end; b = get()) {
      if (b == failed) return {failError_, {}, false};
      if (b == '\n') break;  // a lone LF ends a line
      if (b == '\r') {  // so does a CR, with the LF right after it if any
        const int after = get();
        if (after == failed) return {failError_, {}, false};
        if (after >= 0 && after != '\n') --next_;
        break;
      }
      if (b == 0) continue;
      if (line.size() == maxStringLength) return {err::outOfStringSpace, {}, false};
      line += static_cast<char>(b);
    }
    return {0, line, false};
  }

  Outcome readChars(long count) {
    if (count < 0) return {err::illegalFunctionCall, {}, false};
    std::string out;
    for (long k = 0; k < count; ++k) {
      const int b = get();
      if (b == failed) return {failError_, {}, false};
      if (b == end) return {err::inputPastEnd, {}, false};
      out += static_cast<char>(b);
    }
    return {0, out, false};
  }

  const std::string& bytes() const { return bytes_; }

 private:
  static constexpr int end = -1;
  static constexpr int failed = -2;
  int get() {
    if (next_ < bytes_.size()) return static_cast<unsigned char>(bytes_[next_++]);
    return failsAtEnd_ ? failed : end;
  }
  std::string bytes_;
  std::size_t next_ = 0;
  bool failsAtEnd_ = false;
  int failError_;
};

/// Every line a file gives, read to its end as the frame-file copy does
/// (up to a line past the longest string, if any).
inline std::vector<std::string> modelLines(std::string_view file) {
  ModelChannel model(file, std::nullopt, 0);
  std::vector<std::string> lines;
  while (!model.atEndOfFile().flag) {
    Outcome line = model.readLine();
    if (line.error != 0) break;
    lines.push_back(std::move(line.text));
  }
  return lines;
}

/// The caret filter, byte by byte: a "^" goes, and so does the byte after
/// it; the last byte examined is remembered across lines.
inline std::string modelStrip(const std::string& line, char& last) {
  std::string out;
  for (char c : line) {
    const bool afterCaret = last == '^';
    last = c;
    if (c != '^' && !afterCaret) out += c;
  }
  return out;
}

template <class Op>
inline Outcome attempt(Op op) {
  try {
    return op();
  } catch (const RunError& e) {
    return {e.number(), {}, false};
  }
}

inline bool isNumberedError(int n) { return std::string_view(errorMessage(n)) != "Unprintable error"; }


// The lines of `text` (each ended by CR LF) as a screen of 79 columns needs
// them: the blanks at a line's end that stand in column 80 or beyond taken
// out, "|" and two digits counting as no column.
inline std::string withoutBlanksPastColumn79(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    std::vector<int> columnOf(line.size(), 0);  // the column each byte stands in
    int column = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const bool code = line[i] == '|' && i + 2 < line.size() &&
                        std::isdigit(static_cast<unsigned char>(line[i + 1])) &&
                        std::isdigit(static_cast<unsigned char>(line[i + 2]));
      if (code) {
        columnOf[i] = columnOf[i + 1] = columnOf[i + 2] = column;
        i += 2;
      } else {
        columnOf[i] = ++column;
      }
    }
    while (!line.empty() && line.back() == ' ' && columnOf[line.size() - 1] >= 80) {
      line.pop_back();
    }
    out += line;
    if (end < text.size()) out += "\r\n";
    start = end + 2;
  }
  return out;
}

// ---------------------------------------------------------------------------
// A small board on the fake host, shared by the targets that run opens.

inline const std::string boardLog =
    "Renegade SysOp Log for 10-25-2021\r\n"
    "Opened door LORD.BAT\r\n"
    "Total mins active..: 6^0\r\n"
    "Percent of activity: 0 (1 calls)^0\r\n"
    "Downloads today....: 0-0 KB^0\r\n";

struct Keeper {
  std::string path;
  std::string bytes;
};

inline void requireKept(FakeHost& host, const std::vector<Keeper>& kept) {
  for (const Keeper& k : kept) {
    require(host.contents(k.path) == k.bytes, k.path + " lost its bytes");
  }
}

// ---------------------------------------------------------------------------
// A template expanded on the fake host: /work/<name> read on channel `in`,
// OUT.ANS written on channel 3 by expand(channels, in, 3). The whole
// template must be read and keep its bytes; the bulletin is returned.

template <class Expand>
std::string expandedOnBoard(const std::string& templateBytes, const std::string& name, int in,
                            Expand expand) {
  FakeHost host;
  host.addFile("/work/" + name, templateBytes);
  Channels ch(host);
  ch.openChannel("OUT.ANS", 3, ChannelMode::Output);
  ch.openChannel(name, in, ChannelMode::Input);
  expand(ch, in, 3);
  require(ch.atEndOfFile(in), "the template was not read to its end");
  ch.closeAllChannels();
  require(host.contents("/work/" + name) == templateBytes, "the template changed");
  return host.contents("/work/OUT.ANS").value_or("");
}

// What a template draws: its bytes up to the first Ctrl-Z.
inline std::string_view pictureOf(std::string_view templateBytes) {
  return templateBytes.substr(0, std::min(templateBytes.find(ctrlZ), templateBytes.size()));
}

}  // namespace vornel::fuzz
