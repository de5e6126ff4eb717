// LocalPlace: one placement frame (a location with an axis and a reference
// direction) and, through its owned Next link, the chain of frames from an
// object out to the world. The head is the innermost frame and owns the chain.
#pragma once

#include "geometry/p3_vector.h"

class LocalPlace {
 public:
  LocalPlace() = default;
  LocalPlace(const P3Vector& location, const P3Vector& axis, const P3Vector& refDirection)
      : Location(location), Axis(axis), RefDirection(refDirection) {}
  // A deep copy of the whole chain behind the source, frame by frame; when a
  // frame cannot be allocated the copy's chain ends there.
  LocalPlace(const LocalPlace& other);
  LocalPlace& operator=(const LocalPlace&) = delete;
  // Destroys the chain iteratively, so that a long chain never recurses.
  virtual ~LocalPlace();

  // The three vectors, the old chain destroyed, no Next.
  void Set(const P3Vector& location, const P3Vector& axis, const P3Vector& refDirection);
  // The same, then Next takes ownership of next.
  void Set(const P3Vector& location, const P3Vector& axis, const P3Vector& refDirection, LocalPlace* next);

  P3Vector Location = GlobalOrigin;
  P3Vector Axis = GlobalZAxis;
  P3Vector RefDirection = GlobalXAxis;
  LocalPlace* Next = nullptr;

 private:
  void DestroyChain();
};
