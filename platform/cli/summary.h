// `planora summary`: what the project holds after the add-ons worked on it:
// its stories, city, north, the identity data the exchange keeps with it,
// its elements per type and its library parts; as text or as one JSON
// object whose keys stay (new ones may be added).
#pragma once

#include <cstdio>

#include "platform/host/host.h"

namespace planora {

int PrintSummary(Host& host, bool json, std::FILE* out);

} // namespace planora
