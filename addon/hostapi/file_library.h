// The host's file library as the add-on reaches it: the classes it exports
// by name (FR::Location, FR::FileSystem, path receivers), and the channel
// factory that the add-on loads from the library module "Ferrio" through its
// entry GetFactory, with the use count and the scoped holders of the
// factory's objects. The library module is asked for by its bare name; the
// host resolves that name in its own folder only.
#pragma once

#include <cstdint>

#include "addon/hostapi/host_table.h"

namespace FR {

// A receiver of a path from the library: texts shorter than 256 characters
// stay inline, longer ones go to a heap text that the receiver owns.
class PathReceiver : public PlPathReceiver {
 public:
  PathReceiver();
  ~PathReceiver();
  PathReceiver(const PathReceiver&) = delete;
  PathReceiver& operator=(const PathReceiver&) = delete;

  // The heap text when there is one, else the inline text.
  const char* Text() const { return heapText ? heapText : inlineText; }
  void SetText(const char* text);
  // Frees the heap text (the text is then the inline one again).
  void FreeHeapText();
  // The size of the heap block, 0 without one.
  int32_t HeapSize() const { return heapSize_; }

 private:
  int32_t heapSize_ = 0;
};

// A location of the file library. An owned location is released with the
// object; a borrowed one (a location the host handed in a record) is not.
class Location {
 public:
  Location() = default;
  explicit Location(const char* path);
  static Location Borrow(PlObjectId id);
  Location(const Location& other);
  Location& operator=(const Location& other);
  Location(Location&& other) noexcept;
  Location& operator=(Location&& other) noexcept;
  ~Location();

  PlObjectId Id() const { return id_; }
  // 0 for a valid location.
  int32_t Status() const;
  bool Designates() const;
  // A regular file lies there: no folder, device or pipe.
  bool IsRegularFile() const;
  // The last name into the buffer; false (buffer empty) when it does not fit.
  bool GetLastName(char* buffer, int32_t size) const;
  bool SetLastName(const char* name);
  bool AppendName(const char* name);
  bool ToPath(PathReceiver& out) const;

 private:
  void Release();
  PlObjectId id_ = 0;
  bool owned_ = false;
};

class FileSystem {
 public:
  // Special location 2 is the folder of the add-on's options file and its
  // library-part folder.
  static bool GetSpecialLocation(int32_t which, Location& out);
};

} // namespace FR

namespace hostapi {

// The loader: the first use loads the library module and its factory;
// releasing the last use leaves both loaded. While a use is held after a
// failed load the load is not tried again.
void FileSystemFactoryAcquire();
void FileSystemFactoryRelease();
PlErr LoadFileSystemFactory();
// The factory, null when it is not loaded.
const PlFerrioFactory* FileSystemFactory();
int32_t FileSystemUseCount();
// The library module as the host's shim answered it, 0 before a load.
PlObjectId FileSystemLibrary();
// Forgets the loaded factory and the use count, for test programs that play
// a module across several hosts; the next use loads anew.
void ForgetFileSystemFactory();

// Memory for a channel object, from the factory; none without one.
void* NewHostFileObject(int32_t size);
void DeleteHostFileObject(void* block);

// The file library's static object, held from the module's load to its unload.
void AcquireFileLibraryStatic();
void ReleaseFileLibraryStatic();

// Holds one use of the file library while it lives.
class FileLibraryUse {
 public:
  FileLibraryUse() { FileSystemFactoryAcquire(); }
  ~FileLibraryUse() { FileSystemFactoryRelease(); }
  FileLibraryUse(const FileLibraryUse&) = delete;
  FileLibraryUse& operator=(const FileLibraryUse&) = delete;
};

// A factory object (name, location or folder) with the use of the file
// library that made it; when the holder ends the object goes back to the
// factory unless it was detached. Id 0 when it could not be made.
class FactoryObject {
 public:
  ~FactoryObject();
  FactoryObject(const FactoryObject&) = delete;
  FactoryObject& operator=(const FactoryObject&) = delete;

  PlObjectId Id() const { return id_; }
  void Detach() { detached_ = true; }

 protected:
  enum class Kind { Name, Location, Folder };
  explicit FactoryObject(Kind kind) : kind_(kind) {}
  FileLibraryUse use_;
  Kind kind_;
  PlObjectId id_ = 0;
  bool detached_ = false;
};

// A name object: empty, or holding the text.
class FactoryName : public FactoryObject {
 public:
  explicit FactoryName(const char* text = nullptr);
};

// A location object: a copy of an FR::Location, or of another location object.
class FactoryLocation : public FactoryObject {
 public:
  explicit FactoryLocation(const FR::Location& location);
  explicit FactoryLocation(PlObjectId locationObject);
};

// The folder object of a location object.
class FactoryFolder : public FactoryObject {
 public:
  explicit FactoryFolder(PlObjectId locationObject);
};

// The last name of a location object (through a name object of the
// factory); false with the buffer empty when it does not fit or fails.
bool LocationLastName(PlObjectId location, char* buffer, int32_t size);

} // namespace hostapi
