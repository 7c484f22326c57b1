#pragma once

// A part of the door (listing_conversion.h includes it): the classic form made a row at a
// time, for a list that converts only the rows it shows. The listing held in memory
// (ListingText), whose branch targets are collected in the scan that cuts its lines
// (TargetCollection, TargetSet), and the classic form of one of its lines with them
// (ConvertedLine, has_label_line). Inline where the rows are counted and drawn: a call a
// line would cost the Open of a long listing.

#include "converter/classic/converted_line.h"
#include "converter/classic/target_collection.h"
#include "converter/classic/target_set.h"
#include "converter/listing_lines.h"
#include "converter/text/listing_text.h"
