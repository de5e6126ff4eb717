// Creating the host attributes an imported model names but the project
// lacks: layers, composites (stacks of fill skins) and fills.
#pragma once

#include <cstdint>

bool CreateLayer(const char* name, int16_t* index);
bool CreateComposite(const char* name, int32_t count, const int16_t* fills,
                     const double* thicknesses, int16_t flags);
int16_t FindOrCreateFill(const char* name);
