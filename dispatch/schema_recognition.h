// Recognition of the IFC release of a file from the FILE_SCHEMA record of
// its header: the header is read as Part 21 text (comments, strings and line
// breaks anywhere), and only the schema names of that record count, so a
// release named in a description or a file name never decides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"

namespace dispatch {

constexpr uint32_t kIfcDeveloperId = 0x4B762F64; // 'Kv/d'
constexpr int32_t kHeaderBytes = 1999;           // read at most, so the text stays terminated
constexpr int32_t kShortestFile = 100;           // a file of this many bytes or fewer is refused

struct IfcRelease {
  const char* schema;  // the FILE_SCHEMA name, compared without regard to case
  const char* release; // "IFC 2x2"
  uint32_t addonId;    // the second word of the add-on's id pair
};

// IFC 1.5.1, 2.0, 2x and 2x2 (Torvex), in this order.
const std::vector<IfcRelease>& KnownReleases();

enum class Recognition {
  Recognised,
  Unreadable,    // the file could not be opened or read
  TooShort,      // 100 bytes or fewer
  NoFileSchema,  // no FILE_SCHEMA record in the bytes read
  BadFileSchema, // a FILE_SCHEMA record cut short or not a list of names
  UnknownRelease,
};

struct HeaderScan {
  Recognition result = Recognition::Unreadable;
  std::vector<std::string> schemas; // the names of the FILE_SCHEMA record, in order
  const IfcRelease* release = nullptr;
};

// The release of the first schema name that is a known release.
HeaderScan RecognizeHeader(const char* text, size_t size);

// Reads the beginning of the file at the location through the host's file
// library and recognises it; true with the developer id and the release's
// add-on id in the pair.
bool IdentifyIfcSchema(PlObjectId location, uint32_t (&idPair)[2], HeaderScan* scan = nullptr);

} // namespace dispatch
