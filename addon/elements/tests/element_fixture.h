// A stand-in host whose project the element records work on: this program
// plays the Torvex module with the host's table installed and the add-on
// initialised. Every test ends with no host fault and no host block left.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "addon/elements/elements.h"
#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"

class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.host().SetActiveModule(h.linkInProcess("torvex"));
    std::vector<std::string> warnings(40, "");
    warnings[19] = "Creating Libray Object for a non conform element (e.g. wall, column...)!";
    h.resources("torvex").PutStrings(PlFourCC("STRS"), 132, warnings);
    h.resources("torvex").PutStrings(PlFourCC("STRS"), 133, {"Error:   ", "Warning: "});
    hostapi::AttachModule();
    hostapi::InstallHostTable(&h.host().Table());
    hostapi::SetAddOnInited(true);
    ClearCurrentStoryCache();
    records = ElemRec_NewArray(2);
    ASSERT_NE(records, 0u);
  }
  void TearDown() override {
    for (int32_t i = 0; i < 2; ++i)
      if (records) ElemRec_FreeMemo(records, i);
    ElemRec_FreeArray(&records);
    ClearCurrentStoryCache();
    TheLibPartGuidRegistry().Reset();
    hostapi::SetAddOnInited(false);
    hostapi::ResetHostTable();
    hostapi::DetachModule();
    for (const planora::Fault& f : h.faults().All()) ADD_FAILURE() << f.kind << ": " << f.detail;
    EXPECT_EQ(h.memory().LiveBlocks(), 0u) << "host blocks left";
  }

  planora::Project& model() { return h.project().model(); }
  planora::Element& element(int32_t type, int32_t index) { return h.project().element(type, index); }
  // A host element of the type, with the new project's defaults and fields set.
  static planora::ElementBytes Defaults(int32_t type) { return planora::DefaultElement(type); }
  // Adds an element to the project and answers its index.
  int32_t Add(const planora::ElementBytes& bytes, planora::StoredMemo memo = {}) {
    return h.project().addElement(bytes, std::move(memo)).last();
  }
  // Record 0 named after a project element, loaded from the host.
  void Load(int32_t type, int32_t index, int32_t i = 0) {
    ElemRec_Clear(records, i);
    ElemRec_SetType(records, i, type);
    ElemRec_SetIndex(records, i, index);
    ASSERT_TRUE(ElemRec_Load(records, i));
  }
  uint8_t* conv(int32_t i = 0) { return ElemRec_At(records, i)->conv; }
  uint8_t* host(int32_t i = 0) { return ElemRec_Element(records, i); }

  // The host's data folder, one per test program: library parts made here go below it.
  static std::string DataDir() {
    return ::testing::TempDir() + "elements_data_" + std::to_string(::getpid());
  }

  planora::Harness h{{.clock = planora::FileTimeFromIso("2003-10-17T12:00:00"),
                      .guidSeed = 7,
                      .dataDir = DataDir()}};
  ElemRecArray records = 0;
};

using planora::PutField;
using planora::RecordView;
