// Elements on the stand-in host with the library-part services installed
// and the name collection empty, and what a test reads of the part an
// element was given: its sections, parameter names and values.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "addon/elements/tests/element_fixture.h"
#include "convert/convert.h"
#include "shapes/shapes.h"

// The number entry i keeps for the parameter; -999 when it has none.
inline double ParamValue(ElemRecArray records, int32_t i, const char* name) {
  for (int32_t k = 0;; ++k) {
    char n[32] = {};
    int32_t kind = 0, type = 0;
    double v[32] = {};
    if (!ElemRec_GetParam(records, i, k, n, &kind, v, &type)) return -999.0;
    if (std::strcmp(n, name) == 0) return v[0];
  }
}

class LibPartTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    convert::RegisterLibPartServices(shapes::TheLibPartServices());
    convert::CXLibNameCollection::Instance().Clear();
  }
  void TearDown() override {
    convert::CXLibNameCollection::Instance().Clear();
    ElementTest::TearDown();
  }
  // Entry i emptied and given the defaults of the type.
  void Fresh(int32_t type = ElemType_Object, int32_t i = 0) {
    ElemRec_FreeMemo(records, i);
    ElemRec_Clear(records, i);
    ASSERT_TRUE(ElemRec_LoadDefaults(records, i, type, false));
  }
  const planora::LibPart* Part(int32_t i = 0) { return model().library.Find(ElemRec_GetLibIndex(records, i)); }
  std::string Section(uint32_t code, int16_t sub = 0, int32_t i = 0) {
    const planora::LibPart* p = Part(i);
    if (!p) return "";
    const auto it = p->sections.find({code, sub});
    return it == p->sections.end() ? "" : std::string(it->second.begin(), it->second.end());
  }
  // The names of the part's parameters in order (the height first).
  std::vector<std::string> ParameterNames(int32_t i = 0) {
    std::vector<std::string> names;
    const planora::LibPart* p = Part(i);
    for (int32_t k = 0; p && k < p->params.Count(); ++k)
      names.emplace_back(p->params.Entry(k).name);
    return names;
  }
  double Value(const char* name, int32_t i = 0) { return ParamValue(records, i, name); }
};
