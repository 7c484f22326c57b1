#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/native_file.h"

namespace talvex {

// What talvex-convert and the file classes ask of the operating system beyond them,
// one implementation per system (POSIX or Win32), chosen when the program is built.
// File names are UTF-8 bytes everywhere above this layer. Failures throw IoError.

// The program's arguments as UTF-8: on Windows they are read again from the wide
// command line, since argv holds them in the code page, where other names are lost.
[[nodiscard]] std::vector<std::string> program_arguments(int argc, char** argv);

// Makes the standard streams fit for bytes: standard output is never translated (CR LF
// stays CR LF). A standard stream that is closed stays so to reads and writes (an error
// in words), and no file opened later takes its place. A file size limit is an error in
// words, not a death by signal (SIGXFSZ); a reader that goes away ends the program as
// the system ends a program whose pipe broke (see end_as_broken_pipe).
void prepare_standard_streams();

// Ends the program quietly after its reader went away, as a write to a broken pipe does
// by default: killed by SIGPIPE, which shells report as status 141. Where SIGPIPE is
// ignored or held, or on Windows, gives the status to exit with instead: 141.
[[nodiscard]] int end_as_broken_pipe();

// Makes Ctrl+C and Ctrl+Break end the program with the status a program they end has
// on Windows, STATUS_CONTROL_C_EXIT, which Wine's own handler does not give (it ends
// with 0). On POSIX systems the signal's default already ends it so (130 in a shell).
void end_on_interrupt_as_the_system_does();

[[nodiscard]] NativeFile standard_input() noexcept;
[[nodiscard]] NativeFile standard_output() noexcept;
[[nodiscard]] NativeFile standard_error() noexcept;

// Writes `text` (UTF-8; lines end in "\n") to `stream`, standard output or error, for a
// person to read: to a Windows console as UTF-16, which it shows whatever its code page,
// with the console's own line ends; to a file or a pipe as UTF-8, lines ending as the
// system's text files do (CR LF on Windows). A stream that takes nothing is not an error.
void write_text(NativeFile stream, std::string_view text);

// Whether `argument` is the system's own way of asking a program for its help: "/?" on
// Windows; on POSIX systems, where "/?" is a file, none.
[[nodiscard]] bool is_help_request(std::string_view argument);

// Closes standard output, where a full disk or a lost pipe may only show now.
void close_standard_output();

// `file_name` with the folders that lead to it, for messages that name a file; on
// Windows as the system makes it, so network names (\\server\share\NAME) and names in
// the form \\?\NAME stay as they were given.
[[nodiscard]] std::string full_name(const std::string& file_name);

// Whether `file` is a regular file: one that can be read again from its start.
[[nodiscard]] bool is_regular_file(NativeFile file);

// Whether the name `file_name` stands for the open file `file`. An empty name or one
// that names nothing stands for no file.
[[nodiscard]] bool is_same_file(NativeFile file, const std::string& file_name);

// Whether the open files `file` and `other` are one file (the same device and inode; on
// Windows the same volume and file index).
[[nodiscard]] bool is_same_open_file(NativeFile file, NativeFile other);

// Whether `file_name` names a folder.
[[nodiscard]] bool is_folder(const std::string& file_name);

// Reads up to `size` bytes at `offset` of `file`; 0 at its end. Interrupted reads are
// retried.
[[nodiscard]] std::size_t read_at(NativeFile file, char* data, std::size_t size,
                                  std::uint64_t offset);

// The size of `file` when it is a file whose size is known before it is read (a regular
// file; on Windows, a disk file); 0 when it is not, or is empty.
[[nodiscard]] std::uint64_t known_size(NativeFile file);

// Reads up to `size` bytes from where `file` stands; 0 at its end, which a pipe whose
// writer has gone has reached. Interrupted reads are retried.
[[nodiscard]] std::size_t read_some(NativeFile file, char* data, std::size_t size);

// Tells the system that the `size` bytes at `data`, a block about to be filled by
// reads, are best kept in large pages; where it takes no such hint, nothing.
void advise_large_pages(char* data, std::size_t size) noexcept;

// Whether a block that grows is copied to its new place, the peak holding both, rather
// than moved by remapping its pages: Windows' heap copies, glibc's realloc remaps.
[[nodiscard]] bool grown_blocks_are_copied() noexcept;

// Writes every byte of `bytes` to `file`, however many calls it takes.
void write_all(NativeFile file, std::string_view bytes);

}  // namespace talvex
