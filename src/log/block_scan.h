#pragma once
// The log scan a block at a time: every line end of a block found in one
// vector pass, and each line judged by its first bytes, so that only the
// lines a key can match are filtered and classified whole.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "log/caret_filter.h"
#include "log/classify.h"
#include "log/coded_keys.h"
#include "log/day_stats.h"
#include "log/line_masks.h"
#include "log/scan_keys.h"

namespace vornel {

class LineWatcher;

class BlockScan {
 public:
  /// With a `watcher`, the lines its keys may begin are shown to it too.
  BlockScan(bool stripCarets, DayStats& stats, const NamedMaskKernel& kernel = bestMaskKernel(),
            LineWatcher* watcher = nullptr);

  /// Classifies the lines at the start of `bytes` that the line reader would
  /// hand out where they lie (ended inside it by an LF, or by a CR with a
  /// byte after it, holding no NUL or Ctrl-Z, no longer than the longest
  /// string) and returns the bytes they take. It stops before the first
  /// other line, which the reader must read.
  /// `bytes` are the rest of the input block numbered `block`: a later call
  /// with the same number and the same end is the same block, whose masks
  /// are kept (after a line read by the line reader).
  std::size_t wholeLines(std::string_view bytes, std::uint64_t block);

  /// One line as the line reader handed it out.
  void line(std::string_view line);

  /// A line began with a colour code while the codes were kept.
  bool sawColourCodes() const { return sawColourCodes_; }
  /// While the codes are kept: the first line that counts only filtered.
  const CodedKeyWatch& codedKeys() const { return codedKeys_; }

  /// The next line is a caller's words, which the day rules pass over.
  bool passesOverNextLine() const { return next_ == NextLine::callersWords; }

 private:
  template <bool strip>
  std::size_t walk(std::size_t from);
  template <bool strip>
  std::size_t walkFirsts(std::size_t from);
  std::size_t lastWholeLine() const;
  template <bool strip>
  std::size_t judgeLineAt(std::size_t begin, bool& afterCaret);
  std::size_t siftFirsts(std::size_t k, std::size_t last, std::size_t from);
  std::size_t lineEnd(std::size_t at) const;
  std::size_t lineStart(std::size_t at) const;
  std::size_t lineAfter(std::size_t end) const;
  template <bool strip>
  void judge(std::size_t begin, std::size_t end, bool& afterCaret);
  template <bool strip>
  void classifyInBlock(std::size_t begin, std::size_t end, bool afterCaret);
  std::string_view filtered(std::size_t begin, std::size_t end, bool afterCaret);
  void rememberLastByte(std::size_t end);
  template <bool strip>
  void judgeMatching(std::size_t end, std::size_t first, bool& afterCaret,
                     const KeyPrefix* settledBy);
  template <bool strip>
  void judgeAsItStands(std::size_t begin, std::size_t end, bool& afterCaret);
  const KeyPrefix* matchingKey(std::size_t at, std::size_t end, std::size_t known) const;
  bool beginsAKey(std::size_t at) const;
  bool marked(const LineMasks::Words& mask, std::size_t from, std::size_t to) const;
  bool holdsAlso(std::size_t from, std::size_t to, char c) const;
  std::size_t firstKept(std::size_t from, std::size_t end) const;
  std::size_t keptAsTheyLie(std::size_t from, std::size_t end) const;
  void classify(std::string_view line);
  void classifyWhole(std::string_view line);
  void passOverCallersWords(std::string_view line);
  void mask(std::string_view bytes, std::uint64_t block);
  std::size_t wordCount() const { return (size_ + 63) / 64; }  ///< the block's words of masks
  std::size_t nextStop(std::size_t from) const;

  bool stripCarets_;
  DayStats& stats_;
  MaskKernel kernel_;
  KeptCopy copyKept_;
  ByteSearch holdsByte_;
  bool kernelMarksKeyStarts_;
  const ScanKeys* prefixes_;
  LineWatcher* watcher_;
  CaretFilter carets_;
  bool sawColourCodes_ = false;
  CodedKeyWatch codedKeys_;
  NextLine next_ = NextLine::anyLine;  ///< what the last line classified said of this one

  // The block whose masks are held: its bytes from `base_`, its number.
  const char* base_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t block_ = 0;
  BlockSummary summary_;  ///< what the kernel found the block to hold
  std::unique_ptr<LineMasks> masks_ = std::make_unique<LineMasks>();  ///< the block's, one bit per byte
  std::string filtered_;  ///< a line as the filter gives it, from the masks
  std::size_t fastEnd_ = 0;  ///< the end of the lines judged by their first bytes alone (0: none)
  /// The first bytes siftFirsts left to the walk, of 64 words at most (a
  /// line takes two bytes at least), and room for four more.
  std::array<std::uint16_t, 64 * 32 + 4> sifted_;
};

}  // namespace vornel
