// What a command says while the part of the conversion it needs is not
// built.
#pragma once

namespace exchange {

// "Error:   <what> is not available: ..." in the report.
void ReportNotAvailable(const char* what);

}  // namespace exchange
