/*
 * Holds the table that pairs a family name with its emitter function; the main program walks it
 * from top to bottom, so the row order is the order of emission.
 */
#include "families.h"

namespace exprgen {

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"entity_index", EmitEntityIndex},
      {"descriptors", EmitDescriptors},
      {"name_tables", EmitNameTables},
      {"reference_model", EmitReferenceModel},
      {"inverse_rules", EmitInverseRules},
      {"enumerations", EmitEnumerations},
      {"attribute_blocks", EmitAttributeBlocks},
      {"block_lifecycle", EmitBlockLifecycle},
      {"validators", EmitValidators},
      {"readers", EmitReaders},
      {"swap", EmitSwap},
  };
  return families;
}

}  // namespace exprgen
