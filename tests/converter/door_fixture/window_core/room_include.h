#pragma once

#include "converter/listing_conversion.h"
#include "converter/classic/target_set.h"
