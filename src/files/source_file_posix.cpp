#include "files/source_file.h"

#include <memory>

#include "converter/line_cut.h"
#include "converter/listing_conversion.h"
#include "files/replaced_file.h"
#include "files/source_writer.h"

namespace talvex {

void save_source(const std::string& file_name, std::string_view listing_text, SourceForm form,
                 const std::function<void()>& created) {
  ReplacedFile file(file_name, PipeReader::kRequire);
  created();
  const auto writer = std::make_unique<SourceWriter>(file.fd());
  convert_listing([listing_text](auto&& visit) { for_each_line(listing_text, visit); }, form,
                  *writer);
  writer->flush();
  file.commit();
}

}  // namespace talvex
