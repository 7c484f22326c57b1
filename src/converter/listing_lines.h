#pragma once

// A part of the door (listing_conversion.h includes it): a listing's bytes and its lines,
// for the layers that read a listing without converting it. The bytes a file is read
// into (ByteBuffer), the one cut of them into lines (cut_lines, for_each_line), and what
// every reader skips and stops at (the byte-order mark, the end marker). Outside the
// converter, code includes the headers at the top of src/converter, never a room's.

#include "converter/text/byte_buffer.h"
#include "converter/text/byte_order_mark.h"
#include "converter/text/end_marker.h"
#include "converter/text/line_cut.h"
