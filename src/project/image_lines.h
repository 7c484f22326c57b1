#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_images.h"

namespace talvex {

// The writer's lines of a project's images (ProjectImages), replaced on their way to the
// source files: the lines of each image's bytes give way to INCBIN lines of its
// gfx/NAME.2bpp, in pieces that end at each label line and section among them, which
// stay; everything else between its marker lines goes.
class ImageLines {
 public:
  explicit ImageLines(const std::vector<ProjectImage>& images) : images_(images) {}

  // Whether the lines that come are to be given to replace: an image's lines come, or
  // its INCBIN line is still to be written before them.
  [[nodiscard]] bool holds_lines() const noexcept { return inside_ || open_; }

  // Whether `line` (without its CR LF) is replaced; `instead` then holds the lines in its
  // stead, each with its CR LF.
  bool replace(std::string_view line, std::string& instead);
  // The INCBIN line of the bytes still pending, if any, with its CR LF.
  std::string finish();

 private:
  void end_piece(std::string& out);
  bool read_marker(std::string_view line, std::size_t& image, std::size_t& at) const;

  const std::vector<ProjectImage>& images_;
  bool inside_ = false;
  bool open_ = false;  // a piece is pending: [from_, to_) of image_
  std::size_t image_ = 0;
  std::size_t from_ = 0;
  std::size_t to_ = 0;
  std::size_t at_ = 0;  // the place of the byte whose lines come
};

}  // namespace talvex
