/*
 * Connects element records to the host's library parts. Lookups go from an element's bytes to a
 * part type and index, then ask the host for the part's name, GUID texts or sections. Creating a
 * part is a sequence on one record: ElemRec_CreateLibPart fills libPart, a BeginSection call opens
 * a section, WriteSectionText supplies its text, ElemRec_WriteParamSection adds the parameters and
 * ElemRec_SaveLibPart ends it. The steps share the record's libPart and section fields, and
 * section reads clear the same header, so a read in between replaces what an earlier step left
 * there.
 */
#include "addon/elements/elem_libparts.h"

#include <cstdio>
#include <cstring>

#include "addon/elements/elem_host.h"
#include "addon/elements/elem_params.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/host_lookups.h"
#include "addon/elements/lib_part_registry.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

// Goes up with each unique name, so two parts made within the same second still get different
// suffixes.
int32_t g_uniqueCounter = 0;

// Makes the add-on's own resource file current for its lifetime.
class OwnResourcesScope {
 public:
  // The file that was current is remembered here and put back by the destructor, whichever way the
  // scope is left.
  OwnResourcesScope() : previous_(UseOwnResources()) {}
  ~OwnResourcesScope() { RestoreResources(previous_); }
  // A copy would restore the previous file a second time.
  OwnResourcesScope(const OwnResourcesScope&) = delete;
  OwnResourcesScope& operator=(const OwnResourcesScope&) = delete;

 private:
  int32_t previous_;
};

void ClearRecord(PlLibPartRecord& r) { std::memset(&r, 0, sizeof r); }

// Asks by index alone; the type stays 0. The three texts are ended at their last byte so that
// later string calls stop inside the fields.
bool ReadPart(int32_t index, PlLibPartRecord& r) {
  ClearRecord(r);
  r.index = index;
  if (HostApi_LibPartGet(&r) != PlErr_None) return false;
  r.fileName[sizeof r.fileName - 1] = 0;
  r.ownGuid[sizeof r.ownGuid - 1] = 0;
  r.parentGuid[sizeof r.parentGuid - 1] = 0;
  return true;
}

// An index of 0 or less from ElemRec_GetLibIndex gives way to the one in the record's own libPart.
int32_t PartIndexOf(ElemRecArray a, int32_t i) {
  const int32_t index = ElemRec_GetLibIndex(a, i);
  return index > 0 ? index : ElemRec_At(a, i)->libPart.index;
}

// The section of the record's part into the buffer (n bytes at most and a
// NUL); -1 for another type or a section that cannot be read.
int32_t ReadSection(ElemRecArray a, int32_t i, int32_t type, uint32_t code, int16_t subId,
                    char* buffer, int32_t n) {
  if (ElemRec_GetType(a, i) != type) return -1;
  PlSectionHeader& header = ElemRec_At(a, i)->section;
  std::memset(&header, 0, sizeof header);
  header.code = code;
  header.subId = subId;
  PlHandle data = 0;
  if (HostApi_LibPartGetSection(PartIndexOf(a, i), &header, &data) != PlErr_None || !data) {
    // A handle that was filled in despite an error is released here too.
    HostMemDispose(data);
    return -1;
  }
  // The result is the full size even when less was copied: a 500-byte section read with n = 100
  // fills 100 bytes, puts the NUL in byte 100 and returns 500. The buffer therefore needs n + 1
  // bytes. A null buffer just asks for the size.
  const int32_t size = HandleSize(data);
  if (buffer && n >= 0) {
    const int32_t copied = n < size ? n : size;
    std::memcpy(buffer, HandleAddress(data), size_t(copied));
    buffer[copied] = 0;
  }
  HostMemDispose(data);
  return size;
}

// Clears the record's header first, so no field of an earlier section reaches the host with the
// new one.
PlErr BeginSection(ElemRecArray a, int32_t i, uint32_t code, int16_t subId) {
  PlSectionHeader& header = ElemRec_At(a, i)->section;
  std::memset(&header, 0, sizeof header);
  header.code = code;
  header.subId = subId;
  return HostApi_LibPartNewSection(&header);
}

// Where parts the add-on creates go: the host's special folder 2, folder
// "IFC_LIB_OBJ" made there when missing, then "tmp". The record's holder
// takes a copy of the location; false when a step of the folder fails.
bool AssignLibPartLocation(PLElemRecord& rec) {
  FR::Location location;
  if (!GetSpecialFolder(location) || !EnsureSubfolder(location, "IFC_LIB_OBJ")) return false;
  if (!location.AppendName("IFC_LIB_OBJ") || !location.AppendName("tmp")) return false;
  // Released only once the new path is complete, so a failed folder step leaves the record's old
  // location in place.
  ElemRec_ReleaseLocation(rec);
  rec.location = Ferrio().locationCopy(location.Id());
  rec.locationNotOwned = 0;
  return rec.location != 0;
}

// Tried from the top, and the first match ends the search, so the order matters for a part that
// passes more than one test.
const struct {
  const char* pair;
  uint32_t kind; // 0: no kind, the tests stop
} kKindTests[] = {
    {"{18369A2B-7FFC-4AD2-8070-FE3DFB27E6B4}-{6225C1FB-5F1C-43BB-9200-99685AF712A5}", 0},
    {"{BFE5CCAD-BE4C-4B6D-9B9D-8162611C691A}-{4C55F577-C779-4EA6-8C8F-03FAD20BB7B8}", PlFourCC("LBW2")},
    {"{37669729-B714-4F9B-B074-6C4DE055DAE0}-{D96B9249-0B97-4893-B197-C8A380BA18B4}", PlFourCC("LBBE")},
    {"{ADE7F174-1585-45D7-ABEE-E84158A7C238}-{EA05D237-CB08-4147-8BC0-ABD80DB8C922}", PlFourCC("LBCO")},
    {"{877CFE0D-8496-4C47-9671-D919BB1E3712}-{CC125702-9014-4D21-9C6A-64B56676EB84}", PlFourCC("LBCE")},
    {"{04A9E324-9963-4010-9737-CE77BC3A3ECF}-{3757B47F-0C4A-44BE-A376-8D18CB3FEEFD}", PlFourCC("LBRO")},
    {"{11E85B84-8DD1-491B-A2FE-337454A91545}-{7B7DE784-8EB1-4BA7-8B4C-2695C7ED43A0}", PlFourCC("LBDO")},
    {"{4ABD0A6E-634B-4931-B3AA-9BEE01F35CDF}-{70E943F2-2454-4057-AF07-A3AF992B9A15}", PlFourCC("LBWI")},
    {"{A714DB74-67E4-4889-9796-26A6BDFC069B}-{8B33CACF-3367-407F-9692-CE551389E7E5}", 0},
    {"{0E0831DD-3766-4A60-BBE7-19A9537F76E3}-{FE13E13D-C7F2-4127-B0E6-9D7AEC4101F1}", 0},
    {"{57B7C584-5C0D-11D6-A0D8-036F034B6792}-{9DE520E8-7BD5-40F6-96F9-4F596E331A00}", PlFourCC("SYST")},
};

} // namespace

// Gives 0 for an element type that has no library part type.
int32_t FindLibPartOfElemType(int32_t elemType, const char* fileName) {
  int32_t libType = 0;
  if (!LibPartTypeOfElemType(elemType, &libType)) return 0;
  return FindLibPartIndex(libType, fileName);
}

// Sets type and index from the element's bytes without asking the host; the other fields are zero.
// Zones keep their part index at an offset of their own. The index is passed on unchecked, so it
// can be 0 when the element has no part.
bool ElemRec_ReadLibPartRecord(PlLibPartRecord* libRecord, const uint8_t* element) {
  if (!libRecord || !element) return false;
  ClearRecord(*libRecord);
  const int32_t type = GetI32(element, PlElem_Type);
  int32_t libType = 0;
  if (!LibPartTypeOfElemType(type, &libType)) return false;
  libRecord->type = libType;
  libRecord->index = GetI32(element, type == ElemType_Zone ? PlElem_ZoneLibPart : PlElem_LibPart);
  return true;
}

// A name longer than n characters is cut, whereas GetLibPartFile refuses one that does not fit.
bool ElemRec_GetLibPartFileName(ElemRecArray array, int32_t i, char* buffer, int32_t n) {
  PlLibPartRecord r;
  if (!buffer || n < 0 || !ElemRec_ReadLibPartRecord(&r, ElemRec_Element(array, i))) return false;
  if (HostApi_LibPartGet(&r) != PlErr_None) return false;
  r.fileName[sizeof r.fileName - 1] = 0;
  CopyText(buffer, r.fileName, size_t(n) + 1);
  return true;
}

// Here n counts the NUL: with n = 32 a name of 31 characters is copied, and one of 32 gives false
// with the buffer untouched. A part the host does not find also gives false, but the fallback text
// goes into the buffer if it fits. With a null buffer the result just tells whether the part was
// found.
bool GetLibPartFile(int32_t libType, int32_t index, const char* fallback, char* buffer, int32_t n) {
  PlLibPartRecord r;
  ClearRecord(r);
  r.type = libType;
  r.index = index;
  const bool found = HostApi_LibPartGet(&r) == PlErr_None;
  if (!buffer) return found;
  if (found) {
    r.fileName[sizeof r.fileName - 1] = 0;
    if (int32_t(std::strlen(r.fileName)) >= n) return false;
    CopyText(buffer, r.fileName, size_t(n));
    return true;
  }
  const char* text = fallback ? fallback : "MissingLibraryPart";
  if (int32_t(std::strlen(text)) < n) CopyText(buffer, text, size_t(n));
  return false;
}

// Works on the record's own libPart, so its earlier contents are lost. Afterwards fileName holds
// the part's name, or the fallback text when the host does not find the part.
bool ElemRec_HasLibPartFile(ElemRecArray array, int32_t i) {
  PlLibPartRecord& r = ElemRec_At(array, i)->libPart;
  if (!ElemRec_ReadLibPartRecord(&r, ElemRec_Element(array, i))) return false;
  return GetLibPartFile(r.type, r.index, nullptr, r.fileName, 32);
}

bool GetLibPartTexts(int32_t index, char* ownGuid, char* parentGuid) {
  PlLibPartRecord r;
  if (!ReadPart(index, r)) return false;
  if (ownGuid) CopyText(ownGuid, r.ownGuid, sizeof r.ownGuid);
  if (parentGuid) CopyText(parentGuid, r.parentGuid, sizeof r.parentGuid);
  return true;
}

bool ElemRec_GetLibPartTexts(ElemRecArray array, int32_t i, char* ownGuid, char* parentGuid) {
  PlLibPartRecord r;
  if (!ElemRec_ReadLibPartRecord(&r, ElemRec_Element(array, i))) return false;
  return GetLibPartTexts(r.index, ownGuid, parentGuid);
}

// The handle gets a byte copy of the part record and passes to the caller; the holder is written
// on success only.
bool NewLibPartRecord(int32_t index, PlHandle* holder) {
  if (!holder) return false;
  PlLibPartRecord r;
  if (!ReadPart(index, r)) return false;
  const PlHandle h = HandleNew(sizeof r);
  if (!h) return false;
  std::memcpy(HandleAddress(h), &r, sizeof r);
  *holder = h;
  return true;
}

// Takes a holder as NewLibPartRecord fills it and refuses a handle too small for a whole record
// before reading the index. The section handle goes to the caller, who has to dispose of it.
bool GetLibPart3DScriptSize(const PlHandle* libRecordHolder, PlHandle* handle, int32_t* size) {
  if (!libRecordHolder || !*libRecordHolder || !handle ||
      HandleSize(*libRecordHolder) < int32_t(sizeof(PlLibPartRecord)))
    return false;
  const auto* r = static_cast<const PlLibPartRecord*>(HandleAddress(*libRecordHolder));
  PlSectionHeader header{};
  header.code = PlFourCC("3DSC");
  if (HostApi_LibPartGetSection(r->index, &header, handle) != PlErr_None) return false;
  if (size) *size = HandleSize(*handle);
  return true;
}

// The search uses what libPart already holds, so the caller fills in the name first. On success
// the element is rebuilt from the defaults; when the search fails it keeps its bytes.
PlErr ElemRec_FindLibPart(ElemRecArray array, int32_t i, int32_t type, bool withMemo) {
  if (type != ElemRec_GetType(array, i)) return -1;
  PLElemRecord* r = ElemRec_At(array, i);
  r->libPart.fileName[sizeof r->libPart.fileName - 1] = 0;
  const PlErr e = HostApi_LibPartSearch(&r->libPart, 0);
  if (e != PlErr_None) return e;
  std::memset(r->element, 0, sizeof r->element);
  // The old memo goes before the defaults bring a new one, or its handles could no longer be
  // reached.
  if (withMemo && *ElemRec_ParamHolder(array, i)) ElemRec_FreeMemo(array, i);
  ElemRec_LoadDefaults(array, i, type, withMemo);
  int16_t story = 0;
  GetCurrentStory(&story, nullptr);
  // Written after the defaults are loaded, as is the part index below, so that the defaults cannot
  // replace them.
  PutI16(r->element, PlElem_Story, story);
  if (type >= ElemType_Window && type <= ElemType_Lamp) PutI32(r->element, PlElem_LibPart, r->libPart.index);
  if (type == ElemType_Object || type == ElemType_Lamp) std::memset(r->element + 120, 0, 16);
  return PlErr_None;
}

// Tests the pair as given, then the other name the registry has for it. Without such a name the
// first test's error is returned, otherwise the second test decides.
PlErr FindGuidNamedAttribute(const char* libPartText, const char* guidPair) {
  char part[128] = {}, pair[128] = {};
  CopyText(part, libPartText, sizeof part);
  CopyText(pair, guidPair, sizeof pair);
  const PlErr e = CheckLibPartSubtype(part, pair);
  if (e == PlErr_None) return e;
  int32_t index = 0;
  char alternative[80];
  LibPartGuidRegistryHolder& registry = TheLibPartGuidRegistry();
  if (registry.Find(guidPair, &index) && registry.NameOf(index, alternative))
    return CheckLibPartSubtype(part, alternative);
  return e;
}

// The defaults are loaded before the name is looked up, so a false result can still leave a
// changed element.
bool ElemRec_SetObjectKindByGuid(ElemRecArray array, int32_t i, const char* fileName) {
  const int32_t type = ElemRec_GetType(array, i);
  ElemRec_LoadDefaults(array, i, type, false);
  int32_t libType = 0;
  switch (type) {
    case ElemType_Lamp: libType = 5; break;
    case ElemType_Door: libType = 3; break;
    case ElemType_Window: libType = 2; break;
    case ElemType_Object: libType = 4; break;
    default: return false;
  }
  const int32_t index = FindLibPartIndex(libType, fileName);
  if (index < 1) return false;
  uint8_t* e = ElemRec_Element(array, i);
  PutI32(e, PlElem_LibPart, index);
  char own[128];
  if (type == ElemType_Object && GetLibPartTexts(index, own, nullptr))
    for (const auto& test : kKindTests)
      if (FindGuidNamedAttribute(own, test.pair) == PlErr_None) {
        // An entry without a kind leaves the value that came with the defaults.
        if (test.kind) PutI32(e, PlElem_Kind, int32_t(test.kind));
        break;
      }
  ElemRec_At(array, i)->object.libPartChosen = 1;
  ElemRec_LoadLibParams(array, i, index);
  return true;
}

int32_t ElemRec_ReadLibPartIfcSection(ElemRecArray array, int32_t i, int32_t type, char* buffer,
                                      int32_t n) {
  // Sub-id -1 is also what ElemRec_BeginSectionIfc writes with; the script sections use 0.
  return ReadSection(array, i, type, PlFourCC("IFCS"), -1, buffer, n);
}

int32_t ElemRec_ReadLibPart3DScript(ElemRecArray array, int32_t i, int32_t type, char* buffer,
                                    int32_t n) {
  return ReadSection(array, i, type, PlFourCC("3DSC"), 0, buffer, n);
}

// Takes any element type and has no length limit, unlike ElemRec_ReadLibPart3DScript. The text is
// emptied only after the section was read, so an error leaves it as it was.
bool ElemRec_ReadLibPart3DScriptString(ElemRecArray array, int32_t i, CXString* text) {
  if (!text || PartIndexOf(array, i) <= 0) return false;
  PlSectionHeader& header = ElemRec_At(array, i)->section;
  std::memset(&header, 0, sizeof header);
  header.code = PlFourCC("3DSC");
  PlHandle data = 0;
  if (HostApi_LibPartGetSection(PartIndexOf(array, i), &header, &data) != PlErr_None) return false;
  text->Empty();
  text->AppendN(static_cast<const char*>(HandleAddress(data)), HandleSize(data));
  HostMemDispose(data);
  return true;
}

int32_t ElemRec_CreateLibPart(ElemRecArray array, int32_t i, int32_t libType,
                              const char* fileName, bool unique, const char* parentGuid) {
  if (!fileName || std::strpbrk(fileName, "/\\")) return PlErr_BadParameter;
  int32_t elemType = 0;
  ElemTypeOfLibPartType(libType, &elemType);
  // A part type that does not suit the element only puts out a warning; the part is still made.
  if (elemType != ElemRec_GetType(array, i)) {
    IFCXString warning;
    warning.PutWarning(20);
    ReportStream().Put(warning.GetText()).EndLine();
  }
  PLElemRecord* rec = ElemRec_At(array, i);
  PlLibPartRecord& r = rec->libPart;
  ClearRecord(r);
  r.type = libType;
  // The name and its suffix fit the 64-byte field: the name gives way, the
  // suffix that makes it unique stays whole.
  char suffix[24] = "";
  // At second 0x66000000 with the counter at 10 the suffix is "66000000a". Its 9 characters leave
  // 63 - 9 = 54 for the name. Two 8-digit numbers are the longest case and fit the 24 bytes.
  if (unique) std::snprintf(suffix, sizeof suffix, "%x%x", unsigned(SecondsSince1970()), unsigned(++g_uniqueCounter));
  const size_t room = sizeof r.fileName - 1 - std::strlen(suffix);
  CopyText(r.fileName, fileName, room + 1);
  std::strcat(r.fileName, suffix);
  // A placeholder under this name does not stop the creation, only a real part does.
  if (HostApi_LibPartSearch(&r, 0) == PlErr_None && !r.placeholder) return -2;
  // The search may have set this, and the record now has to describe a new part.
  r.placeholder = 0;
  r.creating = 1;
  {
    // The subtype lookup needs the add-on's resource file; the block ends before the host is
    // called again, so the previous file is back by then.
    OwnResourcesScope own;
    int32_t subtype = libType == 2 ? 188 : (libType == 3 ? 187 : 189);
    GetLibPartSubtypeId(&subtype, r.parentGuid);
  }
  r.parentGuid[sizeof r.parentGuid - 1] = 0;
  // A folder that cannot be prepared does not end the creation. The handle is shared here, and the
  // record's own holder stays its owner.
  if (AssignLibPartLocation(*rec)) r.location = rec->location;
  // A text from the caller takes the place of the one found for the subtype.
  if (parentGuid) CopyText(r.parentGuid, parentGuid, sizeof r.parentGuid);
  const PlErr e = HostApi_LibPartCreate(&r);
  return e == PlErr_NameTaken ? -3 : e;
}

PlErr ElemRec_BeginSection2D(ElemRecArray array, int32_t i) {
  return BeginSection(array, i, PlFourCC("2DSC"), 0);
}
PlErr ElemRec_BeginSection3D(ElemRecArray array, int32_t i) {
  return BeginSection(array, i, PlFourCC("3DSC"), 0);
}
PlErr ElemRec_BeginSectionVL(ElemRecArray array, int32_t i) {
  return BeginSection(array, i, PlFourCC("VLSC"), 0);
}
PlErr ElemRec_BeginSectionIfc(ElemRecArray array, int32_t i) {
  return BeginSection(array, i, PlFourCC("IFCS"), -1);
}

// No section is named here, so a BeginSection call has to come first. The length leaves out the
// NUL.
PlErr WriteSectionText(const char* text) {
  if (!text) return PlErr_MissingArgument;
  return HostApi_LibPartWriteSection(int32_t(std::strlen(text)), text);
}

// Builds the section data from the record's parameter list and the two sizes, then adds it under
// its own header; it needs no BeginSection call.
PlErr ElemRec_WriteParamSection(ElemRecArray array, int32_t i, double a, double b) {
  PLElemRecord* r = ElemRec_At(array, i);
  PlHandle section = 0;
  const PlErr e = HostApi_LibPartMakeParamSection(&r->libPart, *ElemRec_ParamHolder(array, i), &a,
                                                  &b, 0, &section);
  if (e != PlErr_None) return e;
  std::memset(&r->section, 0, sizeof r->section);
  r->section.code = PlFourCC("PARD");
  const PlErr added = HostApi_LibPartAddSection(&r->section, section);
  // The host's answer is kept first, so the data is released whether or not the add worked.
  HostMemDispose(section);
  return added;
}

PlErr ElemRec_SaveLibPart(ElemRecArray array, int32_t i) {
  return HostApi_LibPartSave(&ElemRec_At(array, i)->libPart);
}

// The data comes from the record's parameters but is written to part libIndex, which need not be
// the record's own part.
bool ElemRec_ReplaceParamSection(ElemRecArray array, int32_t i, int32_t libIndex, double a,
                                 double b) {
  PLElemRecord* r = ElemRec_At(array, i);
  const PlHandle params = *ElemRec_ParamHolder(array, i);
  if (libIndex <= 0 || !params) return false;
  PlHandle data = 0;
  if (HostApi_LibPartMakeParamSection(&r->libPart, params, &a, &b, 0, &data) != PlErr_None) return false;
  std::memset(&r->section, 0, sizeof r->section);
  r->section.code = PlFourCC("PARD");
  const PlErr check = HostApi_LibPartSectionCheck(libIndex, &r->section);
  PlHandle old = 0;
  HostApi_LibPartGetSection(libIndex, &r->section, &old);
  // The old data is dropped unread; the header used to fetch it goes on into the fix-up and the
  // update.
  HostMemDispose(old);
  if (check == PlErr_None) HostApi_LibPartSectionFixup(&r->libPart, data, &r->section);
  // Tried even when the check failed and the fix-up was skipped; this call alone decides the
  // result.
  const PlErr replaced = HostApi_LibPartUpdateSection(libIndex, &r->section, data);
  HostMemDispose(data);
  return replaced == PlErr_None;
}
