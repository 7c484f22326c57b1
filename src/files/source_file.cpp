#include "files/source_file.h"

#include <memory>

#include "converter/listing_lines.h"
#include "converter/listing_conversion.h"
#include "files/io_error.h"
#include "files/replaced_file.h"
#include "files/source_writer.h"

namespace talvex {

void save_source(const std::string& file_name, std::string_view listing_text, SourceForm form,
                 const NamingOptions& naming, const std::function<void()>& created) {
  // A listing refused for its encoding is refused before the file is made.
  refuse_wide_text(line_without_byte_order_mark(0, listing_text));
  try {
    ReplacedFile file(file_name, PipeReader::kRequire);
    created();
    const auto writer = std::make_unique<SourceWriter>(file.fd());
    convert_listing([listing_text](auto&& visit) { for_each_line(listing_text, visit); }, form,
                    *writer, naming);
    writer->flush();
    file.commit();
  } catch (const IoError& error) {
    throw error.named(file_name);
  }
}

}  // namespace talvex
