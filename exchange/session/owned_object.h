// What the import and export contexts hold for the layers above them.
#pragma once

namespace exchange {

// An object of a later layer that a context owns for one save or one
// import; the layer that makes it hands over the function that deletes it.
class OwnedObject {
 public:
  using Release = void (*)(void*);
  OwnedObject() = default;
  OwnedObject(const OwnedObject&) = delete;
  OwnedObject& operator=(const OwnedObject&) = delete;
  ~OwnedObject() { Reset(); }

  // Deletes the object held before.
  void Reset(void* object = nullptr, Release release = nullptr);
  void* Get() const { return object_; }
  template <class T>
  T* As() const {
    return static_cast<T*>(object_);
  }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  void* object_ = nullptr;
  Release release_ = nullptr;
};

}  // namespace exchange
