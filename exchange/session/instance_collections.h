// The collections of the file a save writes, kept for the save: the kinds
// it asks for again and again (the projects, sites, buildings, roots and
// directions) come from one walk of the file's instance list, and each
// later ask walks only the instances made since, which lead the list. A
// large model holds millions of instances and the save's steps ask for a
// collection at each of them; the walks of the whole list were most of the
// driver's own time, and more of it per element the larger the model.
#pragma once

#include <cstdint>

#include "exchange/session/relations.h"

namespace exchange {

// The collections of the file are kept while the scope lasts; scopes do
// not nest (a save writes one file).
class InstanceCollectionsScope {
 public:
  explicit InstanceCollectionsScope(ifc::IfcFile& file);
  ~InstanceCollectionsScope();
  InstanceCollectionsScope(const InstanceCollectionsScope&) = delete;
  InstanceCollectionsScope& operator=(const InstanceCollectionsScope&) = delete;
};

// The kept collection of the entity in the file, as a walk of the list
// would answer it now; null when none is kept for them. A touch that moved
// an instance within the list since the last walk makes the next ask walk
// the whole list again.
const InstanceList* KeptCollection(ifc::IfcFile& file, int32_t entity);

}  // namespace exchange
