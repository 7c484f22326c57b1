/*
 * Runs a child program with fork and execv, its standard streams redirected to files in a
 * temporary folder, and reads the output files back once the child has ended.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/temp_folder.h"

namespace talvex::testing {

ProgramResult run_program(const std::vector<std::string>& arguments, const std::string& input) {
  // Files rather than pipes: nothing can block, whatever the program writes.
  const TempFolder folder;
  const std::string in = folder.write("stdin", input);
  const std::string out = folder.file("stdout");
  const std::string err = folder.file("stderr");

  // execv needs an array ended by a null pointer; the pointers borrow the strings in `arguments`.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  // The child must leave through _exit, since returning or throwing would run the caller's code a
  // second time. A failed open, dup2 or execv thus appears as status 127.
  if (child == 0) {
    const int in_fd = ::open(in.c_str(), O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 ||
        ::dup2(err_fd, 2) < 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out), read_file(err)};
}

std::string build_file(const std::string& name) { return name; }

}  // namespace talvex::testing
