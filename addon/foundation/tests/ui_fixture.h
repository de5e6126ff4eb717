// A stand-in host for the dialogs and alerts: this program plays Torvex
// with its built resource file (string list 133, dialog 32530).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "addon/foundation/foundation.h"
#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.host().SetActiveModule(h.linkInProcess("torvex", PL_BIN_DIR "/torvex.rsc"));
    hostapi::AttachModule();
    hostapi::InstallHostTable(&h.host().Table());
    hostapi::SetAddOnInited(true);
  }
  void TearDown() override {
    hostapi::SetAddOnInited(false);
    hostapi::ResetHostTable();
    hostapi::DetachModule();
    EXPECT_TRUE(h.faults().Empty()) << h.faults().All().front().kind << ": "
                                    << h.faults().All().front().detail;
  }
  void Answer(const std::string& line) {
    std::string error;
    ASSERT_TRUE(h.answers().Add(line, error)) << error;
  }
  // A dialog layout of buttons {number, text}.
  static std::vector<uint8_t> Layout(bool modal, const std::string& title,
                                     const std::vector<std::pair<int, std::string>>& buttons) {
    planora::DialogLayout layout;
    layout.modal = modal;
    layout.title = title;
    for (const auto& [item, text] : buttons) layout.items.push_back({item, "button", 10, 10, 10, 10, text});
    return planora::EncodeDialogLayout(layout);
  }

  planora::Harness h;
};
