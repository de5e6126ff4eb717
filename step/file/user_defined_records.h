// The records held by the block of user-defined instances (entity 623):
// one record for a simple record, a record list for a complex record whose
// partial entities are all user-defined.
#pragma once

#include "step/engine/engine.h"

namespace ifc {

// Gives the entity model's user-defined block the operations on records it
// builds its default record with and releases records through.
void InstallUserDefinedRecords();

// The block's content: the record of form 0, the record list of any other
// form; null when the instance holds the other form or no block.
IfcUDRecord* UserDefinedRecordOf(IfcInstance& instance);
IfcUDRecordList* UserDefinedRecordListOf(IfcInstance& instance);
// Replaces the block's content by a copy of the record (form 0) or of the
// record list (form 1); answers the heap bytes the block then owns.
size_t SetUserDefinedRecord(IfcInstance& instance, const IfcUDRecord& record);
size_t SetUserDefinedRecordList(IfcInstance& instance, const IfcUDRecordList& records);

}  // namespace ifc
