// A Part 21 file with one record of every entity type of the schema that can
// be instantiated, built from the entity model's tables: a value of every
// attribute kind (every member of the value selects among them), optional
// attributes set in some records and unset in others, "*" where a subtype
// derives an attribute, and references to records of entity types that
// satisfy the declared types, so that the file reads and validates cleanly.
#pragma once

#include <cstdint>
#include <string>

namespace p21gen {

struct EveryEntityFile {
  std::string text;
  int32_t records = 0;
};

EveryEntityFile EveryEntity();

}  // namespace p21gen
