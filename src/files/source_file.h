#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "converter/listing_conversion.h"
#include "converter/source_form.h"

namespace talvex {

// Saves the source of the listing `listing_text` (a listing's bytes, as loaded) in
// `form` into the file `file_name`, each line followed by CR LF, as the window's Save
// does. The file replaces one of that name only once every byte is on the disk; a
// failure leaves such a file as it was. A named pipe that nothing reads is "File access
// denied" at once, never waited on. `created` is called once the file has been
// created, before the first line is written. The modern form takes its names from
// `naming`. Failures are I/O errors, and the refusal of a listing in UTF-16, made
// before the file is.
void save_source(const std::string& file_name, std::string_view listing_text, SourceForm form,
                 const NamingOptions& naming, const std::function<void()>& created);

}  // namespace talvex
