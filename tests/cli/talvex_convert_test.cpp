// talvex-convert end to end: the program as a script would call it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/reference_conversion.h"
#include "support/run_program.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using testing::ProgramResult;
using testing::read_file;
using testing::run_program;

// The tests start this program as a separate process and judge it by its exit status, its two
// output streams and the files it leaves. The path also goes unquoted into shell commands below,
// so it must hold no blanks or shell characters.
const std::string kConvert = TALVEX_CONVERT;

// The addresses and bytes agree with each other, so keep them in step when editing: the jr at 0154
// is two bytes long and FD is -3, so it goes to 0156 - 3 = 0153. That address is a listed line,
// while 4000 lies outside the listing, which gives one target of each kind.
const std::string kListing =
    "     0150 C3 53 01     jp   0153\r\n"
    "     0153 AF           xor  a\r\n"
    "     0154 20 FD        jr   nz,0153\r\n"
    "     0156 CD 00 40     call 4000\r\n"
    "     0159 D9           reti\r\n";
// The classic form of kListing. 0153 is listed, so its label is defined before the xor; 4000 is
// not, so L4000 is used without a definition. The modern form adds one, as the tests below show.
const std::string kSource =
    " jp   L0153\r\nL0153:\r\n xor  a\r\n jr   nz,L0153\r\n call L4000\r\n reti\r\n";

class TalvexConvertTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so the tests can all use names such as
  // in.lst without meeting each other's files.
  testing::TempFolder folder_;
};

TEST_F(TalvexConvertTest, WritesTheSourceToStandardOutputOrAFile) {
  const std::string listing = folder_.write("in.lst", kListing);
  const std::string output = folder_.file("out.asm");
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    std::string standard_output;
  };
  // A listing named "-" is standard input and an output named "-" is standard output. When the
  // source goes to a file, standard output must stay empty, so that a script can tell the two
  // apart.
  for (const Case& c :
       {Case{{kConvert, listing}, "", kSource}, Case{{kConvert, "-"}, kListing, kSource},
        Case{{kConvert, listing, "-o", "-"}, "", kSource},
        Case{{kConvert, listing, "-o", output}, "", ""},
        Case{{kConvert, "--output", output, "-"}, kListing, ""}}) {
    const ProgramResult result = run_program(c.arguments, c.input);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, c.standard_output);
    EXPECT_EQ(result.standard_error, "");
  }
  // The last two cases share this file, so what is read here comes from the later one, which
  // converted standard input over the file already there.
  EXPECT_EQ(read_file(output), kSource);
}

TEST_F(TalvexConvertTest, NamesFromASymbolFileOfTheBankGiven) {
  const std::string listing = folder_.write("in.lst", kListing);
  const std::string symbols = folder_.write(
      "game.sym", "; names\r\n00:0153 Loop\n01:4000 Far1\n02:4000 Far2\n00:0150 9bad\nreserved\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string standard_output;
  };
  const std::string head = "SECTION \"code_0150\", ROM0[$0150]\r\n jp   Loop\r\nLoop:\r\n";
  const std::string tail = " xor  a\r\n jr   nz,Loop\r\n";
  for (const Case& c :
       {Case{{kConvert, listing, "--dialect", "modern", "--symbols", symbols},
             head + tail + " call Far1\r\n reti\r\nDEF Far1 EQU $4000\r\n"},
        Case{{kConvert, listing, "--dialect", "modern", "--symbols", symbols, "--bank", "2"},
             head + tail + " call Far2\r\n reti\r\nDEF Far2 EQU $4000\r\n"}}) {
    const ProgramResult result = run_program(c.arguments);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, c.standard_output) << c.arguments.back();
    // The name that RGBDS cannot take is left out, and counted; the line of one field
    // ignored, and counted; each with its first line.
    EXPECT_EQ(result.standard_error,
              "Ignored 1 line of a single field in symbol file " + symbols +
                  " (kept for extensions of the format); the first is line 6.\n"
                  "Left out 1 name of the symbol file that RGBDS cannot take as a label, that "
                  "names another address already or that the source makes for another "
                  "address; the first is on line 5.\n");
  }
}

TEST_F(TalvexConvertTest, AMalformedSymbolFileWritesNothing) {
  const std::string listing = folder_.write("in.lst", kListing);
  const std::string symbols = folder_.write("game.sym", "00:0150 Start\nnot a symbol line\n");
  const std::string output = folder_.file("out.asm");
  const ProgramResult result =
      run_program({kConvert, listing, "--dialect", "modern", "--symbols", symbols, "-o", output});
  EXPECT_EQ(result.exit_status, 1);
  // Lines are counted from 1, and the first line here is well formed, so the message must point at
  // the second.
  EXPECT_EQ(result.standard_error, "Malformed symbol file " + symbols + ", line 2.\n");
  EXPECT_EQ(result.standard_output, "");
  // The symbol file has to be read before the output is made; otherwise an empty or partial
  // out.asm would be left behind.
  EXPECT_FALSE(std::filesystem::exists(output));
}

// A symbol file is read from whatever a script hands over: standard input, a pipe, a
// descriptor left open.
TEST_F(TalvexConvertTest, ReadsTheSymbolFileFromStandardInputAPipeOrADescriptor) {
  const std::string listing = folder_.write("in.lst", kListing);
  // A byte-order mark comes first and the lines end in a lone CR. If CR did not end a line, the
  // whole text would be one comment starting at the semicolon, and neither Loop nor Far1 would be
  // found.
  const std::string text = "\xEF\xBB\xBF; names\r00:0153 Loop\r01:4000 Far1\r";
  const std::string symbols = folder_.write("game.sym", text);
  const std::string convert = kConvert + " " + listing + " --dialect modern --symbols ";
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
  };
  // The first case feeds the symbols through run_program's input. In the second, the shell makes
  // standard input a pipe; in the third, it opens the file as descriptor 3, which the program
  // inherits and reaches through /dev/fd/3.
  for (const Case& c : {Case{{kConvert, listing, "--dialect", "modern", "--symbols", "-"}, text},
                        Case{{"/bin/sh", "-c", "cat " + symbols + " | " + convert + "/dev/stdin"}, ""},
                        Case{{"/bin/sh", "-c", convert + "/dev/fd/3 3<" + symbols}, ""}}) {
    const ProgramResult result = run_program(c.arguments, c.input);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_NE(result.standard_output.find(" jp   Loop\r\nLoop:\r\n"), std::string::npos)
        << c.arguments.back() << '\n'
        << result.standard_output;
    EXPECT_NE(result.standard_output.find("call Far1"), std::string::npos) << c.arguments.back();
  }
  // One stream cannot give both the listing and the symbols, so this is refused as wrong usage,
  // with status 2, not as a failed conversion, with status 1.
  const ProgramResult both = run_program(
      {kConvert, "-", "--dialect", "modern", "--symbols", "-"}, kListing);
  EXPECT_EQ(both.exit_status, 2);
  EXPECT_NE(both.standard_error.find("standard input"), std::string::npos) << both.standard_error;
}

// Nothing dropped or misread without a word: a line that looks like a listed instruction
// off its columns is counted on standard error, in both forms (the modern form keeps it
// as a comment, the classic form reads it by the columns), and a listing whose such lines
// are mostly a column or two off is said to be shifted; the source is still written.
TEST_F(TalvexConvertTest, ReportsLinesOffTheirColumnsAndAShiftedListing) {
  struct Case {
    const char* what;
    std::string listing;
    std::string classic_report;  // on standard error; "" for none
    std::string modern_report;
  };
  const std::string good = "     0150 00           nop\r\n";
  const std::string shifted_by_one = "      0151 00           nop\r\n";
  std::string whole_listing_shifted;
  for (std::size_t line = 0; line < 5; ++line) whole_listing_shifted += "  " + good;
  const std::string shifted = " stand one or two columns off the listing's columns";
  for (const Case& c : {
           Case{"a tab for blanks", good + "\t0151 00           nop\r\n",
                "1 line looks like listed instructions off their columns and was converted by "
                "the columns, so its source is not that instruction; the first is line 2.\n",
                "Kept 1 line that looks like listed instructions off their columns as comments, "
                "so their bytes are not in the source; the first is line 2.\n"},
           Case{"one line of four shifted by a column", good + good + shifted_by_one + good,
                "; the first is line 3.\n", "; the first is line 3.\n"},
           Case{"two lines of three a blank short",
                good + "    0151 00           nop\r\n    0152 00\r\n",
                "2 lines" + shifted + ", most of those that look like listed instructions: was "
                "the listing shifted when it was copied? The first is line 2; the lines were "
                "converted as their columns say.\n",
                "2 lines" + shifted},
           Case{"the whole listing two columns to the right", whole_listing_shifted,
                "5 lines" + shifted, "5 lines" + shifted},
           Case{"only lines in their columns and other text", good + "; 0150 is the start\r\n",
                "", ""}}) {
    for (const char* dialect : {"classic", "modern"}) {
      const ProgramResult result =
          run_program({kConvert, folder_.write("in.lst", c.listing), "--dialect", dialect});
      const std::string& report =
          std::string(dialect) == "classic" ? c.classic_report : c.modern_report;
      EXPECT_EQ(result.exit_status, 0) << c.what;
      EXPECT_NE(result.standard_output, "") << c.what;
      if (report.empty()) {
        EXPECT_EQ(result.standard_error, "") << c.what << ", " << dialect;
      } else {
        EXPECT_NE(result.standard_error.find(report), std::string::npos)
            << c.what << ", " << dialect << ": " << result.standard_error;
      }
      // The shifted listing's warning comes only where most such lines are shifted.
      EXPECT_EQ(result.standard_error.find(shifted) != std::string::npos,
                report.find(shifted) != std::string::npos)
          << c.what << ", " << dialect << ": " << result.standard_error;
    }
  }
}

// What Windows PowerShell 5's ">" writes is UTF-16: refused in both forms, never an empty
// source. A UTF-8 byte-order mark is skipped by both.
TEST_F(TalvexConvertTest, RefusesUtf16AndSkipsAUtf8ByteOrderMark) {
  // The length is given because the text holds zero bytes, at which a plain C string would end:
  // two bytes of mark and seven characters of two bytes make 16. The literal is split before "0"
  // and "1" because a hex escape takes in every hex digit that follows it.
  const std::string utf16("\xFF\xFE \x00 \x00 \x00 \x00 \x00" "0\x00" "1\x00", 16);
  const std::string bom_listing = "\xEF\xBB\xBF" + kListing;
  for (const char* dialect : {"classic", "modern"}) {
    const ProgramResult refused =
        run_program({kConvert, folder_.write("in.lst", utf16), "--dialect", dialect});
    EXPECT_EQ(refused.exit_status, 1) << dialect;
    EXPECT_EQ(refused.standard_output, "") << dialect;
    EXPECT_NE(refused.standard_error.find("UTF-16"), std::string::npos) << refused.standard_error;
    // The same bytes through standard input, where the refusal must not depend on having a named
    // file.
    const ProgramResult from_pipe = run_program({kConvert, "-", "--dialect", dialect}, utf16);
    EXPECT_EQ(from_pipe.exit_status, 1) << dialect;
  }
  const ProgramResult classic = run_program({kConvert, folder_.write("bom.lst", bom_listing)});
  EXPECT_EQ(classic.exit_status, 0);
  EXPECT_EQ(classic.standard_output, kSource);
}

// A listing in UTF-16 or UTF-32 is named by its encoding and refused before the output
// is made: over a file that can only be written in place, too, which keeps its bytes.
TEST_F(TalvexConvertTest, RefusesWideTextByNameBeforeTheOutputIsMade) {
  using namespace std::string_literals;
  struct Case {
    std::string listing;
    const char* encoding;
  };
  const std::string inner = folder_.file("inner");
  std::filesystem::create_directory(inner);
  const std::string target = folder_.write("inner/out.asm", "earlier source\r\n");
  std::vector<std::string> command = {kConvert};
  if (::geteuid() == 0) {
    // As nobody, who may write the file but not make one beside it.
    const std::string convert = folder_.file("talvex-convert");
    std::filesystem::copy_file(kConvert, convert);
    ASSERT_TRUE(testing::give_to_nobody(folder_.path().string()));
    command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", convert};
  }
  ASSERT_EQ(::chmod(inner.c_str(), 0555), 0);
  for (const Case& c : {Case{"\xFF\xFE \x00 \x00 \x00" "0\x00" "1\x00"s, "UTF-16"},
                        Case{"\xFE\xFF\x00 \x00 \x00" "0"s, "UTF-16"},
                        Case{"\xFF\xFE\x00\x00 \x00\x00\x00" "0\x00\x00\x00"s, "UTF-32"},
                        Case{"\x00\x00\xFE\xFF\x00\x00\x00 "s, "UTF-32"}}) {
    const std::string listing = folder_.write("in.lst", c.listing);
    for (const std::string& in : {listing, std::string("-")}) {
      std::vector<std::string> arguments = command;
      arguments.insert(arguments.end(), {in, "--dialect", "modern", "-o", target});
      const ProgramResult result = run_program(arguments, in == "-" ? c.listing : "");
      EXPECT_EQ(result.exit_status, 1) << c.encoding << " " << in;
      EXPECT_EQ(result.standard_error, "The listing is "s + c.encoding +
                                           " text; save it as UTF-8 or ANSI text (in "
                                           "PowerShell: Out-File -Encoding ascii) and convert "
                                           "that.\n")
          << in;
      EXPECT_EQ(read_file(target), "earlier source\r\n") << c.encoding << " " << in;
    }
  }
  // --in-place refuse: not written, and the message says why.
  std::vector<std::string> arguments = command;
  arguments.insert(arguments.end(),
                   {folder_.write("in.lst", kListing), "-o", target, "--in-place", "refuse"});
  const ProgramResult refused = run_program(arguments);
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.standard_error,
            target +
                " is not written: its folder takes no new file, so it could only be written in "
                "place, where a failure midway would damage it; --in-place safe writes it "
                "there once the source is complete.\n");
  EXPECT_EQ(read_file(target), "earlier source\r\n");
  arguments.back() = "safe";
  const ProgramResult written = run_program(arguments);
  EXPECT_EQ(written.exit_status, 0) << written.standard_error;
  EXPECT_EQ(read_file(target), kSource);
  ::chmod(inner.c_str(), 0755);
}

// Messages about a file name it, each control character in the name shown as \xHH; the
// errors that had only a number are said in words.
TEST_F(TalvexConvertTest, SaysFileErrorsInWordsAndShowsNoControlCharacter) {
  const std::string listing = folder_.write("in.lst", kListing);
  const std::string loop = folder_.file("loop");
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  const std::string strange = folder_.file("a\x1B[2Jb\x07\xC2\x9B.lst");
  struct Case {
    std::vector<std::string> arguments;
    std::string standard_error;
  };
  for (const Case& c :
       {Case{{kConvert, listing, "-o", loop},
             "Cannot reach " + loop + ": its symbolic links lead round in a loop.\n"},
        Case{{kConvert, strange},
             "Cannot open file " + folder_.file("a\\x1B[2Jb\\x07\\xC2\\x9B.lst") + ".\n"},
        // Closed standard streams: the listing opened meanwhile does not take their place.
        Case{{"/bin/sh", "-c", "exec \"$0\" - <&-", kConvert},
             "Cannot read standard input: it is closed.\n"},
        Case{{"/bin/sh", "-c", "exec \"$0\" \"$1\" --dialect modern --symbols - <&-", kConvert,
              listing},
             "Cannot read standard input: it is closed.\n"},
        Case{{"/bin/sh", "-c", "exec \"$0\" \"$1\" >&-", kConvert, listing},
             "Cannot write standard output: it is closed.\n"}}) {
    const ProgramResult result = run_program(c.arguments);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, c.standard_error);
  }
}

// The window reads regular files only; the command line reads what a script gives it,
// a named pipe included, to its end.
TEST_F(TalvexConvertTest, ReadsANamedPipeToItsEnd) {
  const std::string pipe = folder_.file("in.lst");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A second process has to write, since opening a named pipe for writing waits for a reader: one
  // process doing both in turn would wait for ever.
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = ::open(pipe.c_str(), O_WRONLY);  // waits for the program to open it
    // The child reports through its exit status whether the whole listing went into the pipe. It
    // leaves by _exit so that it does not run the exit handlers or flush the buffered output it
    // inherited from the test.
    const bool written =
        fd >= 0 && ::write(fd, kListing.data(), kListing.size()) == ssize_t(kListing.size());
    ::_exit(written ? 0 : 1);
  }
  // The test itself holds no end of the pipe open, so the program sees the end of its input as
  // soon as the writer has exited.
  const ProgramResult result = run_program({kConvert, pipe});
  ::kill(writer, SIGKILL);  // if the program never opened the pipe, its writer still waits
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output, kSource);
  // A writer that had already exited is not changed by the kill above, as it is not yet waited
  // for. One that was still waiting dies by the signal, so WIFEXITED is false and the test fails.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(TalvexConvertTest, MatchesThePlainImplementationOnHostileListings) {
  // Large listings too, so the file is read in several blocks, from a file and a pipe;
  // the small ones hold end markers.
  constexpr std::size_t kBlock = 128 * 1024;
  // Of the ten seeds, 102, 105 and 108 divide by 3 and give the large listings; the other seven
  // are small.
  for (std::uint32_t seed = 100; seed < 110; ++seed) {
    const bool large = seed % 3 == 0;
    const std::string bytes =
        testing::random_listing(seed, large ? 30'000 : 500,
                                large ? testing::EndMarkers::kNone : testing::EndMarkers::kSome);
    const std::string listing = folder_.write("in.lst", bytes);
    for (const bool modern : {false, true}) {
      const std::string dialect = modern ? "modern" : "classic";
      // The expected text comes from a separate implementation in the test support code, so the
      // program is never compared with its own output.
      const std::string expected = testing::reference_convert(bytes, modern);
      // These checks are on the test data, not on the program. Should the generator come to make
      // shorter listings, or the reference stop early, the comparisons below would still pass
      // without having crossed a block boundary, so the test fails here instead.
      if (large) {
        // Several blocks read, and converted to their last line.
        ASSERT_GT(bytes.size(), 3 * kBlock) << "seed " << seed;
        ASSERT_GE(testing::source_line_count(expected), testing::reference_split(bytes).size())
            << "seed " << seed;
        ASSERT_GT(expected.size(), 3 * kBlock) << "seed " << seed;
      }
      const ProgramResult from_file = run_program({kConvert, listing, "--dialect", dialect});
      ASSERT_EQ(from_file.exit_status, 0) << from_file.standard_error;
      ASSERT_EQ(from_file.standard_output, expected) << "seed " << seed << ' ' << dialect;
      const ProgramResult from_pipe = run_program({kConvert, "-", "--dialect", dialect}, bytes);
      ASSERT_EQ(from_pipe.standard_output, expected) << "seed " << seed << ' ' << dialect;
    }
  }
}

// The names of the symbol file `file_name` that apply to banks `bank`, `bank` + 1, …, in
// the file's order, read plainly (its names are all labels that RGBDS takes): bank 0 below
// $4000, at $4000-$7FFF the copy that a bank from `bank` on is, any bank elsewhere.
std::vector<std::pair<unsigned, std::string>> offered_names(const std::string& file_name,
                                                            unsigned bank) {
  std::vector<std::pair<unsigned, std::string>> names;
  std::istringstream lines(testing::read_file(file_name));
  std::string line;
  while (std::getline(lines, line)) {
    // What remains is read by fixed columns: two hex digits of bank, a colon, four hex digits of
    // address, a blank, and the name from column 8.
    if (line.empty() || line[0] == ';') continue;
    const auto line_bank = static_cast<unsigned>(std::stoul(line.substr(0, 2), nullptr, 16));
    const auto address = static_cast<unsigned>(std::stoul(line.substr(3, 4), nullptr, 16));
    const bool banked = address >= 0x4000 && address < 0x8000;
    const bool applies = address < 0x4000 ? line_bank == 0 : !banked || line_bank >= bank;
    // For a bank below the one asked for, this subtraction wraps round, but such a line does not
    // apply and the value goes unused.
    const unsigned copy = banked ? line_bank - bank : 0;
    // The key holds the copy above the 16 bits of the address. With bank 1, "02:4000 BankTwo" is
    // copy 1 and gets key 0x14000; with bank 2 it is copy 0 and gets 0x4000, and BankOne is left
    // out.
    if (applies) names.emplace_back(copy << 16 | address, line.substr(8));
  }
  // Repeated addresses and repeated names are kept as they come; choosing among them is left to
  // the reference conversion.
  return names;
}

// The bank that the symbol file `file_name` gives each name in RAM.
std::map<std::string, unsigned> ram_banks(const std::string& file_name) {
  std::map<std::string, unsigned> banks;
  std::istringstream lines(testing::read_file(file_name));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == ';') continue;
    const auto address = static_cast<unsigned>(std::stoul(line.substr(3, 4), nullptr, 16));
    // The range takes in 8000 to DFFF and FF80 to FFFE. Names between them, such as rLCDC at FF40,
    // get no bank.
    if (address >= 0x8000 && (address < 0xE000 || (address >= 0xFF80 && address < 0xFFFF))) {
      // emplace keeps the first entry, so a name that is given twice, such as wBuffer, has the
      // bank of its first line.
      banks.emplace(line.substr(8),
                    static_cast<unsigned>(std::stoul(line.substr(0, 2), nullptr, 16)));
    }
  }
  return banks;
}

TEST_F(TalvexConvertTest, MatchesThePlainImplementationWithASymbolFileAndABank) {
  const std::string symbols = folder_.write(
      "game.sym",
      "00:0150 Start\n00:0152 Start.loop\n01:4000 BankOne\n01:4001 BankOne.x\n"
      "02:4000 BankTwo\n00:C000 wBuffer\n00:FF40 rLCDC\n00:FF80 hRun\n"
      "00:0152 Loop\n00:C100 wBuffer\n03:D000 wThree\n00:D000 wFlat\n"
      "00:C000 wBuffer.end\n01:8000 vOne\n02:A800 sTwo\n00:C800 wMiddle\n00:FFF0 hHigh\n"
      "; end\n");
  struct Case {
    std::string bank;
    std::string shown;  // what this bank's output must hold, so the bank took effect
  };
  for (const Case& c : {Case{"1", "BankOne:"}, Case{"2", "BankTwo:"}, Case{"510", "_2\", ROM0"}}) {
    const auto bank = static_cast<unsigned>(std::stoul(c.bank));
    const testing::ReferenceNaming naming{offered_names(symbols, bank), bank, ram_banks(symbols)};
    std::string all;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      const std::string bytes = testing::random_byte_listing(seed, 400);
      const std::string listing = folder_.write("in.lst", bytes);
      const ProgramResult result = run_program(
          {kConvert, listing, "--dialect", "modern", "--code", "listed", "--symbols", symbols,
           "--bank", c.bank});
      ASSERT_EQ(result.exit_status, 0) << result.standard_error;
      ASSERT_EQ(result.standard_output, testing::reference_convert(bytes, true, naming))
          << "seed " << seed << " bank " << c.bank;
      all += result.standard_output;
    }
    EXPECT_NE(all.find(c.shown), std::string::npos) << c.bank;
    EXPECT_NE(all.find("[rLCDC]"), std::string::npos) << c.bank;
    EXPECT_NE(all.find("SECTION \"wramx_D000_3\", WRAMX[$D000], BANK[3]"), std::string::npos);
  }
}

TEST_F(TalvexConvertTest, ClassicIsTheDefaultAndModernIsChosenByName) {
  const std::string listing = folder_.write("in.lst", kListing);
  const std::string modern =
      "SECTION \"code_0150\", ROM0[$0150]\r\n jp   L0153\r\nL0153:\r\n xor  a\r\n"
      " jr   nz,L0153\r\n call L4000\r\n reti\r\nDEF L4000 EQU $4000\r\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string standard_output;
  };
  for (const Case& c : {Case{{kConvert, listing}, kSource},
                        Case{{kConvert, listing, "--dialect", "classic"}, kSource},
                        Case{{kConvert, "--dialect=modern", listing}, modern},
                        Case{{kConvert, listing, "--dialect", "modern", "-o", "-"}, modern}}) {
    const ProgramResult result = run_program(c.arguments);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, c.standard_output) << c.arguments.back();
  }
}

TEST_F(TalvexConvertTest, ReportsErrorsOnStandardErrorWithStatusOne) {
  const std::string listing = folder_.write("in.lst", kListing);
  const std::string missing = folder_.file("missing.lst");
  struct Case {
    std::vector<std::string> arguments;
    std::string standard_error;
  };
  for (const Case& c : {
           Case{{kConvert, missing}, "Cannot open file " + missing + ".\n"},
           Case{{kConvert, folder_.path().string()},
                "Cannot open file " + folder_.path().string() + ".\n"},
           Case{{kConvert, listing, "-o", "/dev/full"}, "Disk full.\n"},
           Case{{kConvert, listing, "-o", folder_.path().string()},
                folder_.path().string() + " is a folder; name a file in it to write the source to.\n"},
           Case{{kConvert, listing, "-o", folder_.file("none/out.asm")}, "Invalid filename.\n"},
       }) {
    const ProgramResult result = run_program(c.arguments);
    EXPECT_EQ(result.exit_status, 1) << c.arguments[1];
    EXPECT_EQ(result.standard_error, c.standard_error);
    EXPECT_EQ(result.standard_output, "");
  }
}

TEST_F(TalvexConvertTest, NamesARelativeListingByItsFullName) {
  folder_.write("in.lst", kListing);
  const std::string relative = "talvex-no-such-listing.lst";
  const ProgramResult result = run_program({kConvert, relative});
  EXPECT_EQ(result.exit_status, 1);
  // The full name is built from the test's own working directory, so this holds only while the
  // program is run in that same directory.
  EXPECT_EQ(result.standard_error,
            "Cannot open file " + (std::filesystem::current_path() / relative).string() + ".\n");
}

TEST_F(TalvexConvertTest, AnswersUsageHelpAndVersion) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_status;
    std::string in_output;  // a text that must stand in standard output or error
  };
  // Wrong usage gives 2, and help and version give 0. The file a.lst is never made: arguments have
  // to be checked before files are opened, or these cases would end with status 1. The rgbds case
  // stands twice because the message must name both dialects.
  for (const Case& c :
       {Case{{kConvert}, 2, "LISTING"}, Case{{kConvert, "a.lst", "b.lst"}, 2, "b.lst"},
        Case{{kConvert, "--no-such-option", "a.lst"}, 2, "--no-such-option"},
        Case{{kConvert, "a.lst", "-o"}, 2, "-o"}, Case{{kConvert, "--help"}, 0, "-o,--output"},
        Case{{kConvert, "--help"}, 0, "RGBDS 1.0 and later"},
        Case{{kConvert, "--help"}, 0, "--symbols FILE"},
        Case{{kConvert, "a.lst", "--bank", "3,3"}, 2, "--bank"},
        Case{{kConvert, "a.lst", "--bank", "0,1"}, 2, "--bank"},
        Case{{kConvert, "a.lst", "--bank", "3,"}, 2, "--bank"},
        Case{{kConvert, "a.lst", "--bank", "512"}, 2, "--bank"},
        Case{{kConvert, "a.lst", "--dialect", "rgbds"}, 2, "classic"},
        Case{{kConvert, "a.lst", "--dialect", "rgbds"}, 2, "modern"},
        Case{{kConvert, "--help"}, 0, "--hardware-names builtin|none|include"},
        Case{{kConvert, "a.lst", "--hardware-names", "hardware.inc"}, 2, "include"},
        Case{{kConvert, "--version"}, 0, TALVEX_VERSION}}) {
    const ProgramResult result = run_program(c.arguments);
    EXPECT_EQ(result.exit_status, c.exit_status) << c.arguments.back();
    // The two streams are joined, so this does not check which of them carries the text.
    EXPECT_NE((result.standard_output + result.standard_error).find(c.in_output), std::string::npos)
        << result.standard_output << result.standard_error;
  }
}

// Whether the process `child` holds a file open in `folder`: its output, named or not
// yet named (which /proc shows as "FOLDER/#INODE (deleted)").
bool holds_a_file_in(pid_t child, const std::string& folder) {
  const std::filesystem::path descriptors = "/proc/" + std::to_string(child) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.rfind(folder + "/", 0) == 0 && target != folder + "/in.lst") return true;
  }
  return false;
}

// A signal while the output is being made: the listing comes from a pipe that the test
// feeds, so the program is held with its temporary file open for as long as the test
// wants, and the signal comes then, without a race. Every signal that ends a program
// by default leaves nothing; KILL, which no program can catch, leaves nothing either,
// as the file has no name until it is complete.
class SignalDuringOutputTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringOutputTest, RemovesTheTemporaryFileAndKeepsTheTarget) {
  const int signal = GetParam();
  const testing::TempFolder folder;
  const std::string target = folder.write("out.asm", "earlier source\r\n");
  const std::string pipe = folder.file("in.lst");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto before = folder.contents();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);  // never fed: ends instead of waiting for ever
    ::execl(kConvert.c_str(), kConvert.c_str(), pipe.c_str(), "-o", target.c_str(), nullptr);
    ::_exit(127);
  }
  const int feed = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);  // once the program reads
  ASSERT_GE(feed, 0);
  ASSERT_EQ(::write(feed, kListing.data(), kListing.size()), static_cast<ssize_t>(kListing.size()));
  // The program makes its temporary file beside the target before it reads the listing.
  bool holding = false;
  while (!holding && ::waitpid(child, nullptr, WNOHANG) == 0) {
    holding = holds_a_file_in(child, folder.path().string());
    if (!holding) ::usleep(1000);
  }
  ASSERT_TRUE(holding) << "the program ended before it made its output";
  ASSERT_EQ(::kill(child, signal), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(feed);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), signal);
  EXPECT_EQ(folder.contents(), before) << "no temporary file, and the target kept its bytes";
}

INSTANTIATE_TEST_SUITE_P(Convert, SignalDuringOutputTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
                                           SIGALRM, SIGPIPE, SIGXCPU, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return std::string(::sigabbrev_np(row.param));
                         });

// Standard output is the listing itself: written to, the listing would be read on with
// its own source appended, without end. Refused before a byte is written.
TEST_F(TalvexConvertTest, RefusesAStandardOutputThatIsTheListingItself) {
  const std::string listing = folder_.write("in.lst", kListing);
  for (const bool from_standard_input : {false, true}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(60);
      const int appended = ::open(listing.c_str(), O_WRONLY | O_APPEND);
      const int in = ::open(listing.c_str(), O_RDONLY);
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (appended < 0 || in < 0 || quiet < 0 || ::dup2(appended, 1) < 0 || ::dup2(in, 0) < 0 ||
          ::dup2(quiet, 2) < 0) {
        ::_exit(127);
      }
      const char* name = from_standard_input ? "-" : listing.c_str();
      ::execl(kConvert.c_str(), kConvert.c_str(), name, nullptr);
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_EQ(read_file(listing), kListing) << from_standard_input;
  }
  // The message, with standard output to the listing through a shell.
  const ProgramResult result =
      run_program({"/bin/sh", "-c", "\"$0\" \"$1\" >> \"$1\"", kConvert, listing});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_error,
            "Standard output is the listing itself (" + listing +
                "), which would read its own source without end; write the source "
                "elsewhere, or replace the listing with -o.\n");
  EXPECT_EQ(read_file(listing), kListing);
}

// A reader that goes away (talvex-convert x.lst | head -1) ends the program quietly, as
// a broken pipe ends any: by SIGPIPE, or, where that is ignored, with status 141.
TEST_F(TalvexConvertTest, AReaderThatGoesAwayEndsItQuietlyAsABrokenPipe) {
  std::string big;
  while (big.size() < (std::size_t{1} << 20)) big += kListing;
  const std::string listing = folder_.write("in.lst", big);
  const std::string errors = folder_.file("errors");
  for (const bool pipe_ignored : {false, true}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // the reader is gone before the first write
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int error_file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (error_file < 0 || ::dup2(ends[1], 1) < 0 || ::dup2(error_file, 2) < 0) ::_exit(127);
      std::signal(SIGPIPE, pipe_ignored ? SIG_IGN : SIG_DFL);
      ::execl(kConvert.c_str(), kConvert.c_str(), listing.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(ends[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (pipe_ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 141) << "status " << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "status " << status;
    }
    EXPECT_EQ(read_file(errors), "") << pipe_ignored;
  }
}

// The classic form takes no names: the modern form's options are said to be of no use,
// and the symbol file is not even opened.
TEST_F(TalvexConvertTest, TheClassicFormSaysTheModernFormsOptionsApplyToItOnly) {
  const std::string listing = folder_.write("in.lst", kListing);
  const std::string missing = folder_.file("missing.sym");
  struct Case {
    std::vector<std::string> options;
    std::string standard_error;
  };
  for (const Case& c :
       {Case{{"--symbols", missing},
             "--symbols applies to the modern form only (--dialect modern); the classic form "
             "leaves it alone.\n"},
        Case{{"--bank", "3", "--hardware-names", "none", "--symbols", missing},
             "--symbols, --bank, --hardware-names apply to the modern form only (--dialect "
             "modern); the classic form leaves them alone.\n"},
        Case{{"--dialect", "classic", "--bank", "0"},
             "--bank applies to the modern form only (--dialect modern); the classic form "
             "leaves it alone.\n"},
        Case{{}, ""}}) {
    std::vector<std::string> arguments = {kConvert, listing};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramResult result = run_program(arguments);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, kSource);
    EXPECT_EQ(result.standard_error, c.standard_error);
  }
}

}  // namespace
// Without --code a listing that holds a whole program (a line at $0100) is traced: its
// unreached bytes are data; any other is listed, every instruction line an instruction.
// --code says which, and a bad value is a usage error.
TEST_F(TalvexConvertTest, TracesAWholeProgramByDefaultAndListsAnythingElse) {
  const std::string entry = "     0100 C3 50 01     jp   0150\r\n";
  const std::string body =
      "     0150 18 FE        jr   0150\r\n"
      "     0152 41           ld   b,c\r\n"
      "     0153 42           ld   b,d\r\n"
      "     0154 43           ld   b,e\r\n"
      "     0155 44           ld   b,h\r\n";
  const std::string whole = folder_.write("whole.lst", entry + body);
  const std::string part = folder_.write("part.lst", body);
  struct Case {
    std::vector<std::string> arguments;
    const char* written;
  };
  for (const Case& c : {
           Case{{kConvert, whole, "--dialect", "modern"}, " db   \"ABCD\"\r\n"},
           Case{{kConvert, whole, "--dialect", "modern", "--code", "listed"}, " ld   b,c\r\n"},
           Case{{kConvert, part, "--dialect", "modern"}, " ld   b,c\r\n"},
           Case{{kConvert, part, "--dialect", "modern", "--code", "traced"}, " db   \"ABCD\"\r\n"},
       }) {
    const ProgramResult result = run_program(c.arguments);
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_NE(result.standard_output.find(c.written), std::string::npos)
        << c.arguments.back() << "\n" << result.standard_output;
  }
  // Traced from no entry point, the part is all data, as standard error says.
  const ProgramResult traced = run_program({kConvert, part, "--dialect", "modern", "--code", "traced"});
  EXPECT_NE(traced.standard_error.find("no entry point"), std::string::npos);
  EXPECT_EQ(run_program({kConvert, whole, "--code", "decoded"}).exit_status, 2);
  EXPECT_EQ(run_program({kConvert, whole, "--mbc", "MBC9"}).exit_status, 2);
}

}  // namespace talvex
