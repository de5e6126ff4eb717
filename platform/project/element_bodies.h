// The bodies the host makes of its elements: a wall's from its geometry,
// a zone's or slab's from its polygon,
// an object's or lamp's from the 3D script of its library part, evaluated
// with the element's sizes and parameters and placed where the element
// stands.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/project/elements.h"
#include "platform/project/model3d.h"
#include "platform/script/script_3d.h"
#include "platform/script/space.h"

namespace planora {

class Project;

// What the evaluation of scripts met that it could not draw: each line
// once, in the order met, also written to stderr when `echo` is set.
struct ScriptNotes {
  std::vector<std::string> lines;
  std::set<std::string> seen;
  bool echo = true;
  void Add(const std::string& line);
};

// Whether the host makes this element's bodies itself.
bool DerivesBodies(const Project& project, const Element& e);
std::vector<Body> DeriveBodies(const Project& project, const Element& e, ScriptNotes& notes,
                              script::ReadScripts& scripts);
// How many bodies DeriveBodies makes of the element, where that shows
// without making them (a wall's or polygon element's); -1 where only making
// them tells (an object's script).
int32_t DerivedBodyCount(const Project& project, const Element& e);

// The variables of an object's script: its part's parameters, overridden
// by the element's own, and A, B and ZZYZX.
script::Variables ObjectVariables(const Project& project, const Element& e);

// The placement of an object or lamp: turned about z by its angle,
// mirrored in x when it is, at its place on its story.
script::Matrix34 ObjectMatrix(const Project& project, const Element& e);

}  // namespace planora
