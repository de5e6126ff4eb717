#pragma once
// The list of output families. A new family is one emitter file and one row
// in Families().

#include <vector>

#include "emit_support.h"

namespace exprgen {

struct Family {
  const char* name;
  void (*emit)(EmitContext& context);
};

const std::vector<Family>& Families();

void EmitEntityIndex(EmitContext& context);
void EmitDescriptors(EmitContext& context);
void EmitNameTables(EmitContext& context);
void EmitReferenceModel(EmitContext& context);
void EmitInverseRules(EmitContext& context);
void EmitEnumerations(EmitContext& context);
void EmitAttributeBlocks(EmitContext& context);
void EmitBlockLifecycle(EmitContext& context);
void EmitValidators(EmitContext& context);
void EmitReaders(EmitContext& context);
void EmitSwap(EmitContext& context);

}  // namespace exprgen
