/*
 * Answers the covering command by only reporting that it is unavailable.
 */
#include "convert/coverings.h"

#include "exchange/session/session.h"

namespace convert {

void AssociateCoveringMenu() { exchange::ReportNotAvailable("Associating coverings"); }

}  // namespace convert
