#include "project/image_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvex {
namespace {

std::string marker(std::size_t image, std::size_t at) {
  return std::string(ProjectImages::kCommentStart) + std::string(ProjectImages::kByteMarker) +
         std::to_string(image) + " " + std::to_string(at);
}

const std::string kEnd =
    std::string(ProjectImages::kCommentStart) + std::string(ProjectImages::kEndMarker);

// What the source files get of `lines`, each line with its CR LF.
std::string through(ImageLines& images, const std::vector<std::string>& lines) {
  std::string out;
  std::string instead;
  for (const std::string& line : lines) {
    if (images.replace(line, instead)) {
      out += instead;
    } else {
      out += line + "\r\n";
    }
  }
  return out + images.finish();
}

std::vector<ProjectImage> tiles() {
  ProjectImage image;
  image.name = "Tiles";
  image.mark.kind = BlockKind::kImage;
  image.mark.length = 0x10;
  return {image};
}

// The writer's lines of an image's bytes give way to INCBIN lines, in pieces around
// the label lines and sections among them; the lines after it stay.
TEST(ImageLines, PiecesEndAtLabelsAndSectionsAndTheLinesAfterStay) {
  const std::vector<ProjectImage> images = tiles();
  ImageLines lines(images);
  std::vector<std::string> written = {"SECTION \"code_4000\", ROMX[$4000], BANK[1]", "Tiles:"};
  for (std::size_t at = 0; at < 0x10; ++at) {
    written.push_back(marker(0, at));
    if (at == 4) written.emplace_back("Tiles.second:");
    if (at == 9) written.emplace_back("SECTION \"code_4009\", ROMX[$4009], BANK[1]");
    if (at % 8 == 0) written.emplace_back(" db   $00,$01,$02,$03,$04,$05,$06,$07");
    if (at == 3 || at == 12) written.emplace_back("; a comment of the listing");
    written.push_back(kEnd);
  }
  written.emplace_back(" ret");
  EXPECT_EQ(through(lines, written),
            "SECTION \"code_4000\", ROMX[$4000], BANK[1]\r\nTiles:\r\n"
            " INCBIN \"gfx/Tiles.2bpp\", $0, $4\r\nTiles.second:\r\n"
            " INCBIN \"gfx/Tiles.2bpp\", $4, $5\r\n"
            "SECTION \"code_4009\", ROMX[$4009], BANK[1]\r\n"
            " INCBIN \"gfx/Tiles.2bpp\", $9, $7\r\n ret\r\n");
}

TEST(ImageLines, AWholeImageIsOneIncbinEvenAtTheSourcesEnd) {
  const std::vector<ProjectImage> images = tiles();
  ImageLines lines(images);
  std::vector<std::string> written;
  for (std::size_t at = 0; at < 0x10; ++at) {
    written.push_back(marker(0, at));
    written.emplace_back(" db   $FF");
    written.push_back(kEnd);
  }
  EXPECT_EQ(through(lines, written), " INCBIN \"gfx/Tiles.2bpp\"\r\n");
}

// A text line of the listing that only looks like a marker (no such image, no such
// byte, more after it) is the listing's own, kept as it is.
TEST(ImageLines, ALineThatOnlyLooksLikeAMarkerIsKept) {
  const std::vector<ProjectImage> images = tiles();
  ImageLines lines(images);
  const std::vector<std::string> written = {marker(1, 0), marker(0, 0x10), marker(0, 0) + " x",
                                            kEnd};
  std::string expected;
  for (const std::string& line : written) expected += line + "\r\n";
  EXPECT_EQ(through(lines, written), expected);
}

}  // namespace
}  // namespace talvex
