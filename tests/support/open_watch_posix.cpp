#include "support/open_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace talvex::testing {

OpenWatch::OpenWatch(const std::filesystem::path& folder)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) < 0) {
    const std::string reason = std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error("cannot watch " + folder.string() + ": " + reason);
  }
}

OpenWatch::~OpenWatch() { ::close(fd_); }

std::set<std::string> OpenWatch::opened() {
  // The kernel queues an event during the open call itself, so all are here by now.
  alignas(inotify_event) char events[4096];
  for (ssize_t got; (got = ::read(fd_, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      // An event without a name is the folder's own, opened to list it.
      if (event->len > 0) opened_.insert(event->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return opened_;
}

}  // namespace talvex::testing
