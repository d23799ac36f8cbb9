#pragma once
// What one mode of the program does, for the engine (engine.h) to run: what
// it reads (its inputs, the frame files with their fallbacks, the template
// kinds and their patterns), what it writes (the bulletins' extensions,
// channels and steps, from the kinds) and how it computes its figures.
// The engine owns every step the modes share: the stop handling and its
// report, the protection of every input, the lock, the opening and the
// publishing order. A new mode is a new plan and nothing else
// (doc/HACKING.md, "A new mode").

#include <string>
#include <string_view>
#include <vector>

#include "app/run_context.h"
#include "bulletin/figures.h"

namespace vornel {

/// One kind of template and its bulletin: the search, the steps that find
/// and pick one and name both, the bulletin's extension and how the
/// diagnostics name each file.
struct TemplateKind {
  std::string_view pattern;
  int findStep;
  int pickStep;
  int nameBulletinStep;
  int nameTemplateStep;
  std::string_view bulletinExtension;
  std::string_view templateRole;
  std::string_view bulletinRole;
};

/// The day run's two kinds; a mode of its own templates gives its patterns.
constexpr TemplateKind ansiTemplates(std::string_view pattern) {
  return {pattern,
          step::findAnsiTemplates,
          step::pickAnsiTemplate,
          step::nameAnsiBulletin,
          step::nameAnsiTemplate,
          ".ANS",
          "the ANSI template",
          "the ANSI bulletin"};
}
constexpr TemplateKind avatarTemplates(std::string_view pattern) {
  return {pattern,
          step::findAvatarTemplates,
          step::pickAvatarTemplate,
          step::nameAvatarBulletin,
          step::nameAvatarTemplate,
          ".AVT",
          "the AVATAR template",
          "the AVATAR bulletin"};
}

/// A frame file of the text bulletin: the first of `names` that exists,
/// the last one (which must) when none does.
struct FrameFile {
  std::vector<std::string> names;
};

class RunPlan {
 public:
  virtual ~RunPlan() = default;

  /// The ANSI kind, searched at step 3, and the AVATAR kind, at step 18.
  virtual const TemplateKind& ansiKind() const = 0;
  virtual const TemplateKind& avatarKind() const = 0;
  /// The text bulletin's header (channel 4) and footer (channel 5).
  virtual const FrameFile& header() const = 0;
  virtual const FrameFile& footer() const = 0;

  /// Step 8, after the engine took OUTBASE, the colours and Y: what else
  /// the mode takes of `run.command`. An argument it cannot take stops the
  /// run here (RunError, with `run.stopDiagnostic` saying why).
  virtual void takeArguments(RunContext& run) = 0;
  /// Every file the mode reads besides the frame files and the templates:
  /// no bulletin may be one of them.
  virtual std::vector<std::string> inputNames() const = 0;
  /// Step 12, under the lock, before the bulletins are opened: opens what
  /// the mode reads (the log on channel 1).
  virtual void openInputs(RunContext& run) = 0;
  /// Step 13: reads it, its warnings on stderr.
  virtual void readInputs(RunContext& run) = 0;
  /// Step 14: the text bulletin on `out`, framed by `header` and `footer`.
  virtual void writeTextBulletin(RunContext& run, int out, int header, int footer) = 0;
  /// Step 15: the figures the templates' codes show, kept by the plan for
  /// the rest of the run.
  virtual const Figures& figures(RunContext& run) = 0;
};

}  // namespace vornel
