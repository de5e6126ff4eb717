// Fixtures of the reader tests: a file read from DATA records in memory with
// its reading messages, and access to the fields of an instance's blocks by
// entity and attribute name.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "step/file/tests/file_test_support.h"
#include "step/readers/readers.h"

namespace ifc::test {

// Messages of the validation that follows every read: the reader tests look
// at what reading reports.
inline bool IsValidationCode(int32_t code) {
  return (code >= 20046 && code <= 20055) || (code >= 10032 && code <= 10035);
}

struct Read {
  explicit Read(std::string_view data, std::string_view level = "2;1") {
    ok = file.ReadText(FileOf(data, level));
  }
  // The codes of the reading messages, in order.
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (int32_t c : log.Codes()) {
      if (!IsValidationCode(c)) codes.push_back(c);
    }
    return codes;
  }
  // The texts of the reading messages, without severity and code.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    const std::vector<int32_t> codes = log.Codes();
    for (size_t i = 0; i < codes.size(); ++i) {
      if (!IsValidationCode(codes[i])) texts.push_back(log.Text(i));
    }
    return texts;
  }
  std::vector<int32_t> AllCodes() const { return log.Codes(); }
  // The instance of the number that the file keeps (the last record of a
  // number read twice is renumbered after the read), or null.
  IfcInstance* Numbered(uint32_t number) const {
    for (IfcInstance* i : InstancesInOrder(file)) {
      if (i->number == number) return i;
    }
    return nullptr;
  }

  CapturedLog log;
  MemoryFile file;
  bool ok = false;
};

// The entity index of an upper-case keyword, or -1.
inline int32_t EntityOf(std::string_view keyword) {
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (keyword == EntityDescriptors[e].name) return e;
  }
  return -1;
}

// The explicit attributes of the entity's supertype chain: the parameters of
// its simple records.
inline int32_t ParameterCount(int32_t entity) {
  int32_t n = 0;
  for (const IfcEntityDescriptor* d = &EntityDescriptors[entity]; d; d = d->supertypes ? d->supertypes[0] : nullptr) {
    n += BlockChecks[d->index].fieldCount;
  }
  return n;
}

// "#n=KEYWORD(...);" with every parameter of the entity "$" except those
// given by their 1-based position.
inline std::string Record(uint32_t n, std::string_view keyword, const std::map<int32_t, std::string>& given = {}) {
  std::string text = "#" + std::to_string(n) + "=" + std::string(keyword) + "(";
  const int32_t entity = EntityOf(keyword);
  if (entity < 0) {
    ADD_FAILURE() << "no entity " << keyword;
    return text + ");\n";
  }
  const int32_t count = ParameterCount(entity);
  for (int32_t i = 1; i <= count; ++i) {
    if (i > 1) text += ",";
    const auto it = given.find(i);
    text += it == given.end() ? "$" : it->second;
  }
  return text + ");\n";
}

// The field of an attribute that an entity declares, by name.
inline const IfcBlockField& FieldNamed(int32_t entity, std::string_view name) {
  const IfcBlockChecks& checks = BlockChecks[entity];
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    if (name == checks.fields[i].name) return checks.fields[i];
  }
  ADD_FAILURE() << "no attribute " << name << " in entity " << entity;
  return checks.fields[0];
}

template <class T>
T& FieldOf(IfcInstance& instance, int32_t entity, std::string_view name) {
  char* block = static_cast<char*>(BlockAddress(instance, entity));
  return *reinterpret_cast<T*>(block + FieldNamed(entity, name).offset);
}

// The keys of the instance's back-references from one referrer, newest first.
inline std::vector<int32_t> KeysFrom(const IfcInstance& target, const IfcInstance* referrer) {
  std::vector<int32_t> keys;
  for (const IfcBackReference n : target.BackReferences()) {
    if (n.referrer == referrer) keys.push_back(n.key);
  }
  return keys;
}

}  // namespace ifc::test
