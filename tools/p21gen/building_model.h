// A synthetic IFC 2x2 building model of about a given size, after the
// patterns of files that authoring programs export: a project with units and
// representation contexts, a site, a building and storeys, and per storey
// walls with placements, axis and body representations, material layer
// sets, openings filled by windows and doors whose bodies are faceted
// breps, property sets and quantities, and the relations that tie them to
// the storey. With products, each storey also holds beams and columns
// (extrusions), ceilings of one faceted brep shared by all, proxies, a stair
// with its flight and railing, spaces whose bodies are extrusions and a zone
// of them, a ceiling that covers the floor slab, a canopy roof slab, a grid
// with a column on a grid placement, and chairs that map one shared body. Every
// record satisfies the schema, from a fixed seed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tools/p21gen/p21_generator.h"

namespace p21gen {

// Writes storeys until at least targetBytes have been written.
GeneratedFile GenerateBuilding(std::FILE* out, uint64_t targetBytes, uint64_t seed, bool products = false);

}  // namespace p21gen
