// Element user data: the 40-byte identity record that links a host element
// to the IFC instance it came from (and the earlier 28-byte form, read
// only), the chain of tagged data blocks behind it, CXUserData which reads
// and writes them by block id, and CXQBUserData which reads the registered
// data that earlier IFC add-ons kept in the host's element model.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"
#include "addon/elements/api_element.h"

using UserDataRecord = PlUserDataRecord;

struct ElemIdentityRecord {
  int16_t sign;
  int16_t version;
  int32_t uniqueId;
  int32_t instanceNumber;
  char globalId[22];
  uint8_t reserved[2];
  int32_t zero;
};
static_assert(sizeof(ElemIdentityRecord) == 40);
static_assert(offsetof(ElemIdentityRecord, uniqueId) == 4);
static_assert(offsetof(ElemIdentityRecord, instanceNumber) == 8);
static_assert(offsetof(ElemIdentityRecord, globalId) == 12);
static_assert(offsetof(ElemIdentityRecord, zero) == 36);

struct OldElemIdentityRecord {
  int32_t uniqueId;
  int32_t instanceNumber;
  char globalId[20];
};
static_assert(sizeof(OldElemIdentityRecord) == 28);

struct UserDataBlockHeader {
  int16_t sign;
  int16_t version;
  int32_t id;
  int32_t timeStamp;
  int32_t length; // with this header, at least 16

  // Converts the multi-byte fields of an 'MM' header; nothing for others.
  void Swap();
  void Init(int32_t blockId, int16_t blockVersion, int32_t dataLength);
  void SetDataLength(int32_t dataLength) { length = dataLength + 16; }
};
static_assert(sizeof(UserDataBlockHeader) == 16);

constexpr uint32_t kKvDeveloperId = 0x4B762F64;
constexpr uint32_t kAddOnIfc2x2 = 0x751E6F7E;
constexpr uint32_t kAddOnIfc2x = 0xFDF15B36;
constexpr uint32_t kAddOnIfc20 = 0xE7DC5237;
constexpr uint32_t kAddOnIfc151 = 0x9AD951EE;

// Results of the block functions.
enum : int32_t {
  kBlocksOk = 0, kBlocksMalformed = 3, kBlocksRefused = 4, kBlocksNoMemory = 5,
};

PlErr ElemRec_WriteUserData(ElemRecArray array, int32_t i, const char* globalId,
                            int32_t instanceNumber);
// Keeps the tagged blocks that follow the identity record.
bool ElemRec_UpdateUserData(ElemRecArray array, int32_t i, const char* globalId,
                            int32_t instanceNumber);
// globalId receives 23 bytes (or 21 for the earlier form); either output may
// be null. A handle too short for the record it holds is reported and ignored.
bool ElemRec_ReadUserData(ElemRecArray array, int32_t i, char* globalId, int32_t* instanceNumber);
bool ElemUserData_Set(int32_t type, int32_t index, int16_t sign, int16_t version, PlHandle handle);
bool ElemUserData_Get(int32_t type, int32_t index, int16_t* sign, int16_t* version,
                      PlHandle* handle);

class CXUserData : public CXAPIElement {
 public:
  // The second word is not used.
  CXUserData(int32_t type, int32_t unused, int32_t index);
  virtual ~CXUserData();
  CXUserData(const CXUserData&) = delete;
  CXUserData& operator=(const CXUserData&) = delete;

  int32_t Type() const;
  int32_t Index() const;

  // True when the block was stored.
  virtual bool WriteBlock(const CDataStream& stream, int32_t blockId, int16_t blockVersion);
  virtual bool ReadBlock(CDataStream& stream, UserDataBlockHeader& header);
  virtual bool GetRaw(int16_t* sign, int16_t* version, PlHandle* data);
  virtual bool SetRaw(int16_t sign, int16_t version, PlHandle data);
};

class UserDataBlockList {
 public:
  explicit UserDataBlockList(CXUserData* owner) : owner_(owner) {}
  ~UserDataBlockList();
  UserDataBlockList(const UserDataBlockList&) = delete;
  UserDataBlockList& operator=(const UserDataBlockList&) = delete;

  bool Append(const CDataStream& stream, const UserDataBlockHeader& header);
  int32_t WriteToElement();
  int32_t ReadFromElement(CDataStream& stream, int32_t blockId);
  PlHandle Handle() const { return handle_; }
  int32_t Length() const { return length_; }

 private:
  CXUserData* owner_;
  PlHandle handle_ = 0;
  int32_t length_ = 0;
};

int32_t ReadUserDataBlocks(CXUserData* owner, PlHandle* out, int32_t blockId);
int32_t WriteUserDataBlocks(CXUserData* owner, PlHandle blocks, int32_t length);
int32_t CheckUserDataBlocks(PlHandle blocks, int32_t length, bool rejectOtherOrder);
bool UserDataBlocksHaveId(PlHandle blocks, int32_t length, int32_t id);

class CXQBUserData {
 public:
  CXQBUserData(int32_t type, int32_t index, int32_t id)
      : elemType(type), elemIndex(index), uniqueId(id) {}
  virtual ~CXQBUserData();
  CXQBUserData(const CXQBUserData&) = delete;
  CXQBUserData& operator=(const CXQBUserData&) = delete;

  // Add-on id 0 reads the IFC 2x add-on's data.
  virtual bool Read(UserDataRecord* record, uint32_t addOnId);
  // True when the zone was copied with the record's data.
  virtual bool CopyZone(const UserDataRecord* record);
  virtual PlErr Write(const UserDataRecord* record);

  int32_t elemType;
  int32_t elemIndex;
  int32_t uniqueId;

 private:
  // The element object of the host's database (the caller releases it), or 0.
  PlObjectId FindElement(PlObjectId database);
};

int32_t ToolCodeOfElemType(int32_t type);
bool ReadElemGlobalIdOf(int32_t type, int32_t index, uint32_t addOnId, int32_t* uniqueId,
                        CXString* globalId);
bool FindElemGlobalId(int32_t type, int32_t index, uint32_t* addOnId, int32_t* uniqueId,
                      CXString* globalId);
