#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/native_file.h"

namespace talvex {

class ProjectStaging;

// One file of a project being written, in the project's staging folder until the folder
// is committed; written through a buffer of fixed size.
class ProjectFile {
 public:
  // `buffered` false: a file written whole with write_whole, which needs no buffer.
  ProjectFile(NativeFile fd, std::string name, bool buffered = true)
      : fd_(fd),
        name_(std::move(name)),
        buffer_(buffered ? std::make_unique<char[]>(kBufferSize) : nullptr) {}
  ProjectFile(const ProjectFile&) = delete;
  ProjectFile& operator=(const ProjectFile&) = delete;

  void write(std::string_view bytes) {
    if (bytes.size() > kBufferSize - used_) flush();
    if (bytes.size() >= kBufferSize) {
      write_through(bytes);
      return;
    }
    if (!bytes.empty()) std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  // Lets `write(at)` write up to `room` bytes (a few hundred; less than the buffer)
  // straight into the buffer and give how many it wrote, as SourceWriter does. Gives
  // what it wrote, which stays there until the next write.
  template <class Write>
  std::string_view write_in_place(std::size_t room, Write&& write) {
    if (room > kBufferSize - used_) flush();
    char* const at = buffer_.get() + used_;
    const std::size_t written = write(at);
    used_ += written;
    return {at, written};
  }

  // Writes `bytes`, all that the file holds, straight to it.
  void write_whole(std::string_view bytes) { write_through(bytes); }

  void flush();
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] NativeFile fd() const noexcept { return fd_; }

 private:
  static constexpr std::size_t kBufferSize = std::size_t{32} << 10;
  void write_through(std::string_view bytes) const;

  NativeFile fd_;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// The folder of a project that Talvex writes, replaced whole: every file is written in a
// hidden staging folder inside it, and commit() puts them all in place (each replacing
// the file of its name, as Save replaces one), removes the files of the project written
// there before that this one lacks, and the staging folder. A folder that holds files
// that Talvex did not write is refused: a small manifest in it names those it wrote
// (the files that building makes, such as objects and the ROM, may stand beside them).
// Until commit(), a TERM, INT or HUP signal (on Windows Ctrl+C, Ctrl+Break or closing
// the console) removes the staging folder before the program ends; while commit() puts
// the files in place, such a signal waits until they all are. Not while a
// RemovedOnSignal lives.
class ProjectFolder {
 public:
  // Checks `folder` (made when missing; its parent must exist) and makes the staging
  // folder in it. Throws Error: a file, not a folder; a folder of files that Talvex did
  // not write; one that cannot be made or written in.
  explicit ProjectFolder(const std::string& folder);
  ProjectFolder(const ProjectFolder&) = delete;
  ProjectFolder& operator=(const ProjectFolder&) = delete;
  ~ProjectFolder();  // not committed: removes the staging folder and what it holds

  // Makes the file `name` of the project: a plain name, or one in a folder of the project
  // ("gfx/NAME.png"; not on Windows), made as needed. A name that the folder holds and
  // Talvex did not write is refused, as the folder would be.
  ProjectFile& create(const std::string& name);
  // Makes the file `name` as create does and writes `bytes`, all it holds, with no
  // buffer: a project of many small files (one PNG file an image) holds no buffer each
  // until it is committed.
  void write_file(const std::string& name, std::string_view bytes);

  // Writes and closes every file, then puts them in place. Throws Error where the
  // project could not be put in place whole.
  void commit();

  [[nodiscard]] const std::string& folder() const noexcept { return folder_; }

 private:
  ProjectFile& create(const std::string& name, bool buffered);

  std::string folder_;
  bool made_ = false;  // the folder itself is new: it goes again unless committed
  bool committed_ = false;
  std::vector<std::string> written_before_;
  std::vector<std::unique_ptr<ProjectFile>> files_;
  std::unique_ptr<ProjectStaging> staging_;
};

// The name of the manifest that a project folder keeps of the files that Talvex wrote.
inline constexpr std::string_view kProjectManifest = ".talvex-project";

}  // namespace talvex
