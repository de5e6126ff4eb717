/*
 * Takes the host's request to open an IFC file, finds the release from the header and passes the
 * request on to the add-on for that release. DispatchIfcFile drives it: the recognition fills an
 * id pair for the command call and a scan that records what was found. When the file is not
 * recognised, or the host knows no such command, the scan goes to one of the two alerts. Both
 * alerts take their texts from the module's own resources, with built-in English as a fallback,
 * and fill in the path and schema names.
 */
#include "dispatch/file_dispatch.h"

#include <cstring>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"

namespace dispatch {

namespace {

constexpr int16_t kMessageList = 131;
constexpr int16_t kAlertTextList = 133;

std::string OwnText(int16_t list, int16_t item, const char* fallback) {
  char text[512];
  // The host's current resources are set aside only for this one lookup and must be restored
  // before returning, whether or not the text was found.
  const int32_t previous = hostapi::UseOwnResources();
  const bool found = PLAPI_Resource_GetLocStr(text, int32_t(sizeof text), list, item);
  hostapi::RestoreResources(previous);
  return found ? std::string(text) : std::string(fallback);
}

// The message with each "%s" replaced by the next argument, in order.
std::string Filled(const std::string& message, const std::vector<std::string>& args) {
  // Inserted arguments are not searched again, so a path containing "%s" stays as it is. A
  // placeholder without an argument becomes empty, and surplus arguments are ignored.
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '%' && i + 1 < message.size() && message[i + 1] == 's') {
      out += next < args.size() ? args[next++] : std::string();
      ++i;
    } else {
      out += message[i];
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  // The names A and B give 'A', 'B' with the quotes; no names give an empty text.
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + ("'" + n + "'");
  return out;
}

} // namespace

void AlertUnrecognisedFile(const char* path, const HeaderScan& scan) {
  // Item 1 is the general message and stays for a file that could not be opened or read.
  int16_t item = 1;
  std::vector<std::string> args = {path ? path : ""};
  switch (scan.result) {
    case Recognition::TooShort: item = 2; break;
    case Recognition::NoFileSchema: item = 3; break;
    case Recognition::BadFileSchema: item = 4; break;
    case Recognition::UnknownRelease:
      item = 5;
      args.push_back(Joined(scan.schemas));
      break;
    default: break;
  }
  const std::string text = Filled(OwnText(kMessageList, item, "The file %s cannot be opened."), args);
  const std::string title = OwnText(kAlertTextList, 3, "Error!");
  const std::string button = OwnText(kAlertTextList, 7, "Noticed");
  hostapi::ShowAlert(-1, title.c_str(), text.c_str(), nullptr, nullptr, button.c_str(), nullptr);
}

void AlertNoAddOnFor(const char* path, const HeaderScan& scan) {
  std::string schema;
  for (const std::string& s : scan.schemas) {
    // Finds the file's own spelling of the recognised name for the message. Only the file's side
    // is raised to upper case below, so the names in the release table must be in upper case.
    if (!scan.release || s.size() != std::strlen(scan.release->schema)) continue;
    bool same = true;
    for (size_t i = 0; i < s.size(); ++i)
      same = same && std::toupper(static_cast<unsigned char>(s[i])) == scan.release->schema[i];
    if (same) schema = s;
  }
  const std::string text =
      Filled(OwnText(kMessageList, 6, "The file %s is written in %s (schema %s); no add-on that opens this release "
                                      "is installed."),
             {path ? path : "", scan.release ? scan.release->release : "", schema});
  const std::string title = OwnText(kAlertTextList, 3, "Error!");
  const std::string button = OwnText(kAlertTextList, 7, "Noticed");
  hostapi::ShowAlert(-1, title.c_str(), text.c_str(), nullptr, nullptr, button.c_str(), nullptr);
}

PlErr DispatchIfcFile(void* operation) {
  try {
    if (!operation) return -1;
    PlFileTypeOperation op;
    // The copy is only for reading the fields here; the command call further down gets the host's
    // own record.
    std::memcpy(&op, operation, sizeof op);
    if (op.mode != 1) return -1;
    uint32_t idPair[2] = {0, 0};
    HeaderScan scan;
    if (!IdentifyIfcSchema(op.location, idPair, &scan)) {
      FR::PathReceiver path;
      FR::Location::Borrow(op.location).ToPath(path);
      AlertUnrecognisedFile(path.Text(), scan);
      return -1;
    }
    const PlErr answer = HostApi_CallAddOnCommand(idPair, hostapi::kImportCommand, hostapi::kImportCommandVersion,
                                                  operation, 0, 0);
    // The release was recognised, but no add-on of the host takes it: the
    // host's answer alone would not tell the user which release or why.
    if (answer == PlErr_NoSuchCommand) {
      FR::PathReceiver path;
      FR::Location::Borrow(op.location).ToPath(path);
      AlertNoAddOnFor(path.Text(), scan);
    }
    return answer;
  } catch (...) {
    // No exception may leave this function, since its caller is the host; each one becomes the
    // answer -1.
    return -1;
  }
}

} // namespace dispatch
