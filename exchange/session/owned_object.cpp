/*
 * Deletes the object held before through its own release function, when it has one.
 */
#include "exchange/session/owned_object.h"

namespace exchange {

void OwnedObject::Reset(void* object, Release release) {
  if (object_ && release_) release_(object_);
  object_ = object;
  release_ = release;
}

}  // namespace exchange
