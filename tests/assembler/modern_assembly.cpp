#include "modern_assembly.h"

namespace talvex::testing {

ModernAssembly ModernAssemblyTest::link_modern(const DebuggerListing& listing,
                                               const std::vector<std::string>& options,
                                               std::string_view line_end) {
  ModernAssembly assembly;
  std::vector<std::string> arguments = {"--dialect", "modern"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  assembly.conversion = convert_listing(folder_, listing.text(line_end), arguments);
  EXPECT_TRUE(assembly.conversion.ok) << assembly.conversion.messages;
  if (!assembly.conversion.ok) return assembly;
  assembly.linked = assemble_and_link(rgbds_, folder_.path(), assembly.conversion.source,
                                      assembler_options_);
  EXPECT_TRUE(assembly.linked.ok) << assembly.linked.messages << "\nin the source:\n"
                                  << assembly.conversion.source;
  if (!assembly.linked.ok) return assembly;
  std::vector<std::string> problems;
  assembly.placements = placements_of(assembly.conversion.source, assembly.linked, problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  return assembly;
}

ModernAssembly ModernAssemblyTest::assemble_modern(const DebuggerListing& listing,
                                                   const std::vector<std::string>& options,
                                                   std::string_view line_end) {
  ModernAssembly assembly = link_modern(listing, options, line_end);
  if (!assembly.linked.ok) return assembly;
  EXPECT_EQ(assembly.linked.messages, "") << "the source:\n" << assembly.conversion.source;
  const std::vector<std::string> misplaced = misplaced_lines(
      listing.lines(), assembly.placements, assembly.linked, &assembly.line_placements);
  for (const std::string& message : misplaced) ADD_FAILURE() << message;
  EXPECT_EQ(rom_bytes_used(assembly.linked), listed_bytes(listing.lines()))
      << "the source:\n"
      << assembly.conversion.source;
  return assembly;
}

}  // namespace talvex::testing
