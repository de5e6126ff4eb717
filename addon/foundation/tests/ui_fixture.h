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
  // A dialog layout as the resource compiler writes it: items of
  // {number, kind, text}.
  static std::vector<uint8_t> Layout(bool modal, const std::string& title,
                                     const std::vector<std::pair<int, std::string>>& buttons) {
    std::vector<uint8_t> b;
    const auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    const auto str = [&](const std::string& s) {
      u32(uint32_t(s.size()));
      b.insert(b.end(), s.begin(), s.end());
    };
    u32(1);
    u32(modal ? 1 : 0);
    u32(200);
    u32(100);
    str(title);
    u32(uint32_t(buttons.size()));
    for (const auto& [item, text] : buttons) {
      u32(uint32_t(item));
      str("button");
      for (int i = 0; i < 4; ++i) u32(10);
      str(text);
    }
    return b;
  }

  planora::Harness h;
};
