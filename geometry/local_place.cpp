/*
 * Copies, replaces and frees chains of frames, walking Next in loops so that each frame keeps a
 * single owner.
 */
#include "geometry/local_place.h"

#include <new>

LocalPlace::LocalPlace(const LocalPlace& other)
    : Location(other.Location), Axis(other.Axis), RefDirection(other.RefDirection) {
  LocalPlace* tail = this;
  for (const LocalPlace* from = other.Next; from; from = from->Next) {
    LocalPlace* frame = new (std::nothrow) LocalPlace(from->Location, from->Axis, from->RefDirection);
    if (!frame) break;
    tail->Next = frame;
    tail = frame;
  }
}

LocalPlace::~LocalPlace() { DestroyChain(); }

void LocalPlace::DestroyChain() {
  LocalPlace* next = Next;
  Next = nullptr;
  while (next) {
    LocalPlace* after = next->Next;
    // Unlinked before the delete, or this frame's destructor would also free the rest of the
    // chain, which after still points to.
    next->Next = nullptr;
    delete next;
    next = after;
  }
}

void LocalPlace::Set(const P3Vector& location, const P3Vector& axis, const P3Vector& refDirection) {
  // Copied first: the arguments may be this frame's own vectors.
  const P3Vector l = location, a = axis, r = refDirection;
  DestroyChain();
  Location = l;
  Axis = a;
  RefDirection = r;
}

void LocalPlace::Set(const P3Vector& location, const P3Vector& axis, const P3Vector& refDirection,
                     LocalPlace* next) {
  // Frees the old chain before next is stored, so next must not belong to that chain.
  Set(location, axis, refDirection);
  Next = next;
}
