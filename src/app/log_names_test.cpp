/*
 * Checks which digits of a path dayLogNames counts up, how they carry and pad, and which names
 * give no list.
 */
#include "app/log_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornel {
namespace {

TEST(DayLogNames, CountTheNumberBeforeTheExtensionUp) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(dayLogNames("SYSOP1.LOG", 2), (Names{"SYSOP1.LOG", "SYSOP2.LOG"}));
  EXPECT_EQ(dayLogNames("LOGS/SYSOP1.LOG", 3),
            (Names{"LOGS/SYSOP1.LOG", "LOGS/SYSOP2.LOG", "LOGS/SYSOP3.LOG"}));
  EXPECT_EQ(dayLogNames("C:\\RG\\LOGS\\SYSOP9.LOG", 2),
            (Names{"C:\\RG\\LOGS\\SYSOP9.LOG", "C:\\RG\\LOGS\\SYSOP10.LOG"}));
  EXPECT_EQ(dayLogNames("DAY01.LOG", 2), (Names{"DAY01.LOG", "DAY02.LOG"}));
  // Without a dot the number runs to the end of the name, and the 2001 before the slash stays.
  EXPECT_EQ(dayLogNames("LOG2001/SYSOP1", 2), (Names{"LOG2001/SYSOP1", "LOG2001/SYSOP2"}));
  EXPECT_EQ(dayLogNames("7.LOG", 2), (Names{"7.LOG", "8.LOG"}));

  const auto most = dayLogNames("SYSOP1.LOG", 99);
  ASSERT_TRUE(most);
  EXPECT_EQ(most->size(), 99u);
  EXPECT_EQ(most->back(), "SYSOP99.LOG");
}

TEST(DayLogNames, ANameWithoutANumberHasNoOlderDays) {
  // Digits only in the directory, digits followed by a letter, no file name and nine digits all
  // give nullopt.
  for (const char* name : {"SYSOP.LOG", "LOGS1/SYSOP.LOG", "SYSOP1X.LOG", "", "LOGS/",
                           "SYSOP123456789.LOG"}) {
    EXPECT_FALSE(dayLogNames(name, 7)) << name;
  }
}

}  // namespace
}  // namespace vornel
