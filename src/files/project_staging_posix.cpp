#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "files/ending_signals_posix.h"
#include "files/io_error.h"
#include "files/project_staging.h"
#include "files/system_calls.h"

namespace talvex {

namespace {

// Staging folders tried before the folder counts as taking none.
constexpr int kMostNames = 100;

// What the handler reads, written while the signals are held: the folder of the project,
// the staging folder's name in it, and the names of the files made there, each ended by
// a NUL. The handler needs no allocation nor lock.
std::atomic<bool> taken{false};
volatile std::sig_atomic_t armed = 0;
int project_at = -1;
int staging_at = -1;
std::array<char, 64> staging_name{};
std::array<char, std::size_t{64} << 10> made_names{};
std::size_t made_size = 0;
EndingSignalHandler handler;

// Removes the files made in the staging folder, then its folders (each noted before its
// files), then the staging folder itself.
void remove_made() noexcept {
  for (const int flags : {0, AT_REMOVEDIR}) {
    for (std::size_t at = 0; at < made_size; at += std::strlen(made_names.data() + at) + 1) {
      ::unlinkat(staging_at, made_names.data() + at, flags);
    }
  }
  ::unlinkat(project_at, staging_name.data(), AT_REMOVEDIR);
}

extern "C" void remove_staging_and_end(int signal) {
  if (armed != 0) remove_made();
  // SA_RESETHAND has put the default action back.
  ::raise(signal);
}

std::string random_staging_name() {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name = ".talvex-staging-";
  for (int i = 0; i < 8; ++i) name += kLetters[pick(random)];
  return name;
}

}  // namespace

struct ProjectStaging::State {
  bool guarding = false;
  bool committed = false;
  std::vector<std::string> made;
  std::vector<std::string> folders;  // those of names in a folder ("gfx/NAME.png")
};

ProjectStaging::ProjectStaging(const std::string& folder) : state_(new State) {
  const int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) {
    const int error = errno;
    delete state_;
    throw io_error_from_errno(error, FileStep::kCreate);
  }
  state_->guarding = !taken.exchange(true);
  const HeldSignals held;
  if (state_->guarding) handler.install(remove_staging_and_end);
  std::string name;
  int made = -1;
  for (int i = 0; made != 0 && i < kMostNames; ++i) {
    name = random_staging_name();
    made = ::mkdirat(at, name.c_str(), 0777);
    if (made != 0 && errno != EEXIST) break;
  }
  const int error = errno;
  const int staging = made == 0 ? ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (staging < 0) {
    if (made == 0) ::unlinkat(at, name.c_str(), AT_REMOVEDIR);
    ::close(at);
    if (state_->guarding) {
      handler.restore();
      taken.store(false);
    }
    delete state_;
    throw io_error_from_errno(made == 0 ? errno : error, FileStep::kCreate);
  }
  project_at = at;
  staging_at = staging;
  std::memcpy(staging_name.data(), name.c_str(), name.size() + 1);
  made_size = 0;
  armed = state_->guarding ? 1 : 0;
}

ProjectStaging::~ProjectStaging() {
  {
    const HeldSignals held;
    if (!state_->committed) {
      for (const std::string& name : state_->made) ::unlinkat(staging_at, name.c_str(), 0);
      for (const std::string& folder : state_->folders) {
        ::unlinkat(staging_at, folder.c_str(), AT_REMOVEDIR);
      }
      ::unlinkat(project_at, staging_name.data(), AT_REMOVEDIR);
    }
    armed = 0;
    ::close(staging_at);
    ::close(project_at);
    if (state_->guarding) {
      handler.restore();
      taken.store(false);
    }
  }
  delete state_;
}

// Notes `name` for the handler, before it is made: a signal in between removes a file
// that is not there yet, which does no harm.
void note_made(const std::string& name) {
  if (made_size + name.size() + 1 > made_names.size()) {
    throw io_error_from_errno(ENAMETOOLONG, FileStep::kCreate);
  }
  const HeldSignals held;
  std::memcpy(made_names.data() + made_size, name.c_str(), name.size() + 1);
  made_size += name.size() + 1;
}

NativeFile ProjectStaging::create(const std::string& name) {
  // A name in a folder: the folder is made in the staging folder first, and in the
  // project's at commit.
  const std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    const std::string folder = name.substr(0, slash);
    if (std::find(state_->folders.begin(), state_->folders.end(), folder) == state_->folders.end()) {
      note_made(folder);
      if (::mkdirat(staging_at, folder.c_str(), 0777) != 0 && errno != EEXIST) {
        throw io_error_from_errno(errno, FileStep::kCreate);
      }
      state_->folders.push_back(folder);
    }
  }
  note_made(name);
  state_->made.push_back(name);
  const int fd = system_calls.openat(staging_at, name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw io_error_from_errno(errno, FileStep::kCreate);
  return fd;
}

void ProjectStaging::close(NativeFile file) {
  if (system_calls.fsync(file) != 0) {
    const int error = errno;
    ::close(file);
    throw io_error_from_errno(error, FileStep::kWrite);
  }
  if (::close(file) != 0) throw io_error_from_errno(errno, FileStep::kClose);
}

void ProjectStaging::commit(const std::vector<std::string>& gone) {
  // Held until every file is in place: a signal meanwhile ends the program only then,
  // with the new project whole.
  const HeldSignals held;
  for (const std::string& folder : state_->folders) {
    if (::mkdirat(project_at, folder.c_str(), 0777) != 0 && errno != EEXIST) {
      throw io_error_from_errno(errno, FileStep::kClose);
    }
  }
  for (const std::string& name : state_->made) {
    if (::renameat(staging_at, name.c_str(), project_at, name.c_str()) != 0) {
      throw io_error_from_errno(errno, FileStep::kClose);
    }
  }
  state_->committed = true;
  for (const std::string& name : gone) {
    ::unlinkat(project_at, name.c_str(), 0);
    // A folder that the project no longer has files in goes too, once nothing is left in
    // it (what make built there keeps it).
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) ::unlinkat(project_at, name.substr(0, slash).c_str(), AT_REMOVEDIR);
  }
  for (const std::string& folder : state_->folders) ::unlinkat(staging_at, folder.c_str(), AT_REMOVEDIR);
  ::unlinkat(project_at, staging_name.data(), AT_REMOVEDIR);
  armed = 0;
  // The folders' entries changed as the project's did: on the disk with them.
  for (const std::string& folder : state_->folders) {
    const int fd = ::openat(project_at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    system_calls.fsync(fd);
    ::close(fd);
  }
  system_calls.fsync(project_at);
}

}  // namespace talvex
