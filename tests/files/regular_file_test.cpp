#include "files/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "errors/error.h"
#include "support/open_watch.h"
#include "support/temp_folder.h"
#include "support/watchdog.h"

namespace talvex {
namespace {

constexpr std::chrono::seconds kTimeLimit{20};

std::string read_rest(int fd) {
  std::string bytes;
  char block[256];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return bytes;
}

// A socket bound to `name`, which stays in the folder after the socket is closed.
void make_socket_file(const std::string& name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(name.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// The descriptor keeps O_NONBLOCK, so that a regular file whose read would wait for data
// fails the read at once.
TEST(RegularFileTest, OpensARegularFileOrALinkToOneForReadsThatNeverWait) {
  const testing::TempFolder folder;
  const std::string listing = folder.write("game.lst", "     0153 AF           xor  a\r\n");
  const std::string link = folder.file("link.lst");
  std::filesystem::create_symlink(listing, link);
  for (const std::string& name : {listing, link}) {
    SCOPED_TRACE(name);
    const FileDescriptor file = open_regular_file(name);
    EXPECT_EQ(read_rest(file.get()), "     0153 AF           xor  a\r\n");
    EXPECT_NE(::fcntl(file.get(), F_GETFL) & O_NONBLOCK, 0);
  }
}

// What is not a regular file cannot be read to its end: a pipe without a writer waits
// for one, a device may never end. Each is refused as a missing file is, at once, and
// none in the folder is even opened.
TEST(RegularFileTest, RefusesAllButRegularFilesWithoutOpeningThem) {
  const testing::TempFolder folder;
  const std::string pipe = folder.file("pipe.lst");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string socket = folder.file("socket.lst");
  make_socket_file(socket);
  const std::string pipe_link = folder.file("pipe-link.lst");
  std::filesystem::create_symlink(pipe, pipe_link);
  const std::string dangling_link = folder.file("dangling.lst");
  std::filesystem::create_symlink(folder.file("missing.lst"), dangling_link);
  testing::OpenWatch watch(folder.path());
  const testing::Watchdog watchdog("open_regular_file", kTimeLimit);

  for (const std::string& name :
       {folder.file("missing.lst"), folder.path().string(), pipe, socket, pipe_link, dangling_link,
        std::string("/dev/zero"), std::string("/dev/null")}) {
    SCOPED_TRACE(name);
    try {
      const FileDescriptor file = open_regular_file(name);
      ADD_FAILURE() << "opened";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open file " + name);
    }
  }
  EXPECT_EQ(watch.opened(), std::set<std::string>{});
}

}  // namespace
}  // namespace talvex
