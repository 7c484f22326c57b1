#pragma once

#include <string>
#include <vector>

#include "files/native_file.h"

namespace talvex {

// The system's part of a ProjectFolder: the hidden staging folder where its files are
// written, guarded against the signals that end the program, and the renames that put
// them in place. One implementation per system.
class ProjectStaging {
 public:
  // Makes the staging folder in `folder` (a full name, which exists), and guards it.
  // Throws IoError where it cannot be made.
  explicit ProjectStaging(const std::string& folder);
  ProjectStaging(const ProjectStaging&) = delete;
  ProjectStaging& operator=(const ProjectStaging&) = delete;
  // Not committed: removes the files made and the staging folder.
  ~ProjectStaging();

  // Makes the new file `name` in the staging folder for writing. Throws IoError.
  NativeFile create(const std::string& name);
  // Flushes `file`, one that create() gave, to disk and closes it. Throws IoError. Safe
  // on several threads at once.
  void close(NativeFile file);
  // Puts every file made in place in the project's folder (replacing one of the same
  // name), then removes the files of `gone` there and the staging folder, with the
  // signals held meanwhile. Throws IoError at the first that fails.
  void commit(const std::vector<std::string>& gone);

 private:
  struct State;
  State* state_;
};

}  // namespace talvex
