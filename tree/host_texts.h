// The texts of host elements that tree nodes mirror: the name field of each
// element kind, and the zone's number and name. Each is read and written
// whole, cut to the field's width, through a change that selects only that
// field.
#pragma once

#include <cstdint>
#include <string>

namespace tree {

struct HostTextField {
  int32_t offset = -1;  // in the 600-byte host element; -1 for a kind without
  int32_t width = 0;    // characters the field holds before its NUL
};

// The name field of an element type (zones: the number), none for others.
HostTextField ElementNameField(int32_t type);
// The zone's name field.
HostTextField ZoneNameField();

// The text of the field from an element record.
std::string FieldText(const void* element, HostTextField field);
// The field of the host element (type, unique id) gets the text cut to its
// width, when it holds another; false when the element is not there or the
// change fails.
bool RenameElementText(int32_t type, int32_t uniqueId, const char* text);
// The zone's number (or, without the flag, its name) likewise.
bool RenameZoneText(int32_t uniqueId, const char* text, bool number);

}  // namespace tree
