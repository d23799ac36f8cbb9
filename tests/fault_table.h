#pragma once
// The harness both fault tables share: a fault is a change made to the fake
// host before the run, and each case says what the run reports and what
// each bulletin holds after it.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/run.h"
#include "testing/fake_host.h"

namespace vornel::fault_table {

using Inputs = std::vector<std::pair<std::string, std::string>>;
using Fault = std::function<void(FakeHost&)>;

struct Case {
  const char* what;
  Fault fault;
  int status;
  std::string report;
  std::string ascFile, ansFile, avtFile;
};

// Every report ends so.
inline const std::string at = " in module VORNEL30 at address ";

inline const std::string oldAsc = "yesterday's OUT.ASC";
inline const std::string oldAns = "yesterday's OUT.ANS";
inline const std::string oldAvt = "yesterday's OUT.AVT";

inline constexpr const char* absent = "<absent>";
inline constexpr const char* directory = "<directory>";

inline std::string state(FakeHost& host, const std::string& path) {
  const EntryInfo info = host.inspect(path);
  if (info.kind == EntryKind::missing) return absent;
  if (info.kind == EntryKind::directory) return directory;
  return host.contents(path).value_or(absent);
}

// The board: the inputs and yesterday's three bulletins where today's go.
inline void addBoard(FakeHost& host, const Inputs& inputs) {
  for (const auto& [path, bytes] : inputs) host.addFile(path, bytes);
  for (const char* name : {"OUT.ASC", "OUT.ANS", "OUT.AVT"}) {
    host.addFile(std::string("/work/") + name, std::string("yesterday's ") + name);
  }
}

// Writes to bulletin `name` stop after `capacity` bytes with `f`.
inline Fault writeFails(const char* name, std::size_t capacity, HostFailure f) {
  return [=](FakeHost& host) {
    FakeHost::Node& n = *host.node(std::string("/work/") + name);
    n.writeCapacity = capacity;
    n.writeFailure = f;
  };
}

inline Fault readFails(const char* path, std::size_t after, HostFailure f) {
  return [=](FakeHost& host) {
    host.node(path)->readFailure = f;
    host.node(path)->readFailAfter = after;
  };
}

inline Fault openFails(const char* path, HostFailure f) {
  return [=](FakeHost& host) { host.node(path)->openFailure = f; };
}

inline Fault publishFails(const char* name, HostFailure f) {
  return [=](FakeHost& host) { host.publishFailures[std::string("/work/") + name] = f; };
}

// Runs `args` on a board with `c`'s fault: the run stops with its report,
// each bulletin holds what the case says, no input lost a byte and nothing
// the run made is left open, nameless, hidden or locked.
inline void expectFaultRun(FakeHost& host, const Inputs& inputs, const char* args, const Case& c,
                           const std::string& what) {
  addBoard(host, inputs);
  c.fault(host);
  EXPECT_EQ(runVornel(host, args), c.status) << what;
  ASSERT_GE(host.console.size(), 2u) << what;
  EXPECT_EQ(host.console.end()[-2], "") << what;
  EXPECT_EQ(host.console.back(), c.report) << what;
  EXPECT_EQ(state(host, "/work/OUT.ASC"), c.ascFile) << what;
  EXPECT_EQ(state(host, "/work/OUT.ANS"), c.ansFile) << what;
  EXPECT_EQ(state(host, "/work/OUT.AVT"), c.avtFile) << what;
  for (const auto& [path, bytes] : inputs) EXPECT_EQ(host.contents(path), bytes) << what << path;
  EXPECT_EQ(host.openHandles(), 0) << what;
  EXPECT_EQ(host.namelessFiles(), 0) << what << ": an unpublished file was left";
  std::vector<DirEntry> entries;
  host.listDirectory("/work", entries);
  for (const DirEntry& e : entries) EXPECT_NE(e.name[0], '.') << what << ": " << e.name;
  EXPECT_FALSE(host.locked) << what;
}

}  // namespace vornel::fault_table
