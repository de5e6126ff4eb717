// Report lines of the element records, written through the host's report
// slot in pieces of at most 255 characters while the add-on is initialised.
#pragma once

#include "addon/foundation/foundation.h"

// Writes the text and ends the line.
void ReportElementLine(const CXString& text);
