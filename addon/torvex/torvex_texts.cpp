/*
 * Shows a text from the string lists as an error alert, with the add-on's own resources in use
 * around the alert and the previous ones restored.
 */
#include "addon/torvex/torvex_texts.h"

#include <string>

#include "addon/hostapi/hostapi.h"

namespace torvex {

void AlertErrorItem(int16_t list, int16_t item) {
  char text[512];
  hostapi::GetLocString(text, sizeof text, list, item);
  const std::string message = std::string("Error:   ") + text;
  const int32_t previous = hostapi::UseOwnResources();
  hostapi::ShowAlert(-1, "Error!", message.c_str(), nullptr, nullptr, "Noticed", nullptr);
  hostapi::RestoreResources(previous);
}

} // namespace torvex
