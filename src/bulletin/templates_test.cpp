/*
 * Checks template discovery against a fake host, then the choice of an index and the random values
 * meant to drive it. Discovery is judged by the count, the padded slot names and the error raised
 * when nothing is found. The choice is tested at its rounding edges and for even shares, and the
 * generator with fixed seeds, so its outcome is repeatable.
 */
#include "bulletin/templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "testing/fake_host.h"
#include "dos/errors.h"

namespace vornel {
namespace {

// Slots are numbered from 1, and slotName throws for index 0.
std::vector<std::string> slotNames(const TemplateList& list) {
  std::vector<std::string> out;
  for (std::size_t i = 1; i <= list.slots.size(); ++i) {
    out.push_back(slotName(list, static_cast<std::int16_t>(i)));
  }
  return out;
}

TEST(Templates, DiscoveryDimensionsTheListToTheCount) {
  FakeHost host;
  host.addFile("/work/GRAVU.ANS");
  host.addFile("/work/GRAVUXYZ.ANS");
  host.addFile("/work/gravu1.ans");
  host.addFile("/work/gravu1.avt");
  host.addFile("/work/.gravu2.ans");
  TemplateList list;
  std::int16_t count = 0;

  discoverTemplates(host, "GRAVU*.ANS", list, count);
  EXPECT_EQ(count, 3);
  // Names come back in capitals and padded with blanks to 12 characters. The file whose name
  // starts with a dot is not among them.
  EXPECT_EQ(slotNames(list),
            (std::vector<std::string>{"GRAVU.ANS   ", "GRAVUXYZ.ANS", "GRAVU1.ANS  "}));

  // The second kind replaces the first kind's names.
  discoverTemplates(host, "GRAVU*.AVT", list, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(slotNames(list), (std::vector<std::string>{"GRAVU1.AVT  "}));
}

TEST(Templates, NoTemplateStopsTheRunWithError9) {
  struct Case {
    const char* what;
    HostFailure listFailure;
  } cases[] = {{"nothing matches", HostFailure::none},
               {"drive not ready", HostFailure::notReady}};
  for (const Case& c : cases) {
    FakeHost host;
    host.addFile("/work/GRAVU1.AVT");
    // The directory fits the pattern by name but must not be counted, and the file above has
    // another extension, so the count is 0 even when listing works.
    host.addDirectory("/work/GRAVUDIR.ANS");
    host.listFailure = c.listFailure;
    TemplateList list;
    // Stale slots and a stale count show that both are reset before the error is thrown, not left
    // from an earlier search.
    list.slots.resize(2);
    std::int16_t count = 5;
    try {
      discoverTemplates(host, "GRAVU*.ANS", list, count);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), err::subscriptOutOfRange) << c.what;
    }
    EXPECT_EQ(count, 0) << c.what;
    EXPECT_TRUE(list.slots.empty()) << c.what;
  }
}

TEST(Templates, PickIsIntOfCountTimesRPlusOne) {
  const double justBelowOne = std::nextafter(1.0, 0.0);
  // 4 * 0.2499 + 1 = 1.9996 gives slot 1, while 0.25 gives exactly 2. With a count of 1 and the
  // largest r, the sum also rounds up to 2 and must be held at 1.
  struct Case {
    std::int16_t count;
    double r;
    std::int16_t index;
  } cases[] = {
      {1, 0.0, 1},  {1, justBelowOne, 1},
      {3, 0.0, 1},  {3, 0.5, 2},  {3, 0.9, 3},
      {4, 0.25, 2}, {4, 0.2499, 1},
      {4, justBelowOne, 4},  // 4r + 1 rounds up to 5 in floating point
      {32767, justBelowOne, 32767},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pickTemplate(c.count, c.r), c.index) << c.count << " " << c.r;
  }
}

TEST(Templates, PickIsUniformOverEvenlySpacedR) {
  // r at the middles of n equal steps: every slot must get the same share.
  for (const int slots : {1, 2, 3, 7}) {
    const auto count = static_cast<std::int16_t>(slots);
    const int perSlot = 1000;
    const int n = count * perSlot;
    std::map<int, int> drawn;
    // Each r lies half a step away from a slot boundary, so rounding cannot move it: with 3 slots,
    // k = 999 gives 1.9995 and slot 1, k = 1000 gives 2.0005 and slot 2.
    for (int k = 0; k < n; ++k) ++drawn[pickTemplate(count, (k + 0.5) / n)];
    // A slot that is never drawn has no entry in the map, so the loop below could not notice it.
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(count)) << count;
    for (const auto& [index, times] : drawn) {
      EXPECT_GE(index, 1);
      EXPECT_LE(index, count);
      EXPECT_EQ(times, perSlot) << "count " << count << " index " << index;
    }
  }
}

TEST(Templates, RandomSequenceStaysInUnitInterval) {
  RandomSequence a(12345);
  RandomSequence b(12345);
  RandomSequence c(12346);
  int differ = 0;
  std::array<int, 4> quarters{};
  for (int i = 0; i < 40000; ++i) {
    const double x = a.next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    // Equal seeds must give equal sequences. Each generator advances once per pass, which keeps
    // the three in step.
    EXPECT_EQ(x, b.next());
    if (x != c.next()) ++differ;
    // The checks above keep x below 1, so the index stays within 0 to 3.
    ++quarters[static_cast<std::size_t>(x * 4)];
  }
  // Neighbouring seeds may agree at no more than 9 of the 40000 positions.
  EXPECT_GT(differ, 39990);
  // A fixed seed, so this is a fixed outcome; it catches a generator that
  // leaves part of the interval out.
  for (int q : quarters) EXPECT_NEAR(q, 10000, 500);
}

}  // namespace
}  // namespace vornel
