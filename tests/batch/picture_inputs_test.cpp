#include "batch/picture_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/nftr_builder.h"

namespace vireon::batch {
namespace {

namespace fs = std::filesystem;

TEST(NaturalLess, OrdersNumbersByValueAndLettersWithoutCase) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"shot2.png", "shot10.png"},
      {"shot9", "shot10"},
      {"shot007", "shot8"},
      {"a", "B"},
      {"scene1-shot9", "scene1-shot10"},
      {"scene2", "scene10-shot1"},
      {"shot", "shot1"},
      {"shot99999999999999999999998", "shot99999999999999999999999"},
      // Equal apart from case or leading zeros: byte order decides, so sorting is total.
      {"Shot1", "shot1"},
      {"shot01", "shot1"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(NaturalLess(c.before, c.after)) << c.before << " < " << c.after;
    EXPECT_FALSE(NaturalLess(c.after, c.before)) << c.after << " < " << c.before;
  }
  EXPECT_FALSE(NaturalLess("shot1", "shot1"));
}

TEST(HasPictureExtension, TakesTheFourExtensionsInAnyCase) {
  for (const char* name : {"a.bmp", "a.PNG", "a.jpg", "a.Jpeg", "a.b.png"}) EXPECT_TRUE(HasPictureExtension(name)) << name;
  for (const char* name : {"a.txt", "png", "a.png.txt", "a.", ".gif", "a.jp"}) EXPECT_FALSE(HasPictureExtension(name)) << name;
}

class ExpandInputsTest : public ::testing::Test {
 protected:
  std::string Touch(const std::string& relative) {
    const fs::path path = fs::path(dir_.path()) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return path.string();
  }

  std::vector<std::string> RelativePaths(const ExpandedInputs& inputs) {
    std::vector<std::string> paths;
    for (const PictureInput& picture : inputs.pictures) paths.push_back(picture.relativePath);
    return paths;
  }

  vireon::testing::TempDir dir_;
};

TEST_F(ExpandInputsTest, FolderGivesItsPicturesDepthFirstInNaturalOrder) {
  for (const char* name : {"shot10.png", "shot2.bmp", "Shot3.JPG", "notes.txt", "shot1", "scene2/shot1.jpeg",
                           "scene10/shot1.png", "scene2/deeper/shot1.png", "scene2/thumbs.db"}) {
    Touch(std::string("shots/") + name);
  }
  fs::create_directories(fs::path(dir_.path()) / "shots/empty");
  const std::vector<std::string> arguments = {dir_.File("shots")};
  const ExpandedInputs inputs = ExpandInputs(arguments);
  EXPECT_TRUE(inputs.problems.empty());
  EXPECT_EQ(RelativePaths(inputs), (std::vector<std::string>{"scene2/deeper/shot1.png", "scene2/shot1.jpeg",
                                                              "scene10/shot1.png", "shot2.bmp", "Shot3.JPG",
                                                              "shot10.png"}));
  ASSERT_FALSE(inputs.pictures.empty());
  EXPECT_EQ(inputs.pictures.front().path, dir_.File("shots") + "/scene2/deeper/shot1.png");
}

TEST_F(ExpandInputsTest, FilesAndFoldersKeepTheirArgumentOrder) {
  Touch("folder/b2.png");
  Touch("folder/b1.png");
  const std::string single = Touch("single.txt");
  const std::vector<std::string> arguments = {single, dir_.File("folder"), dir_.File("missing.png")};
  const ExpandedInputs inputs = ExpandInputs(arguments);
  // A file named by itself is read whatever its extension, and a missing one is left to
  // the reader, which names what is wrong with it.
  ASSERT_EQ(inputs.pictures.size(), 4u);
  EXPECT_EQ(inputs.pictures[0].path, single);
  EXPECT_EQ(inputs.pictures[1].relativePath, "b1.png");
  EXPECT_EQ(inputs.pictures[2].relativePath, "b2.png");
  EXPECT_EQ(inputs.pictures[3].path, dir_.File("missing.png"));
  EXPECT_EQ(inputs.pictures[3].relativePath, "missing.png");
}

TEST(ExpandInputs, FileMirrorsItsRelativePathOnlyWhenItStaysBelow) {
  const struct {
    const char* argument;
    const char* relative;
  } cases[] = {
      {"shots/a.png", "shots/a.png"},
      {"./shots//a.png", "shots/a.png"},
      {"../elsewhere/a.png", "a.png"},
      {"/absolute/a.png", "a.png"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> arguments = {c.argument};
    EXPECT_EQ(ExpandInputs(arguments).pictures.at(0).relativePath, c.relative) << c.argument;
  }
}

TEST_F(ExpandInputsTest, LinkBackUpTheTreeIsWalkedOnce) {
  Touch("shots/a.png");
  fs::create_directory_symlink(fs::path(dir_.path()) / "shots", fs::path(dir_.path()) / "shots/loop");
  const std::vector<std::string> arguments = {dir_.File("shots")};
  EXPECT_EQ(RelativePaths(ExpandInputs(arguments)), (std::vector<std::string>{"a.png"}));
}

}  // namespace
}  // namespace vireon::batch
