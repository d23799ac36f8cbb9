// The day run, the history run and the year run are plans on one engine:
// given the same kind of fault they stop the same way, at the same step
// with the same error, and leave the same bulletins.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fault_table.h"
#include "testing/fake_host.h"

namespace vornel {
namespace {

using namespace fault_table;

const std::string dayLog = "Renegade SysOp Log for 12-21-2026\r\nTotal mins active..: 6\r\n";

const Inputs board = {
    {"/work/SYSOP1.LOG", dayLog},
    {"/work/SYSOP2.LOG", dayLog},
    {"/work/ascii.hdr", ""},
    {"/work/ascii.ftr", ""},
    {"/work/GRAVU1.ANS", "day"},
    {"/work/GRAVU1.AVT", "day"},
    {"/work/GRAVH1.ANS", "period"},
    {"/work/GRAVH1.AVT", "period"},
    {"/work/GRAVY1.ANS", "year"},
    {"/work/GRAVY1.AVT", "year"},
    {"/work/HISTORY.DAT", std::string(264, '\0')},
};

struct Mode {
  const char* name;
  const char* args;
  const char* ansiTemplate;
  const char* input;  ///< what it reads first
};
const Mode modes[] = {
    {"day run", "SYSOP1.LOG OUT", "/work/GRAVU1.ANS", "/work/SYSOP1.LOG"},
    {"history run", "--days 2 SYSOP1.LOG OUT", "/work/GRAVH1.ANS", "/work/SYSOP1.LOG"},
    {"year run", "--year HISTORY.DAT OUT", "/work/GRAVY1.ANS", "/work/HISTORY.DAT"}};

// A fault given the mode it is made for.
using ModeFault = std::function<void(FakeHost&, const Mode&)>;

struct Outcome {
  int status;
  std::string step;  // the report's address up to the channel
  bool ascNew, ansNew, avtNew;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << o.status << " at " << o.step << ":" << o.ascNew << o.ansNew << o.avtNew;
}

Outcome run(const Mode& mode, const ModeFault& fault) {
  FakeHost host;
  addBoard(host, board);
  fault(host, mode);
  Inputs kept;  // the inputs the fault left
  for (const auto& [path, bytes] : board) {
    if (host.exists(path)) kept.emplace_back(path, bytes);
  }
  Outcome o{runVornel(host, mode.args), "", false, false, false};
  const std::string& report = host.console.back();
  const std::size_t at = report.rfind(' ');
  o.step = report.substr(at + 1, 4);
  o.ascNew = state(host, "/work/OUT.ASC") != oldAsc;
  o.ansNew = state(host, "/work/OUT.ANS") != oldAns;
  o.avtNew = state(host, "/work/OUT.AVT") != oldAvt;
  for (const auto& [path, bytes] : kept) EXPECT_EQ(host.contents(path), bytes) << path;
  EXPECT_EQ(host.openHandles(), 0);
  EXPECT_FALSE(host.locked);
  return o;
}

TEST(EngineFaults, EveryModeStopsTheSameWayStepForStep) {
  struct Case {
    const char* what;
    ModeFault fault;
    Outcome outcome;
  } cases[] = {
      {"the log refused",
       [](FakeHost& h, const Mode& m) { h.node(m.input)->openFailure = HostFailure::refused; },
       {75, "000C", false, false, false}},
      {"the ANSI bulletin another name of the template",
       [](FakeHost& h, const Mode& m) {
         h.remove("/work/OUT.ANS");
         h.addLink("/work/OUT.ANS", m.ansiTemplate);
       },
       {55, "000C", false, true, false}},  // "new": it is the template's bytes
      {"the lock held by another run",
       [](FakeHost& h, const Mode&) { h.lockHeldElsewhere = true; },
       {70, "000C", false, false, false}},
      {"publishing the ANSI bulletin refused",
       [](FakeHost& h, const Mode&) { h.publishFailures["/work/OUT.ANS"] = HostFailure::refused; },
       {75, "0011", true, false, false}},
      {"publishing the AVATAR bulletin refused",
       [](FakeHost& h, const Mode&) { h.publishFailures["/work/OUT.AVT"] = HostFailure::refused; },
       {75, "0018", true, true, false}},
      {"no AVATAR template",
       [](FakeHost& h, const Mode& m) {
         std::string avatar = m.ansiTemplate;
         h.remove(avatar.replace(avatar.size() - 3, 3, "AVT"));
       },
       {9, "0012", true, true, false}},
  };
  for (const Case& c : cases) {
    for (const Mode& m : modes) {
      EXPECT_EQ(run(m, c.fault), c.outcome) << c.what << ", " << m.name;
    }
  }
}

}  // namespace
}  // namespace vornel
