// Family entity_index: one row per entity type, in entity-index order, for the
// hand-written enumeration of entity indices and the lists built from it.

#include "families.h"

namespace exprgen {

void EmitEntityIndex(EmitContext& context) {
  FileBuilder out(context, "entity_index", "step/model", "entity_index.inc", false);
  out.Add("// PL_ENTITY(entity index, identifier)\n");
  for (const EntityInfo& entity : context.model.entities) {
    out.Add("PL_ENTITY({{index}}, {{identifier}})\n",
            {{"index", Int(entity.index)}, {"identifier", entity.identifier}});
  }
}

}  // namespace exprgen
