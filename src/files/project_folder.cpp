#include "files/project_folder.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "errors/error.h"
#include "errors/messages.h"
#include "files/io_error.h"
#include "files/project_staging.h"
#include "files/system_file.h"

namespace talvex {

namespace {

// A UTF-8 name as the standard library's paths take it on every system.
std::filesystem::path path_of(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string name_of(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  return {name.begin(), name.end()};
}

// The names that the manifest of `folder` lists, one a line; none without a manifest.
std::vector<std::string> manifest_names(const std::filesystem::path& folder, bool& found) {
  std::vector<std::string> names;
  std::ifstream manifest(folder / path_of(std::string(kProjectManifest)), std::ios::binary);
  found = manifest.is_open();
  for (std::string line; std::getline(manifest, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') names.push_back(line);
  }
  return names;
}

// Flushes every one of `files` to disk and closes it, several at a time: the waits for
// the disk overlap, and share the journal's commits. Throws the first IoError, once all
// are closed.
void close_all(ProjectStaging& staging, const std::vector<NativeFile>& files) {
  constexpr std::size_t kMostAtOnce = 8;
  std::atomic<std::size_t> next{0};
  std::mutex failed_lock;
  std::optional<IoError> failed;
  const auto close_next = [&staging, &files, &next, &failed_lock, &failed] {
    for (std::size_t at = next++; at < files.size(); at = next++) {
      try {
        staging.close(files[at]);
      } catch (const IoError& error) {
        const std::lock_guard<std::mutex> held(failed_lock);
        if (!failed) failed = error;
      }
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < std::min(kMostAtOnce, files.size()); ++i) {
    threads.emplace_back(close_next);
  }
  close_next();
  for (std::thread& thread : threads) thread.join();
  if (failed) throw *failed;
}

}  // namespace

void ProjectFile::flush() {
  if (used_ == 0) return;
  write_through({buffer_.get(), used_});
  used_ = 0;
}

void ProjectFile::write_through(std::string_view bytes) const { write_all(fd_, bytes); }

ProjectFolder::ProjectFolder(const std::string& folder) : folder_(full_name(folder)) {
  const std::filesystem::path path = path_of(folder_);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    throw Error(project_folder_is_file_message(folder_));
  }
  if (!std::filesystem::exists(status)) {
    if (!std::filesystem::create_directory(path, error)) {
      throw Error(project_folder_not_writable_message(folder_, error.message()));
    }
    made_ = true;
  } else {
    bool has_manifest = false;
    written_before_ = manifest_names(path, has_manifest);
    if (!has_manifest) {
      for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        throw Error(foreign_project_folder_message(folder_, name_of(entry.path())));
      }
    }
  }
  try {
    staging_ = std::make_unique<ProjectStaging>(folder_);
  } catch (const IoError& failure) {
    if (made_) std::filesystem::remove(path, error);
    throw Error(project_folder_not_writable_message(folder_, failure.what()));
  }
}

ProjectFolder::~ProjectFolder() {
  // Files still open are closed before the staging folder goes: Windows removes no
  // file that is open.
  for (const auto& file : files_) {
    try {
      staging_->close(file->fd());
    } catch (const IoError&) {
      // The file goes with the staging folder all the same.
    }
  }
  staging_.reset();
  std::error_code error;
  if (made_ && !committed_) std::filesystem::remove(path_of(folder_), error);
}

ProjectFile& ProjectFolder::create(const std::string& name) { return create(name, true); }

void ProjectFolder::write_file(const std::string& name, std::string_view bytes) {
  create(name, false).write_whole(bytes);
}

ProjectFile& ProjectFolder::create(const std::string& name, bool buffered) {
  std::error_code error;
  if (name != kProjectManifest &&
      std::filesystem::exists(path_of(folder_) / path_of(name), error) &&
      std::find(written_before_.begin(), written_before_.end(), name) == written_before_.end()) {
    throw Error(foreign_project_folder_message(folder_, name));
  }
  files_.push_back(std::make_unique<ProjectFile>(staging_->create(name), name, buffered));
  return *files_.back();
}

void ProjectFolder::commit() {
  std::string manifest =
      "# The files that Talvex wrote in this folder, which writing the project again "
      "replaces.\n";
  std::vector<std::string> written;
  for (const auto& file : files_) {
    manifest += file->name() + '\n';
    written.push_back(file->name());
  }
  create(std::string(kProjectManifest)).write(manifest);
  std::vector<NativeFile> open;
  for (const auto& file : files_) {
    file->flush();
    open.push_back(file->fd());
  }
  // Closed whatever happens: none is closed twice.
  files_.clear();
  close_all(*staging_, open);
  std::vector<std::string> gone;
  for (const std::string& name : written_before_) {
    if (std::find(written.begin(), written.end(), name) == written.end() &&
        name != kProjectManifest) {
      gone.push_back(name);
    }
  }
  try {
    staging_->commit(gone);
    committed_ = true;
  } catch (const IoError& failure) {
    throw Error(project_incomplete_message(folder_, failure.what()));
  }
}

}  // namespace talvex
