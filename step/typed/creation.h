// The steps every creator takes to make an instance of its entity in a
// file: the shared layout of the entity's simple instances, a record from
// the file's pool with the next instance number, every block of the chain
// built with unset values while the file's least-recently-used switch is
// saved off, then the creator's values, the back-references of the
// inverses whose forward attributes the values fill, the memory size, the
// append to the file's list and the swap accounting. A creator checks no
// value: what it is given is stored as given.
#pragma once

#include <cstdint>

#include "step/file/file.h"
#include "step/model/model.h"

namespace ifc {

class IfcCreation {
 public:
  // Null instance (and every block null) when the entity's layout is
  // refused; then nothing was changed.
  IfcCreation(IfcInstanceFactory& factory, int32_t entityIndex);
  IfcCreation(const IfcCreation&) = delete;
  IfcCreation& operator=(const IfcCreation&) = delete;
  // Finishes a creation that Finish did not.
  ~IfcCreation();

  bool Made() const { return instance_ != nullptr; }
  // The block of an entity of the chain, for the creator to fill.
  template <class Block>
  Block& BlockOf(int32_t entityIndex) {
    return *static_cast<Block*>(BlockAddress(*instance_, entityIndex));
  }
  // The remaining steps; answers the instance, or null when none was made.
  IfcInstance* Finish();

 private:
  IfcInstanceFactory& factory_;
  IfcInstance* instance_ = nullptr;
  bool finished_ = false;
};

// Registers the back-references that the attributes of the entity's block
// make on the instances they name, for each inverse of the schema that
// counts them, with the instance as referrer.
void LinkBlockInverses(IfcInstance& instance, int32_t entityIndex);

}  // namespace ifc
