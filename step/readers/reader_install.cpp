#include "step/readers/reader_rows.h"
#include "step/readers/readers.h"

namespace ifc {

void InitReadInstanceTable() {
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    const size_t i = static_cast<size_t>(e);
    ReadInstanceTable[i] = EntityReaderRows[e];
    BlockReaders[i] = BlockReaderRows[e];
    BlockWriters[i] = BlockWriterRows[e];
  }
  ChainReader = ReadChainBlocks;
}

}  // namespace ifc

// Every program that links the library names this object to its linker, so
// that the tables are filled at load without a call from its own code.
extern "C" {
extern const bool PlEntityReadersInstalled;
const bool PlEntityReadersInstalled = (ifc::InitReadInstanceTable(), true);
}
