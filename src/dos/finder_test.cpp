#include "dos/finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/fake_host.h"

namespace vornel {
namespace {

using namespace std::string_literals;

TEST(Finder, EightThreeMatch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"GRAVU*.ANS", "GRAVU1.ANS", true},
      {"GRAVU*.ANS", "GRAVU.ANS", true},  // "*" also matches the filling blanks
      {"gravu*.ans", "GRAVUXYZ.ANS", true},
      {"GRAVU*.Avt", "GRAVU2.AVT", true},
      {"GRAVU*.ANS", "GRAVU1.AVT", false},
      {"GRAVU*.ANS", "GRAV1.ANS", false},
      {"GRAVU*.ANS", "GRAVU1.AN", false},  // the extension is blank-filled too
      {"GRAVU?.ANS", "GRAVU.ANS", true},   // "?" matches a filling blank
      {"GRAVU?.ANS", "GRAVU12.ANS", false},
      {"A?C", "AC", false},
      {"G*X.ANS", "GRAVU1.ANS", true},            // the rest of a part after "*" is ignored
      {"GRAVU1234.ANS", "GRAVU123.ANS", true},    // a name part is cut at 8
      {"*", "README", true},
      {"*", "README.TXT", false},  // no dot: the extension must be blank
      {"*.", "README", true},
      {"*.*", "README", true},
      {"*.A*", "X.ABC", true},
      {"*.A*", "X", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches83(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
  }
}

TEST(Finder, OnlyValidEightThreeNamesAreReported) {
  struct Case {
    std::string host;
    const char* reported;  // nullptr: never reported
  } cases[] = {
      {"gravu1.ans", "GRAVU1.ANS"},
      {"README", "README"},
      {"\xe9t\xe9.txt", "\xe9T\xe9.TXT"},  // only a to z change case
      {"gravu12345.ans", nullptr},
      {"x.ansi", nullptr},
      {"a.tar.gz", nullptr},
      {".profile", nullptr},
      {"abc.", nullptr},
      {"two words.ans", nullptr},
      {"a+b.ans", nullptr},
  };
  for (const Case& c : cases) {
    const auto got = reportedName(c.host);
    if (c.reported == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.host;
    } else {
      EXPECT_EQ(got.value_or("<none>"), c.reported) << c.host;
    }
  }
}

// FakeHost lists in byte order of the full path: upper case before lower.
void addTemplateDirectory(FakeHost& host) {
  host.addFile("/work/GRAVU1.ANS", "one");
  host.addFile("/work/gravu2.ans", "two").readOnly = true;
  host.addDirectory("/work/GRAVUDIR.ANS");
  host.addDirectory("/work/GRAVURO.ANS").readOnly = true;
  host.addFile("/work/gravu_toolong.ans");
  host.addFile("/work/GRAVU3.AVT");
  host.addFile("/work/GRAVU4.AN");
  host.addFile("/work/NOTES.TXT");
  host.addFile("/work/sub/gravu9.ans");
}

std::vector<std::string> names(const std::vector<TemplateSlot>& slots) {
  std::vector<std::string> out;
  for (const TemplateSlot& s : slots) out.emplace_back(s.begin(), s.end());
  return out;
}

TEST(Finder, CountAndListAgree) {
  struct Case {
    std::string pattern;
    std::int16_t attributes;
    std::int16_t code;
    std::vector<std::string> listed;
  };
  const std::string longDir = [] {
    std::string d;
    for (int i = 0; i < 35; ++i) d += "./";
    return d;
  }();
  const Case cases[] = {
      // Read-only files are plain files; directories need their bit.
      {"GRAVU*.ANS", 0, 0, {"GRAVU1.ANS  ", "GRAVU2.ANS  "}},
      {"gravu*.ans", 0, 0, {"GRAVU1.ANS  ", "GRAVU2.ANS  "}},
      {"GRAVU*.ANS", attrDirectory, 0,
       {"GRAVU1.ANS  ", "GRAVUDIR.ANS", "GRAVURO.ANS ", "GRAVU2.ANS  "}},
      // Hidden and system bits ask for nothing the host has.
      {"GRAVU*.ANS", attrHidden | attrSystem, 0, {"GRAVU1.ANS  ", "GRAVU2.ANS  "}},
      // Exact mode: the five low bits must equal the mask.
      {"GRAVU*.ANS", -16, 0, {"GRAVUDIR.ANS"}},
      {"GRAVU*.ANS", -17, 0, {"GRAVURO.ANS "}},
      {"GRAVU*.ANS", -1, 0, {"GRAVU2.ANS  "}},
      {"GRAVU*.ANS", -(16 | 32), 0, {}},  // archive is outside the five low bits
      {"GRAVU*.ANS", -32768, 0, {"GRAVU1.ANS  "}},  // low byte 0: plain writable files
      {"GRAVU*.Avt", 0, 0, {"GRAVU3.AVT  "}},
      {"NOSUCH*.*", 0, 2, {}},
      {"gravu_toolong.ans", 0, 2, {}},
      {"", 0, 2, {}},
      {"sub/gravu*.ans", 0, 0, {"GRAVU9.ANS  "}},
      {"SUB\\GRAVU*.ANS", 0, 0, {"GRAVU9.ANS  "}},
      {"MISSING\\GRAVU*.ANS", 0, 3, {}},
      {"GRAVU1.ANS\\X.ANS", 0, 3, {}},
      // A drive: C: is the current one, any other cannot be reached.
      {"c:gravu*.avt", 0, 0, {"GRAVU3.AVT  "}},
      {"C:\\WORK\\SUB\\GRAVU*.ANS", 0, 0, {"GRAVU9.ANS  "}},
      {"X:GRAVU*.ANS", 0, 3, {}},
      // Cut at a NUL, and after 79 characters.
      {"GRAVU*.AN\0S"s, 0, 0, {"GRAVU4.AN   "}},
      {longDir + "GRAVU*.AN" + "S", 0, 0, {"GRAVU4.AN   "}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    addTemplateDirectory(host);
    std::int16_t count = -1;
    std::int16_t code = -1;
    COUNTFILES(host, c.pattern, c.attributes, count, code);
    EXPECT_EQ(code, c.code) << c.pattern << " " << c.attributes;
    EXPECT_EQ(count, static_cast<std::int16_t>(c.listed.size())) << c.pattern << " " << c.attributes;

    std::vector<TemplateSlot> slots(c.listed.size());
    code = -1;
    LISTFILES(host, c.pattern, c.attributes, slots.data(), slots.size(), code);
    EXPECT_EQ(code, c.code) << c.pattern << " " << c.attributes;
    EXPECT_EQ(names(slots), c.listed) << c.pattern << " " << c.attributes;

    std::vector<std::string> every;
    for (std::string name : c.listed) every.push_back(name.substr(0, name.find(' ')));
    code = -1;
    EXPECT_EQ(listEveryFile(host, c.pattern, c.attributes, code), every) << c.pattern;
    EXPECT_EQ(code, c.code) << c.pattern << " " << c.attributes;
  }
}

// GRAVU and three letters or digits: 46,656 names of eight.
std::string templateNumbered(int n) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return std::string("GRAVU") + digits[n / 1296] + digits[n / 36 % 36] + digits[n % 36] + ".ANS";
}

// The count is 16-bit and stops at its top; the names to protect do not.
TEST(Finder, EveryFileIsListedPastTheLargestCount) {
  FakeHost host;
  constexpr int many = 40000;
  for (int i = 0; i < many; ++i) host.addFile("/work/" + templateNumbered(i));
  std::int16_t count = -1;
  std::int16_t code = -1;
  COUNTFILES(host, "GRAVU*.ANS", 0, count, code);
  EXPECT_EQ(count, 32767);
  const std::vector<std::string> every = listEveryFile(host, "gravu*.ans", 0, code);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(every.size(), static_cast<std::size_t>(many));
  EXPECT_NE(std::find(every.begin(), every.end(), templateNumbered(many - 1)), every.end());
}

// Hosts that keep hidden and system attributes (Windows) hand them over;
// the mask decides, as on DOS.
TEST(Finder, HiddenAndSystemEntriesNeedTheirBits) {
  struct Case {
    std::int16_t attributes;
    std::vector<std::string> listed;
  } cases[] = {
      {0, {"GRAVU1.ANS  "}},
      {attrHidden, {"GRAVU1.ANS  ", "GRAVUH.ANS  "}},
      {attrSystem, {"GRAVU1.ANS  ", "GRAVUS.ANS  "}},
      {attrHidden | attrSystem, {"GRAVU1.ANS  ", "GRAVUH.ANS  ", "GRAVUHS.ANS ", "GRAVUS.ANS  "}},
      {-attrHidden, {"GRAVUH.ANS  "}},
      {-(attrHidden | attrSystem), {"GRAVUHS.ANS "}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.addFile("/work/GRAVU1.ANS");
    host.addFile("/work/GRAVUH.ANS").hidden = true;
    FakeHost::Node& both = host.addFile("/work/GRAVUHS.ANS");
    both.hidden = true;
    both.system = true;
    host.addFile("/work/GRAVUS.ANS").system = true;
    std::vector<TemplateSlot> slots(c.listed.size());
    std::int16_t code = -1;
    LISTFILES(host, "GRAVU*.ANS", c.attributes, slots.data(), slots.size(), code);
    EXPECT_EQ(code, 0) << c.attributes;
    EXPECT_EQ(names(slots), c.listed) << c.attributes;
  }
}

TEST(Finder, ListingFailuresGiveCodesAndNoCount) {
  struct Case {
    HostFailure failure;
    std::int16_t code;
  } cases[] = {
      {HostFailure::writeProtected, 19}, {HostFailure::invalidUnit, 20},
      {HostFailure::notReady, 21},       {HostFailure::media, 26},
      {HostFailure::writeFault, 29},     {HostFailure::deviceOther, 31},
      {HostFailure::missingDirectory, 3}, {HostFailure::refused, 5},
      {HostFailure::sharingConflict, 32},
  };
  for (const Case& c : cases) {
    FakeHost host;
    addTemplateDirectory(host);
    host.listFailure = c.failure;
    std::int16_t count = -1;
    std::int16_t code = -1;
    COUNTFILES(host, "GRAVU*.ANS", 0, count, code);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(count, 0);

    std::vector<TemplateSlot> slots(2);
    for (TemplateSlot& s : slots) s.fill('x');
    LISTFILES(host, "GRAVU*.ANS", 0, slots.data(), slots.size(), code);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(names(slots), std::vector<std::string>(2, std::string(12, ' ')));
  }
}

TEST(Finder, ListNeverWritesPastItsCapacity) {
  FakeHost host;
  addTemplateDirectory(host);
  std::int16_t code = -1;

  // Four directory-mask matches into two slots; the third slot lies beyond.
  std::vector<TemplateSlot> slots(3);
  slots[2].fill('x');
  LISTFILES(host, "GRAVU*.ANS", attrDirectory, slots.data(), 2, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(names(slots),
            (std::vector<std::string>{"GRAVU1.ANS  ", "GRAVUDIR.ANS", "xxxxxxxxxxxx"}));

  // Fewer matches than slots: the rest are blank, whatever they held.
  std::vector<TemplateSlot> roomy(4);
  for (TemplateSlot& s : roomy) s.fill('x');
  LISTFILES(host, "GRAVU*.ANS", 0, roomy.data(), roomy.size(), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(names(roomy), (std::vector<std::string>{"GRAVU1.ANS  ", "GRAVU2.ANS  ",
                                                     std::string(12, ' '), std::string(12, ' ')}));
}

}  // namespace
}  // namespace vornel
