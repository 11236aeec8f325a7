// Tests of where the installed program finds its sample text: from a bin
// folder to the data folder beside it, for the install folders "bin" and
// "share/pnt" that the build gives (CMake's defaults).
#include "shell/installed_sample.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(InstalledSample, IsFoundBesideABinFolderOnly) {
  struct Case {
    std::string_view program;
    std::string_view sample;  // empty: none
  };
  const Case cases[] = {
      {"/usr/bin/pnt", "/usr/share/pnt/pnt.eng"},
      {"/home/ann/.local/bin/pnt", "/home/ann/.local/share/pnt/pnt.eng"},
      {"/bin/pnt", "/share/pnt/pnt.eng"},
      {"/opt/pnt-1.0/bin/pnt-renamed", "/opt/pnt-1.0/share/pnt/pnt.eng"},
      // The system's note on a program file replaced since it started: the
      // folder is still the one it started from.
      {"/usr/bin/pnt (deleted)", "/usr/share/pnt/pnt.eng"},
      // A build folder, or any other, is no install.
      {"/work/pnt/build/pnt", ""},
      {"/work/pnt/build-sanitize/pnt", ""},
      {"/usr/sbin/pnt", ""},
      {"/usr/bin/x/pnt", ""},
      {"/usr/bin", ""},
      {"/pnt", ""},
      {"bin/pnt", ""},
      {"usr/bin/pnt", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    console::Text name{};
    name.fill('#');
    const bool found = shell::InstalledSampleFor(c.program, name);
    EXPECT_EQ(found, !c.sample.empty());
    if (found) {
      EXPECT_EQ(std::string_view(name.data()), c.sample);
    } else {
      EXPECT_EQ(name.front(), '#') << "a name was written";
      EXPECT_EQ(name.back(), '#');
    }
  }
}

TEST(InstalledSample, OnlyANameTheDialogueShowsAndOpensAsItIs) {
  // "/share/pnt/pnt.eng" after the prefix: 18 bytes.
  const std::string prefix109 = "/" + std::string(108, 'p');
  struct Case {
    std::string program;
    bool found;
  };
  const Case cases[] = {
      // 109 + 18 = 127 bytes, and the NUL: the whole name buffer.
      {prefix109 + "/bin/pnt", true},
      {prefix109 + "q/bin/pnt", false},
      {"/opt/my tools/bin/pnt", false},  // a name ends at a blank
      {"/opt/tab\there/bin/pnt", false},
      {"/opt/esc\x1b[2J/bin/pnt", false},
      {"/opt/del\x7f/bin/pnt", false},
      {"/home/ren\xc3\xa9/bin/pnt", false},       // UTF-8
      {"/home/\x83\x7e\x83\x50/bin/pnt", false},  // Shift-JIS
      {"/opt/a!~%_+=,@[]{}/bin/pnt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    console::Text name{};
    EXPECT_EQ(shell::InstalledSampleFor(c.program, name), c.found);
    if (c.found) {
      const std::string want =
          c.program.substr(0, c.program.size() - 8) + "/share/pnt/pnt.eng";
      EXPECT_EQ(std::string_view(name.data()), want);
    }
  }
}

TEST(InstalledSample, NoneForTheTestsInTheirBuildFolder) {
  console::Name name = console::GivenName("left as it was");
  EXPECT_FALSE(shell::FindInstalledSample(name));
  EXPECT_STREQ(name.shown.data(), "left as it was");
  EXPECT_STREQ(name.system.data(), "left as it was");
}

}  // namespace
