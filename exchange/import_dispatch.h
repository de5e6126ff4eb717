// The import dispatch: which step each instance goes to by its leaf entity
// kind, with the tree node that most building elements get first.
#pragma once

#include <cstdint>

#include "exchange/session/session.h"

namespace exchange {

// The table step of a leaf entity index (0 to 623); Nothing outside it
// and for the kinds the dispatch passes over.
ImportStep DispatchStepOf(int32_t entity);
// Whether an element of the kind gets the tree node before its step.
bool TakesNotHandledNodeFirst(int32_t entity);

// Sends the object to its step; complex instances and instances without a
// layout reach none, and an object reaches its step once per import. A
// step that is not built counts the object.
void ImportIfcObject(const ifc::IfcHandle& object, ImportContext& context);

}  // namespace exchange
