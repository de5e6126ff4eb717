// What a save into the file read again gives up of the instances it
// replaces. An exporter that drops a product's shape or placement flags it
// deleted and notes it here; once every element is written, the instances
// below the noted ones that no live instance names any longer go with
// them: representations, items, profiles, curves, placements and points.
#pragma once

#include <functional>

#include "step/typed/typed.h"

namespace exchange {

// Calls f with each instance a block field of the instance names: a
// reference, the entity of a select, or a member of an aggregate of either
// (null members included).
void ForEachNamed(ifc::IfcInstance& instance, const std::function<void(ifc::IfcInstance*)>& f);

// The instance, flagged deleted, takes what only it names with it when the
// save releases what it gave up.
void NoteGivenUp(ifc::IfcInstance* instance);
// Every instance below the noted ones that no live instance names is
// flagged deleted, level by level down; roots, owner histories and what
// they name stay whatever names them. The noted ones are forgotten.
void ReleaseGivenUp(ifc::IfcFile& file);
// The noted ones forgotten without a release (a save that ends early, or
// whose file goes).
void ForgetGivenUp();

}  // namespace exchange
