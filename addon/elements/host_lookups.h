// Lookups of host attributes, stories and library parts by index and name,
// with the fallback texts that stand for missing attributes; the
// process-wide current-story cache that element builders and write-backs
// place elements on; the story creation for IFC storeys; and a few small
// operations on host records and handles.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"
#include "addon/elements/elem_record.h"

// Attributes: 1 pen, 2 layer, 3 line type, 4 fill, 5 composite, 6 material.
void GetAttributeName(int32_t type, int16_t index, char* buffer);
int16_t FindAttributeIndex(int32_t type, const char* name, int16_t* flags);
bool GetPenName(int16_t index, char* buffer);
bool GetLineTypeName(int16_t index, char* buffer);
bool GetFillName(int16_t index, char* buffer);
int16_t FindPenIndex(const char* name);
int16_t FindLineTypeIndex(const char* name);
int16_t FindFillIndex(const char* name);
int16_t FindMaterialIndex(const char* name);
void GetMaterialName(int16_t index, char* buffer);
// Not positive: composite -index; positive: fill.
void GetWallMaterialName(int16_t index, char* buffer);
// A composite of that name as a negative index, else a fill as a positive one.
int16_t FindWallMaterialIndex(const char* name, int16_t* flags);
bool GetCompositeInfo(int16_t index, char* name, int16_t* skinCount, double* thickness);
bool GetCompositeSkin(int16_t index, const char* name, int32_t skin, int16_t* fillIndex,
                      char* fillName, double* thickness);
bool GetLayerName(char* buffer, int16_t index);
int32_t GetLayerCount();
bool IsLayerVisible(int16_t index);
bool GetLayerFlags(int16_t index, bool* hidden, bool* locked);
bool SetLayerFlags(int16_t index, bool hidden, bool locked);
bool FindLayerAndShow(const char* name, int16_t* index);

// Stories. Every call asks for the story list afresh, but for the lookups
// of a level, a unique id or the story of a unique id within a
// StoryListScope.
int32_t GetStoryCount(PlHandle* listHolder);
int16_t HandleListEntryId(const PlHandle* holder, int32_t n);
int16_t StoryEntryUniqueId(const PlHandle* holder, int32_t n);
double StoryEntryLevel(const PlHandle* holder, int32_t n);
int32_t HandleListEntryName(const PlHandle* holder, int32_t n, char* buffer, int32_t size);
double GetStoryLevel(int16_t story);
int16_t GetStoryUniqueId(int16_t story);
bool GetStoryOfLevel(int16_t uniqueId, int16_t* story);
bool RenameStory(const char* name, int16_t uniqueId);
PlErr SetCurrentStory(int16_t story, bool refresh);
bool GetCurrentStory(int16_t* story, double* level);
void ClearCurrentStoryCache();

// While one lives, GetStoryLevel, GetStoryUniqueId and GetStoryOfLevel
// answer from one reading of the host's story list, read again after each
// story command the add-on sends; held by a pass that looks up the story of
// every element, during which nothing else changes the host's stories.
class StoryListScope {
 public:
  StoryListScope();
  ~StoryListScope();
  StoryListScope(const StoryListScope&) = delete;
  StoryListScope& operator=(const StoryListScope&) = delete;
};

// What an import passes to the story creation: the levels of the storeys
// made so far, which may raise a level that comes too close to one of them.
class StoreyLevelContext {
 public:
  virtual ~StoreyLevelContext() = default;
  virtual double Snap(double level) = 0;
};
PlErr ElemRec_CreateStory(ElemRecArray array, int32_t i, StoreyLevelContext* context);
double ElemRec_StoreyLevel(ElemRecArray array, int32_t i);
int32_t ElemRec_StoreyName(ElemRecArray array, int32_t i, char* buffer, int32_t size);

// Library parts.
int32_t GetLibPartCount();
bool GetLibPartInfo(int32_t index, int32_t* type, CXString* fileName);
int32_t FindLibPartIndex(int32_t type, const char* fileName);
bool GetLibPartDefaultSize(int32_t index, double* a, double* b);
bool GetLibPartDefaults(int32_t index, double* a, double* b, CXPagedArray<CXString>* names,
                        CXPagedArray<int>* types, CXPagedArray<CXString>* values);
int32_t ElemRec_LibPartIndex(ElemRecArray array, int32_t i);
bool ElemRec_SetLibPart(ElemRecArray array, int32_t i, int32_t index);
int32_t ElemRec_GetLibIndex(ElemRecArray array, int32_t i);
bool ElemRec_SetLibIndex(ElemRecArray array, int32_t i, int32_t index);

void UpperCaseAscii(char* text);
void HandleDispose(PlHandle* holder);
