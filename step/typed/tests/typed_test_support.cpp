/*
 * Allocates a TestBlockIO with each StandInBlockIO and deletes it in the destructor.
 */
#include "step/typed/tests/typed_test_support.h"

namespace ifc::test {

StandInBlockIO::StandInBlockIO() : io_(new TestBlockIO) {}
StandInBlockIO::~StandInBlockIO() { delete io_; }

}  // namespace ifc::test
