#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "font/font_file.h"
#include "font/nftr_decoder.h"
#include "font/packed_font_list.h"
#include "font/rom/font_spec.h"
#include "font/rom/nds_rom.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/nitro_packing.h"

namespace vireon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::NftrBuilder;

// A font of `glyphs` glyphs in cells of `width` x `height`, at `bpp` bits per pixel.
Bytes Font(int glyphs, int width, int height, int bpp = 1) {
  NftrBuilder builder;
  builder.Cell(width, height, width * height * bpp / 8).BitsPerPixel(bpp);
  for (int i = 0; i < glyphs; ++i) builder.RawCell(Bytes(static_cast<std::size_t>(width * height * bpp / 8), static_cast<std::uint8_t>(i)));
  builder.MapDirect('A', static_cast<std::uint16_t>('A' + glyphs - 1), 0);
  return builder.Build();
}

void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The game: fonts loose, LZ10- and LZ11-compressed, two in a NARC and one in a compressed
// named NARC, among files that are no fonts (one opens like an LZ10 stream).
class PackedFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string script = "Hello, hero. The well is dry.";
    Bytes decoy = testing::CompressLz11(Bytes(script.begin(), script.end()));
    rom_ = testing::RomBuilder()
               .File("/readme.txt", Bytes(script.begin(), script.end()))
               .File("/data/font/talk.NFTR", talk_)
               .File("/data/font/hud.NFTR", testing::CompressLz10(hud_))
               .File("/data/font/title.NFTR", testing::CompressLz11(title_))
               .File("/data/font.narc", testing::NarcBuilder().File(first_).File(second_).Build())
               .File("/data/menu.narc", testing::CompressLz10(testing::NarcBuilder().File("icons.bin", Bytes(40, 7)).File("menu.NFTR", menu_).Build()))
               .File("/data/script/msg.bin", Bytes{0x10, 0xFF, 0x00, 0x00, 0x01, 0x02})
               .File("/data/script/town.lz", decoy)
               .File("/sound/music.sdat", Bytes(3000, 0))
               .Build();
    romPath_ = dir_.File("game.nds");
    Write(romPath_, rom_);
  }

  testing::TempDir dir_;
  Bytes talk_ = Font(5, 8, 8), hud_ = Font(3, 8, 4), title_ = Font(4, 16, 16, 2), first_ = Font(2, 8, 16),
        second_ = Font(6, 16, 8), menu_ = Font(7, 8, 8, 4);
  Bytes rom_;
  std::string romPath_;
};

TEST_F(PackedFonts, ListsEveryFontWithItsPathAndShape) {
  const auto list = ListPackedFonts(romPath_);
  ASSERT_TRUE(list.ok()) << list.error();
  struct Expected {
    std::string path;
    int glyphs, width, height, bpp;
  };
  // Folder by folder, each folder's files before its subfolders.
  const std::vector<Expected> expected = {
      {"/data/font.narc/0", 2, 8, 16, 1},    {"/data/font.narc/1", 6, 16, 8, 1},
      {"/data/menu.narc/menu.NFTR", 7, 8, 8, 4}, {"/data/font/talk.NFTR", 5, 8, 8, 1},
      {"/data/font/hud.NFTR", 3, 8, 4, 1},   {"/data/font/title.NFTR", 4, 16, 16, 2},
  };
  ASSERT_EQ(list.value().fonts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const PackedFontSummary& font = list.value().fonts[i];
    SCOPED_TRACE(font.path);
    EXPECT_EQ(font.path, expected[i].path);
    EXPECT_EQ(font.problem, "");
    EXPECT_EQ(font.glyphCount, expected[i].glyphs);
    EXPECT_EQ(font.cellWidth, expected[i].width);
    EXPECT_EQ(font.cellHeight, expected[i].height);
    EXPECT_EQ(font.bitsPerPixel, expected[i].bpp);
  }
  EXPECT_TRUE(list.value().problems.empty());
}

TEST_F(PackedFonts, EveryFontPathLoadsTheFontsBytes) {
  const std::vector<std::pair<std::string, Bytes>> fonts = {
      {"/data/font/talk.NFTR", talk_}, {"/data/font/hud.NFTR", hud_},         {"/data/font/title.NFTR", title_},
      {"/data/font.narc/0", first_},   {"/data/font.narc/1", second_},        {"/data/menu.narc/menu.NFTR", menu_}};
  for (const auto& [path, bytes] : fonts) {
    SCOPED_TRACE(path);
    const auto read = ReadFontFile(romPath_ + ":" + path);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), bytes);
  }
  // Through the decoder both programs use.
  const auto decoded = DecodeNftrFile(romPath_ + ":/data/font/title.NFTR");
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded.value().bitsPerPixel, 2);
}

TEST_F(PackedFonts, ArchivesAndCompressedFontsLoadDirectly) {
  const std::string narc = dir_.File("font.narc"), packed = dir_.File("hud.NFTR.lz"), single = dir_.File("one.narc");
  const std::string packedNarc = dir_.File("fonts.narc.lz");
  Write(narc, testing::NarcBuilder().File(first_).File(second_).Build());
  Write(packed, testing::CompressLz11(hud_));
  Write(single, testing::NarcBuilder().File(Bytes(9, 1)).File(menu_).Build());
  Write(packedNarc, testing::CompressLz10(testing::NarcBuilder().File(first_).File(second_).Build()));

  EXPECT_EQ(ReadFontFile(narc + ":/1").value(), second_);
  EXPECT_EQ(ReadFontFile(packedNarc + ":/1").value(), second_);  // the archive is expanded first
  EXPECT_EQ(ReadFontFile(packed).value(), hud_);
  EXPECT_EQ(ReadFontFile(single).value(), menu_);  // the only font needs no path
  const auto several = ReadFontFile(narc);
  ASSERT_FALSE(several.ok());
  EXPECT_EQ(several.error(), narc + " holds 2 fonts; name one as " + narc + ":PATH: /0 /1");
  const auto rom = ReadFontFile(romPath_);
  ASSERT_FALSE(rom.ok());
  EXPECT_NE(rom.error().find("holds 6 fonts"), std::string::npos) << rom.error();
}

TEST_F(PackedFonts, PathsThatNameNoFontSayWhere) {
  const struct {
    std::string spec, message;
  } table[] = {
      {romPath_ + ":/data/font/missing.NFTR", "Cannot read " + romPath_ + ":/data/font/missing.NFTR: " + romPath_ + " has no file /data/font/missing.NFTR"},
      {romPath_ + ":/data/font.narc/7", "Cannot read " + romPath_ + ":/data/font.narc/7: " + romPath_ + ":/data/font.narc has no file /7"},
      {romPath_ + ":/readme.txt/x", "Cannot read " + romPath_ + ":/readme.txt: it is not a NARC archive, so it holds no /x"},
      {romPath_ + ":/data/script/msg.bin", "Cannot read " + romPath_ + ":/data/script/msg.bin: the LZ10 stream ends after 1 of 255 bytes"},
      {dir_.File("absent.nds") + ":/a", "Cannot open " + dir_.File("absent.nds") + ": No such file or directory"},
  };
  for (const auto& row : table) {
    const auto read = ReadFontFile(row.spec);
    ASSERT_FALSE(read.ok()) << row.spec;
    EXPECT_EQ(read.error(), row.message);
  }
}

TEST(SplitFontSpec, AnExistingFileIsThatFileOtherwiseTheLastColonSlashSplits) {
  testing::TempDir dir;
  const std::string odd = dir.File("odd:/name");
  std::filesystem::create_directories(dir.File("odd:"));
  Write(odd, Bytes{1});
  const struct {
    std::string argument, file, inner;
  } table[] = {
      {odd, odd, ""},
      {"game.nds:/data/font/talk.NFTR", "game.nds", "/data/font/talk.NFTR"},
      {"a:/b.narc:/1", "a:/b.narc", "/1"},
      {"plain.nftr", "plain.nftr", ""},
      {"c:name", "c:name", ""},
  };
  for (const auto& row : table) {
    const rom::FontSpec spec = rom::SplitFontSpec(row.argument);
    EXPECT_EQ(spec.file, row.file) << row.argument;
    EXPECT_EQ(spec.innerPath, row.inner) << row.argument;
  }
}

void Set32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
}

// Hostile images: each broken in one place, each refused with the file and the fault.
TEST_F(PackedFonts, BrokenImagesAreRefusedWithTheFileAndTheFault) {
  const std::size_t names = Get32(rom_, 0x40), allocation = Get32(rom_, 0x48);
  // File ids go folder by folder: /readme.txt, then /data's files, then /data/font's.
  constexpr std::size_t kFontNarc = 1, kTalk = 3, kHud = 4;
  struct Broken {
    std::string name;
    std::function<void(Bytes&)> change;
    std::string spec;  // what is read: the image's own listing when empty
    std::string fault;
  };
  const std::vector<Broken> table = {
      {"name table outside", [](Bytes& b) { Set32(b, 0x40, 0x7FFFFFF0); }, "", "file name table (" },
      {"allocation table claims 4 GB", [](Bytes& b) { Set32(b, 0x4C, 0xFFFFFFF8); }, "", "file allocation table"},
      {"image cut after its header", [](Bytes& b) { b.resize(0x180); }, "", "lies outside the image of 384 bytes"},
      {"folders loop", [&](Bytes& b) {
         // The root's "data" folder entry gets the root's own id.
         for (std::size_t at = names; at + 5 < b.size(); ++at) {
           if (b[at] == 0x84 && b[at + 1] == 'd' && b[at + 2] == 'a') {
             b[at + 5] = 0x00;
             b[at + 6] = 0xF0;
             break;
           }
         }
       }, "", "is reached twice: the folders loop"},
      {"folder count past the table", [&](Bytes& b) { b[names + 6] = 0xFF; b[names + 7] = 0x0F; }, "", "folders, which it cannot hold"},
      {"name list outside the table", [&](Bytes& b) { Set32(b, names, 0x00FFFFFF); }, "", "runs past the table's end"},
      {"font range past the image", [&](Bytes& b) { Set32(b, allocation + 8 * kTalk + 4, 0xFFFFFF00); },
       ":/data/font/talk.NFTR", ":/data/font/talk.NFTR: its bytes"},
      {"compressed font cut short", [&](Bytes& b) {
         Set32(b, allocation + 8 * kHud + 4, Get32(b, allocation + 8 * kHud) + 40);
       }, ":/data/font/hud.NFTR", ":/data/font/hud.NFTR: the LZ10 stream ends after"},
      {"archive section past its end", [&](Bytes& b) {
         const std::size_t narc = Get32(b, allocation + 8 * kFontNarc);
         Set32(b, narc + 16 + 4, 0x7FFFFFFF);
       }, ":/data/font.narc/0", "Invalid NARC archive GAME:/data/font.narc: section 1 claims"},
  };
  for (const Broken& broken : table) {
    SCOPED_TRACE(broken.name);
    Bytes bytes = rom_;
    broken.change(bytes);
    const std::string path = dir_.File("broken.nds");
    Write(path, bytes);
    std::string fault = broken.fault;
    if (const auto at = fault.find("GAME"); at != std::string::npos) fault.replace(at, 4, path);
    if (broken.spec.empty()) {
      const auto list = ListPackedFonts(path);
      ASSERT_FALSE(list.ok());
      EXPECT_EQ(list.error().rfind("Invalid ROM image " + path + ": ", 0), 0u) << list.error();
      EXPECT_NE(list.error().find(fault), std::string::npos) << list.error();
    } else {
      const auto read = ReadFontFile(path + broken.spec);
      ASSERT_FALSE(read.ok());
      EXPECT_NE(read.error().find(path), std::string::npos) << read.error();
      EXPECT_NE(read.error().find(fault), std::string::npos) << read.error();
      // The listing still gives the other fonts.
      EXPECT_TRUE(ListPackedFonts(path).ok());
    }
  }
}

}  // namespace
}  // namespace vireon
