#pragma once

#include <memory>
#include <string>

#include "files/native_file.h"
#include "files/removed_on_signal.h"

struct stat;

namespace talvex {

// Whether creating the file for a named pipe that nothing reads yet waits for a reader,
// or fails at once with "File access denied".
enum class PipeReader { kAwait, kRequire };

// A file being written under a name: either a fresh temporary file beside the target that
// replaces it on commit(), or, where that cannot be done, the target itself opened in place.
//
// A regular file is replaced, so that a failed write leaves its old bytes; the replacement
// keeps its permission bits, owner and group. Written in place, as O_TRUNC would, are
// targets that are not regular files (devices, pipes, terminals) and regular files whose
// folder takes no new file or whose owner the replacement could not keep. A symbolic link
// stays: the file it points to is replaced. Until commit(), a TERM, INT or HUP signal (on
// Windows Ctrl+C, Ctrl+Break or closing the console) removes a temporary file, or a target
// this made, before the program ends. Only a program killed outright leaves it, named
// .NAME.talvex-XXXXXXXX.
class ReplacedFile {
 public:
  // Creates the file to write for `file_name`; throws IoError(FileStep::kCreate) exactly as
  // creating the target would have failed.
  explicit ReplacedFile(const std::string& file_name, PipeReader pipe_reader = PipeReader::kAwait);
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  ~ReplacedFile();  // not committed: removes the temporary file (the target keeps its bytes)
  [[nodiscard]] NativeFile fd() const noexcept { return fd_; }
  // Flushes to disk, closes, and puts the file in place of the target; throws IoError
  // (kWrite / kClose step as appropriate) and then leaves the target as it was.
  void commit();

 private:
#if defined(_WIN32)
  // Opens a temporary file in the folder of `target` (a full name in the system's form)
  // to become it. False when the folder takes no such file.
  bool open_replacement(const std::wstring& target);

  NativeFile fd_ = kNoFile;
  bool regular_file_ = false;  // FlushFileBuffers() applies: the file written is on a disk
  std::wstring target_name_;   // replacing: the target's full name
  std::wstring remove_name_;   // what goes if the file is not committed
  bool replacing_ = false;     // remove_name_ is a temporary file that becomes the target
  std::unique_ptr<RemovedOnSignal> removed_on_signal_;  // while remove_name_ is set
#else
  // Opens a temporary file in the folder of `target` (a name that is no symbolic link) to
  // become it, with the mode and owner of `old` when there is one. False when the folder
  // takes no such file.
  bool open_replacement(const std::string& target, const struct stat* old);

  int fd_ = -1;
  bool regular_file_ = false;  // fsync() applies: the file written is a regular file
  int folder_ = -1;            // replacing: the folder of the target, where the temporary file is
  std::string target_name_;    // replacing: the target's name in folder_
  // Replacing a file: its permission bits, set again at commit, as the kernel clears
  // set-user-ID and set-group-ID when anyone but root writes the file.
  unsigned kept_mode_ = 0;
  // What goes if the file is not committed: the temporary file, or a target this made
  // in place; relative to remove_at_.
  int remove_at_ = -1;  // AT_FDCWD once constructed
  std::string remove_name_;
  std::unique_ptr<RemovedOnSignal> removed_on_signal_;  // while remove_name_ is set
#endif
};

}  // namespace talvex
