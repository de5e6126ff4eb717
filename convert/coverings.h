// Coverings. Until their converter is built, associating coverings with
// elements says in the report that it is not available.
#pragma once

namespace convert {

void AssociateCoveringMenu();

}  // namespace convert
