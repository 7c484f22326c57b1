#include "files/system_calls.h"

#include <unistd.h>

namespace talvex {

SystemCalls system_calls{::read, ::pread, ::write, ::fsync};

}  // namespace talvex
