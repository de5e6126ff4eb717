// Moving element records between the add-on and the host: loading an
// element, its defaults, memo and extra data; writing it back; creating and
// deleting host elements; counts, unique ids and the filter; and the walk
// over the host's selection story by story.
#pragma once

#include <cstdint>

#include "addon/elements/elem_record.h"

bool GetCurrentStoryNumber(int16_t* out);

bool ElemRec_Load(ElemRecArray array, int32_t i);
bool ElemRec_LoadDefaults(ElemRecArray array, int32_t i, int32_t type, bool withMemo);
bool ElemRec_LoadExtra(ElemRecArray array, int32_t i);
bool ElemRec_LoadMemo(ElemRecArray array, int32_t i);
void ElemRec_FreeMemo(ElemRecArray array, int32_t i);

// Windows, doors, objects, lamps and zones only; true when the host took
// the change.
bool ElemRec_Store(ElemRecArray array, int32_t i);
PlErr ElemRec_Create(ElemRecArray array, int32_t i);
PlErr ElemRec_Delete(ElemRecArray array, int32_t i);

bool ElemGetCount(int32_t type, int32_t* count);
int32_t GetElemUniqueId(int32_t n, int32_t type);
bool ElemExistsById(int32_t type, int32_t uniqueId);
bool ElemRec_PassesFilter(int32_t type, int32_t index, int32_t flags);

// Called with record i set to each selected element's type and index; the
// walk stops when it answers false.
using ElemVisitor = bool (*)(ElemRecArray array, int32_t i, void* context);
bool ElemsOfSelection(ElemRecArray array, int32_t i, void* context, ElemVisitor visit);
bool ForSelectedElemsOnAllStories(ElemRecArray array, int32_t i, void* context, ElemVisitor visit);

// The element type of a selection entry kind; 0 for kinds that name none.
int32_t ElemTypeOfSelectionKind(int32_t kind);
