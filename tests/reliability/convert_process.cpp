#include "reliability/convert_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace talvex::testing {

namespace {

// Descriptor 1 of the child as `output` asks; the parent closes its copy afterwards.
int output_descriptor(StandardOutput output, const std::string& file) {
  switch (output) {
    case StandardOutput::kFile:
      return ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    case StandardOutput::kClosed:
      return -1;
    case StandardOutput::kFull:
      return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    case StandardOutput::kPipeWithoutReader: {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
      ::close(ends[0]);
      return ends[1];
    }
  }
  return -1;
}

}  // namespace

ConvertResult run_convert(const std::vector<std::string>& arguments, StandardOutput output,
                          bool unprivileged) {
  const TempFolder folder;
  const std::string out = folder.file("stdout");
  const std::string err = folder.file("stderr");
  const int out_fd = output_descriptor(output, out);
  const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if ((out_fd < 0 && output != StandardOutput::kClosed) || err_fd < 0) {
    throw std::runtime_error("cannot prepare the standard streams");
  }

  std::vector<std::string> command;
  if (unprivileged && ::geteuid() == 0) {
    command = {"setpriv", std::string("--reuid=") + kNobodyId, std::string("--regid=") + kNobodyId,
               "--clear-groups"};
  }
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in_fd = ::open("/dev/null", O_RDONLY);
    if (in_fd < 0 || ::dup2(in_fd, 0) < 0 || ::dup2(err_fd, 2) < 0) ::_exit(127);
    if (out_fd < 0 ? ::close(1) != 0 && errno != EBADF : ::dup2(out_fd, 1) < 0) ::_exit(127);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  if (out_fd >= 0) ::close(out_fd);
  ::close(err_fd);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          output == StandardOutput::kFile ? read_file(out) : std::string(), read_file(err)};
}

}  // namespace talvex::testing
