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
// stays CR LF), and a reader that goes away is a write error to report, not a silent
// death.
void prepare_standard_streams();

[[nodiscard]] NativeFile standard_input() noexcept;
[[nodiscard]] NativeFile standard_output() noexcept;

// Closes standard output, where a full disk or a lost pipe may only show now.
void close_standard_output();

// `file_name` with the folders that lead to it, for messages that name a file.
[[nodiscard]] std::string full_name(const std::string& file_name);

// Whether `file` is a regular file: one that can be read again from its start.
[[nodiscard]] bool is_regular_file(NativeFile file);

// Whether the name `file_name` stands for the open file `file`. An empty name or one
// that names nothing stands for no file.
[[nodiscard]] bool is_same_file(NativeFile file, const std::string& file_name);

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

// Writes every byte of `bytes` to `file`, however many calls it takes.
void write_all(NativeFile file, std::string_view bytes);

}  // namespace talvex
