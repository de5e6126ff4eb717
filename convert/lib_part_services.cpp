/*
 * Fills a table of function pointers through which the shape code reaches this layer. Functions
 * whose signature already fits go in directly; the others get a small adapter that turns plain
 * texts into scripts, specs or content records and passes the call on. The adapters for IFC
 * parameters and root type values share one root conversion table, taken from the running import
 * when there is one.
 */
#include "convert/lib_part_services.h"

#include "convert/body_script.h"
#include "convert/element_materials.h"
#include "convert/ifc_parameters.h"
#include "convert/lib_name_collection.h"
#include "convert/lib_part_creation.h"
#include "convert/script_text.h"

namespace convert {
namespace {

// The shape writers hand over whole texts: each is a script of one chunk.
void OneChunk(shapes::ScriptText& script, const char* text) {
  // A null or empty text leaves the script without chunks, and its section is then written empty.
  if (text && *text) AppendScriptText(script, text);
}

// The spec holds pointers to the local scripts and value list, which works because
// Do_LibObjectFromCStr is done with its work before they go out of scope.
int32_t LibObjectFromText(ElemRecArray records, int32_t i, int32_t libType, const char* name, const char* script2D,
                          const char* script3D, const char* kindName, int32_t findFlag,
                          const shapes::CXParamList& parameters, const char* valueList) {
  shapes::ScriptText text2D, text3D;
  OneChunk(text2D, script2D);
  OneChunk(text3D, script3D);
  // A null value list becomes an empty string, for which the creation writes no section.
  const CXString values(valueList ? valueList : "");
  LibPartSpec spec;
  spec.libType = libType;
  spec.fileName = name;
  spec.script2D = &text2D;
  spec.script3D = &text3D;
  spec.kindName = kindName;
  spec.find = findFlag != 0;
  spec.parameters = &parameters;
  spec.valueList = &values;
  return Do_LibObjectFromCStr(records, i, spec);
}

// True means the collection answered with a part already there, and the record is left untouched.
// On false the record receives the type, hash and name, which the caller can hand to Record once
// the part exists.
bool GetName(ElemRecArray records, int32_t i, int32_t libType, CXString* name, const char* script2D,
             const char* script3D, const char*, const shapes::CXParamList& parameters, const char* valueList,
             shapes::LibNameRecord* record) {
  // The texts are read where they stand, each as a script of one chunk.
  const CXString values(valueList ? valueList : "");
  // The content only refers to the caller's texts and to values, so it must not outlive this call.
  LibPartContent content;
  content.script2D = ScriptChunks::Whole(script2D);
  content.script3D = ScriptChunks::Whole(script3D);
  content.valueList = &values;
  content.parameters = &parameters;
  CXLibNameCollection::Record out;
  const bool taken = CXLibNameCollection::Instance().GetName(records, i, libType, name, content, &out);
  if (!taken && record) {
    record->libType = out.libType;
    record->hash = out.hash;
    // The name is read after the lookup because the collection gets it by pointer and may have
    // changed it.
    record->name = name ? name->GetText() : "";
  }
  return taken;
}

// Only the type and hash of the record go on to the scan; its name is not used.
void Record(const shapes::LibNameRecord& record, int32_t libIndex) {
  CXLibNameCollection::Record r{record.libType, record.hash, 0};
  (void)CXLibNameCollection::Instance().ScanLibrary(libIndex, &r);
}

// The table of the running import; outside of one, a table of its own.
RootConversionHolder& CurrentRootConversion() {
  // Asked on every call, so that an import that starts later is picked up. The static table is
  // made at the first call outside an import and kept until the program ends.
  if (exchange::ImportContext* context = exchange::GetImportContext()) return ImportRootConversion(*context);
  static RootConversionHolder holder;
  return holder;
}

// When the set-up for the object fails, parameters and value list stay as they were.
void WriteObjectIfcParameters(const ifc::IfcObject_Hnd& object, const char*, shapes::CXParamList* parameters,
                              CXString* valueList) {
  CXRootTypeAttributes set;
  if (set.SetupForInstance(object, CurrentRootConversion())) (void)WriteIfcParameters(set, parameters, valueList);
}

// A function pointer carries no default arguments, so this adapter fixes the last one: every word
// read replaces the one before.
bool ReadWord(const char* text, int32_t* pos, CXString* word) { return ScriptReadWord(text, pos, word, true); }

// A part made for another product is taken only when it carries this
// product's root type.
bool ReadObjectRootTypeParam(const ifc::IfcObject_Hnd& object, ElemRecArray records, int32_t i) {
  // Without a root type for the object the answer is false and the entry's part is not read.
  CXString rootType;
  return GetRootTypeOfInstance(ifc::IfcHandle(object.instance), &rootType) &&
         ReadRootTypeParam(rootType.GetText(), records, i);
}

bool WriteObjectRootTypeValues(const ifc::IfcObject_Hnd& object, const char*, ElemRecArray records, int32_t i) {
  CXRootTypeAttributes set;
  return set.SetupForInstance(ifc::IfcHandle(object.instance), CurrentRootConversion()) &&
         WriteInstanceRootTypeValues(set, object, records, i);
}

}  // namespace

// Sets just the slots named here, so it must run before the shape code calls through them. The
// text from getLibPartScript is a new[] array that the caller frees with delete[].
void RegisterLibPartServices(shapes::LibPartServices& s) {
  s.appendScriptText = AppendScriptText;
  s.writeBodyScript = WriteBodyScript;
  s.getLibPartScript = GetLibPartScript;
  s.scriptSkipBlanks = ScriptSkipBlanks;
  s.scriptSkipComma = ScriptSkipComma;
  s.scriptReadWord = ReadWord;
  s.scriptReadReal = ScriptReadReal;
  s.scriptReadInt = ScriptReadInt;
  s.scriptReadField = ScriptReadField;
  s.libObjectFromCStr = LibObjectFromText;
  s.libNameGetName = GetName;
  s.libNameRecord = Record;
  s.writeIfcParameters = WriteObjectIfcParameters;
  s.createMaterialLayerSetUsage = CreateMaterialLayerSetUsage;
  s.getIfcMaterialForIndex = GetIfcMaterialForIndex;
  s.readRootTypeParam = ReadObjectRootTypeParam;
  s.writeRootTypeValues = WriteObjectRootTypeValues;
}

}  // namespace convert
