// Writes the seed corpora of the fuzz targets: fonts made by our own NFTR writer and
// settings files as the program writes them, plus the odd cases users send; screenshots
// drawn in code and saved in each format the image readers know.
//
//   make_seeds <corpus folder>
//
// writes <corpus folder>/<target>/<name> for every target. The output is committed under
// fuzz/corpus/; run scripts/fuzz.sh seeds to refresh it after changing this file.
#include <cstdio>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/draw_text.h"
#include "tests/support/nitro_packing.h"
#include "font/nftr_decoder.h"
#include "fuzz/seeds/seed_fonts.h"
#include "recognition/classic/classic_index_file.h"
#include "recognition/exact/exact_index_file.h"
#include "tests/support/unifont_font.h"
#ifdef VIREON_WITH_IMAGES
#include "batch/image_files.h"
#endif
#ifdef VIREON_WITH_VIDEO
#include "tests/support/video_writer.h"
#endif

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteFonts(const fs::path& folder) {
  for (const auto& [name, builder] : vireon::fuzzing::SeedFonts()) WriteFile(folder / (name + ".nftr"), builder.Build());
}

// The recognition target draws its selection with the block letters, so their font is
// the seed that reaches every stage of a run. A large font (ASCII and 4,000 kanji from GNU
// Unifont, 16 x 16 cells) puts the glyph index's large-font paths and the memory limits
// of the fuzz runs to work.
void WriteRecognitionFonts(const fs::path& folder) {
  WriteFonts(folder);
  WriteFile(folder / "block_letters.nftr", vireon::testing::MakeNftrBuilder(vireon::testing::BlockLetters()).Build());
  std::u16string codes;
  for (char16_t c = u' '; c <= u'~'; ++c) codes += c;
  for (char16_t c = 0x4E00; c < 0x4E00 + 4000; ++c) codes += c;
  const std::vector<std::uint8_t> large = vireon::testing::UnifontNftr(codes, 18);
  if (large.size() > 100000) WriteFile(folder / "unifont_4095.nftr", large);
}

void WriteSettingsFiles(const fs::path& folder) {
  const struct {
    const char* name;
    std::string_view text;
  } files[] = {
      {"empty.ini", ""},
      {"as_written.ini",
       "[General]\nNFTR=/home/player/fonts/menu.nftr\nThickness=-2\nColGap=500000\nColors=3\nRevColChk=True\n"},
      {"windows_lines.ini", "[General]\r\nNFTR=C:\\Games\\font.nftr\r\nThickness=-5\r\nColGap=0\r\nColors=9\r\nRevColChk=False\r\n"},
      {"conversions.ini", "[General]\nThickness= 3 \nColGap=750000\nColors=+2.5\nRevColChk=true\n"},
      {"out_of_range.ini", "[General]\nThickness=99999\nColGap=-2147483649\nColors=1e3\nRevColChk=Yes\n"},
      {"other_sections.ini",
       "; written by hand\n[Window]\nWidth=800\n\n[general]\nthickness=-1\nKeyOnly\n[Other]\nColors=7\n# last words\n"},
      {"duplicates.ini", "[General]\nColors=1\nColors=2\n[General]\nThickness=-4\n"},
      {"bom.ini", "\xEF\xBB\xBF[General]\nColGap=1500000\n"},
      {"no_section.ini", "Thickness=-3\nColors=4\n"},
  };
  for (const auto& file : files) WriteFile(folder / file.name, file.text);
}

// Fonts packed as games pack them: each compression, archives with and without names,
// and a small ROM image holding them among other files.
std::vector<std::uint8_t> SeedFont() { return vireon::fuzzing::SeedFonts().front().second.Build(); }

std::vector<std::uint8_t> SeedArchive() {
  return vireon::testing::NarcBuilder().File(SeedFont()).File(std::vector<std::uint8_t>(24, 0x11)).Build();
}

void WriteCompressedFiles(const fs::path& folder) {
  using namespace vireon::testing;
  const std::vector<std::uint8_t> font = SeedFont();
  WriteFile(folder / "font.lz10", CompressLz10(font));
  WriteFile(folder / "font.lz11", CompressLz11(font));
  WriteFile(folder / "font.lz77", WithLz77Prefix(CompressLz10(font)));
  WriteFile(folder / "font.rle", CompressRunLength(font));
  WriteFile(folder / "font.huffman4", CompressHuffman(font, 4));
  WriteFile(folder / "text.huffman8", CompressHuffman(std::vector<std::uint8_t>{'a', 'b', 'r', 'a', 'c', 'a', 'd', 'a', 'b', 'r', 'a'}, 8));
}

void WriteArchives(const fs::path& folder) {
  using namespace vireon::testing;
  WriteFile(folder / "nameless.narc", SeedArchive());
  WriteFile(folder / "named.narc", NarcBuilder().File("talk.NFTR", SeedFont()).File("data.bin", CompressLz10(SeedFont())).Build());
}

void WriteRomImages(const fs::path& folder) {
  using namespace vireon::testing;
  WriteFile(folder / "game.nds", RomBuilder()
                                     .File("/data/font/talk.NFTR", SeedFont())
                                     .File("/data/font/hud.NFTR", CompressLz11(SeedFont()))
                                     .File("/data/font.narc", CompressLz10(SeedArchive()))
                                     .File("/readme.txt", std::vector<std::uint8_t>{'h', 'i'})
                                     .Build());
}

#ifdef VIREON_WITH_IMAGES
// A few lines of block letters in two inks, small enough that every format stays
// below two kilobytes.
void WriteScreenshots(const fs::path& folder) {
  const vireon::testing::TestFont letters = vireon::testing::BlockLetters();
  vireon::Picture picture(26, 14, vireon::PackColor(240, 232, 208));
  vireon::testing::DrawText(picture, letters, u"TEN", 1, 1, vireon::PackColor(0, 0, 0), 2);
  vireon::testing::DrawText(picture, letters, u"NO", 2, 8, vireon::PackColor(32, 64, 128), 2);
  fs::create_directories(folder);
  for (const char* name : {"screenshot.bmp", "screenshot.png", "screenshot.ppm", "screenshot.xpm", "screenshot.pgm"}) {
    if (const auto problem = vireon::ocr::SavePicture(picture, (folder / name).string())) {
      throw std::runtime_error(*problem);
    }
  }
  // A header alone that claims a picture far past the size limit.
  const std::uint8_t huge[] = {'B', 'M', 54, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0xA0, 0x86, 0x01, 0,
                               0xA0, 0x86, 0x01, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  WriteFile(folder / "huge_header.bmp", std::string_view(reinterpret_cast<const char*>(huge), sizeof huge));
}
#endif

}  // namespace

#ifdef VIREON_WITH_VIDEO
// Short, small recordings in each codec the tests use: a few frames of a letter that moves.
void WriteRecordings(const fs::path& folder) {
  using vireon::testing::VideoCodec;
  fs::create_directories(folder);
  const std::pair<const char*, VideoCodec> codecs[] = {{"ffv1.mkv", VideoCodec::Ffv1}, {"h264.mkv", VideoCodec::H264}};
  for (const auto& [name, codec] : codecs) {
    if (!vireon::testing::CanEncode(codec)) continue;
    vireon::testing::VideoSpec spec;
    spec.codec = codec;
    std::string error;
    auto writer = vireon::testing::VideoWriter::Open((folder / name).string(), 32, 16, spec, error);
    if (!writer) throw std::runtime_error(error);
    for (int frame = 0; frame < 6; ++frame) {
      vireon::Picture picture(32, 16, 0xFFFFFF);
      for (int y = 4; y < 12; ++y) picture.Set(4 + frame * 4, y, 0);
      writer->Add(picture);
    }
    writer->Close();
  }
}
#endif

// Cache files as a run writes them for the block letters, one of odd length so that the
// fuzzer's changes to it are sealed with a fresh checksum.
void WriteFontCacheFiles(const fs::path& folder) {
  const std::vector<std::uint8_t> font = vireon::testing::MakeNftrBuilder(vireon::testing::BlockLetters()).Build();
  const auto index = vireon::exact::ExactFontIndex::Build(vireon::DecodeNftr(font, "letters.nftr").value());
  std::vector<std::uint8_t> file = vireon::exact::WriteExactIndexFile(index.value(), vireon::exact::FingerprintOf(font));
  WriteFile(folder / "block_letters.index", file);
  file.push_back(0);
  WriteFile(folder / "block_letters_sealed.index", file);
}

// The classic index's cache file as a run writes it for the block letters, and one of odd
// length for sealing, as above.
void WriteClassicCacheFiles(const fs::path& folder) {
  const std::vector<std::uint8_t> bytes = vireon::testing::MakeNftrBuilder(vireon::testing::BlockLetters()).Build();
  const vireon::NftrFont font = vireon::ReadNftrBytes(bytes, "letters.nftr").value();
  const vireon::exact::FontFingerprint fingerprint = vireon::exact::FingerprintOf(bytes);
  std::vector<std::uint8_t> file =
      vireon::WriteClassicIndexFile(vireon::GlyphIndex(font), {fingerprint.hash, fingerprint.size, font.LastGlyphPosition()});
  WriteFile(folder / "block_letters.index", file);
  file.push_back(0);
  WriteFile(folder / "block_letters_sealed.index", file);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const fs::path corpus = argv[1];
  WriteFonts(corpus / "nftr_reader");
  WriteRecognitionFonts(corpus / "font_recognition");
  WriteSettingsFiles(corpus / "settings_file");
  WriteCompressedFiles(corpus / "decompression");
  WriteArchives(corpus / "narc_archive");
  WriteRomImages(corpus / "rom_image");
  WriteFontCacheFiles(corpus / "font_cache");
  WriteClassicCacheFiles(corpus / "classic_cache");
#ifdef VIREON_WITH_IMAGES
  WriteScreenshots(corpus / "image_loading");
#endif
#ifdef VIREON_WITH_VIDEO
  WriteRecordings(corpus / "video_reading");
#endif
  return 0;
}
