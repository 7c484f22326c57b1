#include "project/image_lines.h"

#include <charconv>

namespace talvex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Whether `line` stands between the pieces of an image: a label line or a section's.
bool stays(std::string_view line) noexcept {
  if (line.starts_with("SECTION ") || line.starts_with("LOAD ") || line == "ENDL") return true;
  return !line.empty() && line.front() != ' ' && line.front() != ';' && line.back() == ':';
}

}  // namespace

void ImageLines::end_piece(std::string& out) {
  if (!open_) return;
  open_ = false;
  if (to_ == from_) return;
  out += images_[image_].incbin_line(from_, to_);
}

// The image and the place that a marker line `line` names; false for any other line
// (one of the listing's own text that reads the same among them).
bool ImageLines::read_marker(std::string_view line, std::size_t& image, std::size_t& at) const {
  const std::string_view comment = ProjectImages::kCommentStart;
  if (!line.starts_with(comment) ||
      !line.substr(comment.size()).starts_with(ProjectImages::kByteMarker)) {
    return false;
  }
  const std::string_view numbers = line.substr(comment.size() + ProjectImages::kByteMarker.size());
  const char* const end = numbers.data() + numbers.size();
  const auto read = std::from_chars(numbers.data(), end, image);
  return read.ec == std::errc{} && read.ptr != end && *read.ptr == ' ' &&
         std::from_chars(read.ptr + 1, end, at).ptr == end && image < images_.size() &&
         at < images_[image].mark.length;
}

bool ImageLines::replace(std::string_view line, std::string& instead) {
  instead.clear();
  const std::string_view comment = ProjectImages::kCommentStart;
  if (inside_ && line.starts_with(comment) &&
      line.substr(comment.size()) == ProjectImages::kEndMarker) {
    inside_ = false;
    return true;
  }
  std::size_t image = 0;
  std::size_t at = 0;
  if (read_marker(line, image, at)) {
    if (open_ && (image != image_ || at != to_)) end_piece(instead);
    if (!open_) {
      open_ = true;
      image_ = image;
      from_ = at;
    }
    to_ = at + 1;
    at_ = at;
    inside_ = true;
    return true;
  }
  if (inside_) {
    if (!stays(line)) return true;
    // The bytes before this byte's place, then the line; the next piece starts here.
    to_ = at_;
    end_piece(instead);
    instead.append(line).append(kLineEnd);
    open_ = true;
    from_ = at_;
    to_ = at_ + 1;
    return true;
  }
  if (!open_) return false;
  end_piece(instead);
  instead.append(line).append(kLineEnd);
  return true;
}

std::string ImageLines::finish() {
  std::string out;
  end_piece(out);
  return out;
}

}  // namespace talvex
