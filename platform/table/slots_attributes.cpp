// Attribute slots (90 to 94): counts, records by index or by name,
// definitions with a composite's skins in a handle, creation and change.
#include <cstring>

#include "platform/project/record_bytes.h"
#include "platform/table/handle_transfer.h"
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

// Runs before a slot has checked its record, so a null one has to give a text too.
std::string TypeIndexArg(const void* record) {
  if (!record) return "null";
  return std::to_string(Field<int32_t>(record, PlAttr_Type)) + ", " +
         std::to_string(Field<int16_t>(record, PlAttr_Index));
}

PlErr AttributeGetNum(PlToken t, int32_t type, int32_t* count) {
  SlotCall c("AttributeGetNum", t, std::to_string(type));
  if (!c.Ok()) return c.Refused();
  if (!count) return c.Done(PlErr_MissingArgument);
  if (!Attributes::ValidType(type)) return c.Done(PlErr_BadParameter);
  *count = c.host->GetProject().attributes.Count(type);
  return c.Done(PlErr_None);
}

PlErr AttributeGet(PlToken t, void* record) {
  SlotCall c("AttributeGet", t, [&] { return TypeIndexArg(record); });
  if (!c.Ok()) return c.Refused();
  if (!record) return c.Done(PlErr_MissingArgument);
  Attributes& attributes = c.host->GetProject().attributes;
  const auto type = Field<int32_t>(record, PlAttr_Type);
  const auto index = Field<int16_t>(record, PlAttr_Index);
  if (!Attributes::ValidType(type)) return c.Done(PlErr_BadParameter);
  // Index 0 asks for a search by the name held in the record: type 2 with index 3 goes to Find,
  // type 2 with index 0 to FindByName over the 32-byte name field.
  const Attribute* a = index != 0 ? attributes.Find(type, index)
                                  : attributes.FindByName(type, TextField(record, PlAttr_Name, 32));
  if (!a) return c.Done(PlErr_NotFound);
  // Overwrites the whole record, the type, index and name it was searched by included.
  std::memcpy(record, a->record.data(), PlAttrSize);
  return c.Done(PlErr_None);
}

PlErr AttributeGetDef(PlToken t, int32_t type, int32_t index, void* definition) {
  SlotCall c("AttributeGetDef", t, [&] { return std::to_string(type) + ", " + std::to_string(index); });
  if (!c.Ok()) return c.Refused();
  if (!definition) return c.Done(PlErr_MissingArgument);
  const Attribute* a = c.host->GetProject().attributes.Find(type, index);
  if (!a) return c.Done(PlErr_NotFound);
  std::memcpy(definition, a->definition.data(), PlAttrDefSize);
  // Type 5 carries its skins outside the definition. Each call makes a new handle for them and
  // passes it to the caller in the definition; the handle field copied from the stored definition
  // is of no use until it is set here.
  if (type == 5) {
    const PlHandle skins = NewHandleWith(c.host->Memory(), a->skins);
    if (!skins) return c.Done(PlErr_OutOfMemory);
    SetField<PlHandle>(definition, PlAttrDef_Skins, skins);
  }
  return c.Done(PlErr_None);
}

// The attribute a caller hands over: its record and, when given, its
// definition with the skins read out of their handle.
bool ReadAttribute(Host& h, const void* record, const void* definition, Attribute& out) {
  std::memcpy(out.record.data(), record, PlAttrSize);
  if (!definition) return true;
  std::memcpy(out.definition.data(), definition, PlAttrDefSize);
  const auto skins = Field<PlHandle>(definition, PlAttrDef_Skins);
  // The id belongs to the caller's memory, so the stored definition keeps 0 there and the bytes go
  // into skins.
  SetField<PlHandle>(out.definition.data(), PlAttrDef_Skins, 0);
  if (Field<int32_t>(record, PlAttr_Type) != 5 || !skins) return true;
  // Skins must fill whole records; an empty handle passes, as 0 divides evenly.
  return ReadHandleBytes(h.Memory(), skins, out.skins) && out.skins.size() % PlSkinSize == 0;
}

PlErr AttributeCreate(PlToken t, void* record, void* definition) {
  SlotCall c("AttributeCreate", t, TypeIndexArg(record));
  if (!c.Ok()) return c.Refused();
  if (!record) return c.Done(PlErr_MissingArgument);
  Attribute a;
  if (!ReadAttribute(*c.host, record, definition, a)) return c.Done(PlErr_BadParameter);
  PlErr error = PlErr_None;
  // Create reports through both error and the returned index. Only a nonzero index is written
  // back, so an answer of 0 leaves the caller's record alone.
  const int16_t index =
      c.host->GetProject().attributes.Create(Field<int32_t>(record, PlAttr_Type), a, error);
  if (index) SetField<int16_t>(record, PlAttr_Index, index);
  return c.Done(error);
}

PlErr AttributeModify(PlToken t, void* record, void* definition) {
  SlotCall c("AttributeModify", t, TypeIndexArg(record));
  if (!c.Ok()) return c.Refused();
  if (!record) return c.Done(PlErr_MissingArgument);
  Attribute a;
  if (!ReadAttribute(*c.host, record, definition, a)) return c.Done(PlErr_BadParameter);
  // The last argument tells Modify whether a definition came with the call; without one
  // a.definition holds nothing from the caller and must not replace the stored one.
  const bool ok = c.host->GetProject().attributes.Modify(
      Field<int32_t>(record, PlAttr_Type), Field<int16_t>(record, PlAttr_Index), a,
      definition != nullptr);
  return c.Done(ok ? PlErr_None : PlErr_NotFound);
}

} // namespace

// The slot constants are template arguments, so each function is tied to its slot when the host is
// built.
void AddAttributeSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_AttributeGetNum>(t, AttributeGetNum);
  PlSlotSet<PlSlot_AttributeGet>(t, AttributeGet);
  PlSlotSet<PlSlot_AttributeGetDef>(t, AttributeGetDef);
  PlSlotSet<PlSlot_AttributeCreate>(t, AttributeCreate);
  PlSlotSet<PlSlot_AttributeModify>(t, AttributeModify);
}

} // namespace planora
