/*
 * Builds a library part in one fixed sequence: create it, write the parameters, the 2D, 3D, value
 * list and IFC sections, save it, then look it up so that entry i refers to it. The codes of the
 * writing steps are ORed together, so one failed section does not stop the later ones or the save,
 * while the lookup is reached only when all of them gave 0. The reverse direction reads a part's
 * 3D script with two calls, one to learn the size and one for the text.
 */
#include "convert/lib_part_creation.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "convert/lib_part_kinds.h"

namespace convert {
namespace {

// The measuring read in GetLibPartScript asks for only this many bytes; what counts there is the
// size it returns.
constexpr int32_t kProbeSize = 9;

// Case is ignored, so a parameter named "a" sets the size A as well.
bool IsSize(const char* name, const char* size) { return hostapi::CompareText(name, size, false); }

int32_t Refused(int32_t code, const char* text) {
  ReportStream().Put(text);
  return code;
}

// The parameter entries of the list, "ZZYZX" first, with the sizes A and B
// of the 'PARD' section; the OR of the codes of the steps that failed.
int32_t WriteParameters(ElemRecArray records, int32_t i, const shapes::CXParamList* list) {
  // A part without parameters still gets one entry, "ZZYZX", and sizes of 1.0, so the section is
  // never without its height.
  if (!list || list->empty()) {
    const int32_t e = ElemRec_NewParams(records, i, 1);
    if (e == 0) {
      (void)ElemRec_DefineParam(records, i, 0, "ZZYZX", shapes::kParamLength, "Z dimension", "", 1.0, false, false);
      (void)ElemRec_WriteParamSection(records, i, 1.0, 1.0);
    }
    return e;
  }
  // These defaults stand when the list has no length of that name; when a name occurs twice, the
  // later length wins.
  double a = 1.0, b = 1.0, z = 1.0;
  std::vector<const shapes::CXParam*> rest;
  for (const shapes::CXParam& p : *list) {
    const char* name = p.name.GetText();
    // A, B and ZZYZX never get into rest, whatever their type, so ZZYZX cannot be defined twice.
    double* size = IsSize(name, "A") ? &a : IsSize(name, "B") ? &b : IsSize(name, "ZZYZX") ? &z : nullptr;
    if (!size) {
      rest.push_back(&p);
    } else if (p.type == shapes::kParamLength) {
      *size = std::atof(p.value.GetText());
    }
  }
  // One more for ZZYZX at index 0: a list of A, B, ZZYZX and two others gives n = 3, and parameter
  // k comes from rest[k - 1].
  const int32_t n = int32_t(rest.size()) + 1;
  int32_t codes = ElemRec_NewParams(records, i, n);
  if (codes != 0) return codes;
  codes |= ElemRec_DefineParam(records, i, 0, "ZZYZX", shapes::kParamLength, "Z dimension", "", z, false, false);
  for (int32_t k = 1; k < n && codes == 0; ++k) {
    const shapes::CXParam& p = *rest[size_t(k - 1)];
    // Types 1 to 13 pass unchanged, 14 and 15 both become 15, and the rest become 0.
    const int32_t type = p.type >= 1 && p.type <= 13 ? p.type : (p.type == 14 || p.type == 15 ? 15 : 0);
    const double value = p.type == shapes::kParamText ? 0.0 : std::atof(p.value.GetText());
    codes |= ElemRec_DefineParam(records, i, k, p.name.GetText(), type, p.description.GetText(), p.value.GetText(),
                                 value, p.flag1 != 0, p.flag2 != 0);
  }
  return codes | ElemRec_WriteParamSection(records, i, a, b);
}

// A section that could not be begun returns at once, so the end call is made only for one that was
// opened.
int32_t WriteSection(PlErr (*begin)(ElemRecArray, int32_t), ElemRecArray records, int32_t i,
                     const shapes::ScriptText* chunks, const char* text) {
  const PlErr opened = begin(records, i);
  if (opened != PlErr_None) return opened;
  int32_t codes = 0;
  if (chunks)
    for (int32_t k = 0; k < chunks->Count(); ++k) codes |= WriteSectionText(chunks->Get(k)->GetText());
  if (text) codes |= WriteSectionText(text);
  return codes | HostApi_LibPartEndSection();
}

}  // namespace

int32_t Do_LibObjectFromCStr(ElemRecArray records, int32_t i, const LibPartSpec& spec) {
  // Kinds are named by the first line of the section text, which may go on
  // with words of the part's shape.
  const char* ifcs = spec.kindName ? spec.kindName : "";
  // The text "IFCSTAIR\nround" gives the kind "IFCSTAIR", while the whole text still goes into the
  // IFC section below.
  const std::string kind(ifcs, std::strcspn(ifcs, "\r\n"));
  // A kind outside the table gives a null pair, with which the part is still created, and system
  // is then false.
  const char* guid = GetLibPartTypeGuid(kind.c_str());
  const bool system = IsAddOnLibPartGuid(guid);
  const int32_t created = ElemRec_CreateLibPart(records, i, spec.libType, spec.fileName, true, guid);
  if (created == -3) return Refused(-3, "\nERROR: (Do_LibObjectFromCStr) err = APIERR_NOLIB");
  if (created == -2) return Refused(-2, "\nERROR: (Do_LibObjectFromCStr) err = tmplib99");
  if (created != 0) return created;
  ElemRec_FreeMemo(records, i);
  int32_t codes = WriteParameters(records, i, spec.parameters);
  ElemRec_FreeMemo(records, i);
  codes |= WriteSection(ElemRec_BeginSection2D, records, i, spec.script2D, nullptr);
  codes |= WriteSection(ElemRec_BeginSection3D, records, i, spec.script3D, nullptr);
  // This section is left out when there is no text, whereas the 2D and 3D sections are opened even
  // without chunks.
  if (spec.valueList && spec.valueList->GetLength() > 0)
    codes |= WriteSection(ElemRec_BeginSectionVL, records, i, nullptr, spec.valueList->GetText());
  codes |= WriteSection(ElemRec_BeginSectionIfc, records, i, nullptr, ifcs);
  codes |= ElemRec_SaveLibPart(records, i);
  if (codes != 0) return codes;
  int32_t elemType = 0;
  if (spec.libType < 2 || spec.libType > 5 || !ElemTypeOfLibPartType(spec.libType, &elemType))
    return Refused(-4, "\nERROR: (Do_LibObjectFromCStr) Illegal LibTypeID");
  const PlErr found = ElemRec_FindLibPart(records, i, elemType, spec.find);
  if (found != PlErr_None) return found;
  // The lookup gives the entry the type's defaults: the entry takes the
  // new part's own parameters, which its callers set next.
  (void)ElemRec_LoadLibParams(records, i, ElemRec_GetLibIndex(records, i));
  if (system) ElemRec_MarkSystem(records, i);
  return found;
}

char* GetLibPartScript(ElemRecArray records, int32_t i, int32_t elemType) {
  // Every read copies up to n bytes and then a terminating zero.
  char probe[kProbeSize + 1];
  // The size returned here is taken as the length of the whole script, not of the probe.
  const int32_t size = ElemRec_ReadLibPart3DScript(records, i, elemType, probe, kProbeSize);
  if (size <= 0) return nullptr;
  std::unique_ptr<char[]> text(new (std::nothrow) char[size_t(size) + 1]);
  if (!text) return nullptr;
  // A second read of another length drops the buffer and gives null, so the caller never gets a
  // partial script.
  if (ElemRec_ReadLibPart3DScript(records, i, elemType, text.get(), size) != size) return nullptr;
  return text.release();
}

}  // namespace convert
