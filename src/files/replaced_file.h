#pragma once

#include <memory>
#include <string>

#include "files/in_place.h"
#include "files/native_file.h"
#include "files/removed_on_signal.h"

struct stat;

namespace talvex {

// Whether creating the file for a named pipe that nothing reads yet waits for a reader,
// or fails at once with "File access denied".
enum class PipeReader { kAwait, kRequire };

// A file being written under a name: either a fresh temporary file beside the target that
// replaces it on commit(), or, where that cannot be done, the target itself, written in
// place.
//
// A regular file is replaced, so that a failed write leaves its old bytes; the replacement
// keeps its permission bits, owner and group. Where the system allows (O_TMPFILE), the
// replacement has no name until commit() gives it the target's, so that not even a
// program killed outright leaves it. Written in place, as O_TRUNC would, are targets
// that are not regular files (devices, pipes, terminals). A regular file whose folder
// takes no new file or whose owner the replacement could not keep is, as `in_place`
// says, either left alone (an error that says why) or written in place only by commit():
// the source is held in a temporary file elsewhere until then, and the old bytes stay
// until it is complete. A symbolic link stays: the file it points to is replaced. Until
// commit(), a signal that ends the program (on Windows Ctrl+C, Ctrl+Break or closing the
// console) removes a named temporary file, or a target this made, before the program
// ends; commit() itself finishes before such a signal is handled. On Windows the file is
// marked to be deleted when it is closed until it is complete, and the system closes a
// program's files however it ends.
class ReplacedFile {
 public:
  // Creates the file to write for `file_name`; throws IoError(FileStep::kCreate) exactly as
  // creating the target would have failed, or the refusal of `in_place`.
  explicit ReplacedFile(const std::string& file_name, PipeReader pipe_reader = PipeReader::kAwait,
                        InPlace in_place = InPlace::kSafe);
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
  // takes no such file; `owner_lost` then says whether it was the owner that could not be kept.
  bool open_replacement(const std::string& target, const struct stat* old, bool& owner_lost);
  // The file of open_replacement(): one without a name where the system makes one, else
  // a named one, guarded by `guard`. Gives -1 when the folder `at` takes neither.
  int make_replacement(int at, const std::string& name, RemovedOnSignal& guard);
  // Gives the unnamed replacement a temporary name in folder_, guarded from then on.
  void name_replacement();
  // Copies the source held in fd_ into held_target_, whose old bytes it replaces.
  void copy_into_target();

  int fd_ = -1;
  bool regular_file_ = false;  // fsync() applies: the file written is a regular file
  int folder_ = -1;            // replacing: the folder of the target, where the temporary file is
  std::string target_name_;    // replacing: the target's name in folder_
  // Replacing a file: its permission bits, set again at commit, as the kernel clears
  // set-user-ID and set-group-ID when anyone but root writes the file.
  unsigned kept_mode_ = 0;
  bool unnamed_ = false;       // replacing: the temporary file has no name yet
  int held_target_ = -1;       // written in place by commit(): the target, open for writing
  // What goes if the file is not committed: the temporary file, or a target this made
  // in place; relative to remove_at_.
  int remove_at_ = -1;  // AT_FDCWD once constructed
  std::string remove_name_;
  std::unique_ptr<RemovedOnSignal> removed_on_signal_;  // while remove_name_ is set
#endif
};

}  // namespace talvex
