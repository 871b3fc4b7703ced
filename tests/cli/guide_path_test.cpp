#include "guide_path.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace relcalc {
namespace {

// The guide of an installed program is beside its bin folder, wherever the
// prefix is; a program elsewhere, or of unknown place, gets the source
// tree's guide if there is one, else the configured prefix's.
TEST(GuidePath, BesideTheBinFolderOfTheProgram) {
  const std::string source = RELCALC_SOURCE_DIR "/docs/language.md";
  const std::string configured = RELCALC_INSTALL_FULL_DOCDIR "/language.md";
  std::set<std::string> there = {"/usr/share/doc/relcalc/language.md",
                                 "/opt/r c/share/doc/relcalc/language.md", source};
  auto readable = [&](const std::string& path) { return there.count(path) > 0; };
  EXPECT_EQ(guide_path_for("/usr/bin/relcalc", readable), "/usr/share/doc/relcalc/language.md");
  EXPECT_EQ(guide_path_for("/opt/r c/bin/relcalc-import", readable),
            "/opt/r c/share/doc/relcalc/language.md");
  EXPECT_EQ(guide_path_for("/home/u/relcalc/build/release/relcalc", readable), source);
  EXPECT_EQ(guide_path_for("/srv/bin/relcalc", readable), source);
  EXPECT_EQ(guide_path_for("", readable), source);
  auto nothing = [](const std::string&) { return false; };
  EXPECT_EQ(guide_path_for("/usr/bin/relcalc", nothing), configured);
  EXPECT_EQ(guide_path_for("relcalc", nothing), configured);
}

}  // namespace
}  // namespace relcalc
