// File channels of the host's file library: CFR::File wraps one host file
// object made by the channel factory for a location, and the channel
// operations open, read, write, position and close files through it.
#pragma once

#include <cstdint>

#include "addon/hostapi/file_library.h"

namespace CFR {

// The holder part of a channel: the host file object and whether it is
// owned; it holds a use of the file library while it lives.
class Root {
 public:
  Root(PlObjectId file, bool detached);
  ~Root();
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  PlObjectId FileObject() const { return file_; }
  bool Detached() const { return detached_; }

 protected:
  hostapi::FileLibraryUse use_;
  PlObjectId file_;
  bool detached_;
};

// The channel. Slot k of its operations reaches the host file object's
// operation k + 1, except slots 9 and 10, which reach 11 and 10; an
// enumerator out of range answers -7003 without a call. Only the named
// operations are called by the add-ons; the others keep their shapes.
class File : public Root {
 public:
  File(PlObjectId file, bool detached) : Root(file, detached) {}
  virtual ~File();

  virtual PlErr Open(int32_t access);                                 // 0
  virtual int32_t IsOpen();                                           // 1
  virtual PlErr Close();                                              // 2
  virtual PlErr Read(void* buffer, int32_t count, int32_t* countRead); // 3
  virtual PlErr Operation4(int32_t a, int32_t b);
  virtual PlErr Write(const void* buffer, int32_t count, int32_t* written); // 5
  virtual PlErr Operation6();
  virtual PlErr SetPosition(int64_t position, int32_t second);        // 7
  virtual PlErr GetPosition(int64_t* position, int32_t* second);      // 8
  virtual PlErr Operation9(int32_t mode, int32_t a, int32_t b);
  virtual PlErr Operation10(int32_t mode, int32_t value);
  virtual PlErr Operation11(int32_t a, int32_t b);
  virtual PlErr GetDataLength(int64_t* length, int32_t* second);      // 12
  virtual PlErr Operation13(int32_t value);
  virtual PlErr Operation14(int32_t value);
  virtual PlErr Operation15(int32_t value);
  virtual PlErr Operation16(int32_t value);
  virtual PlErr Operation17(int32_t a, int32_t b);
  virtual PlErr Operation18(int32_t a, int32_t b);
  virtual PlErr Operation19();
  virtual PlErr Operation20();
  virtual PlErr Operation21();
  virtual PlErr Operation22();
  virtual PlErr Operation23(const int32_t* value);

  int32_t Status() const;
};

} // namespace CFR

namespace hostapi {

// What the open and delete operations take: only the location finds the
// file; the name is the file's last name.
struct NameAndLocation {
  const char* name;
  const FR::Location* location;
};

using ChannelHolder = CFR::File*;

// 0 with the channel in the holder; -1 (holder none) when no channel could
// be made, or the open's own answer when the file could not be opened.
int32_t OpenHostFile(const NameAndLocation* record, ChannelHolder* holder, bool write);
// Close's answer; -1 for no holder or channel. The holder becomes none.
int32_t CloseHostFile(ChannelHolder* holder);
int32_t HostFileRead(CFR::File* channel, void* buffer, int32_t* count);
int32_t HostFileWrite(CFR::File* channel, const void* buffer, int32_t n);
int32_t HostFileSeek(CFR::File* channel, int64_t position);
int64_t HostFileLength(CFR::File* channel);
int64_t HostFileTell(CFR::File* channel);
// Destroys a channel in the holder without closing it, then deletes the
// record's entry from the folder of its location; -1 for no record.
int32_t DeleteFileInFolder(const NameAndLocation* record, ChannelHolder* holder);

// A channel for a location object: its memory from the factory, its file
// object made for reading or writing; null when either fails.
CFR::File* NewChannel(PlObjectId locationObject, bool write);
void DestroyChannel(CFR::File* channel);

} // namespace hostapi
