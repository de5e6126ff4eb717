// The C-ABI entry points of Pnl, the host's dialog library.
#include "platform/host/host.h"

namespace planora {

namespace {

int16_t Alert(int32_t kind, const char* title, const char* text, const char* a, const char* b,
              const char* c, const char* d) {
  Host* h = Host::Current();
  if (!h) return 0;
  const int16_t answer = h->GetAlerts().Show(h->GetAnswers(), kind, title, text, a, b, c, d);
  h->LibraryCall("pnl", "alert", title ? title : "", std::to_string(answer));
  return answer;
}

int16_t DialogOpenModeless(int32_t resourceId, PlDialogHandler handler, void* userData) {
  Host* h = Host::Current();
  if (!h) return 0;
  const int16_t id = h->GetDialogs().OpenModeless(*h, resourceId, handler, userData);
  h->LibraryCall("pnl", "dialogOpenModeless", std::to_string(resourceId), std::to_string(id));
  return id;
}

int16_t DialogRunModal(int32_t resourceId, PlDialogHandler handler, void* userData) {
  Host* h = Host::Current();
  if (!h) return 0;
  const int16_t item = h->GetDialogs().RunModal(*h, resourceId, handler, userData);
  h->LibraryCall("pnl", "dialogRunModal", std::to_string(resourceId), std::to_string(item));
  return item;
}

void DialogClose(int16_t dialog) {
  if (Host* h = Host::Current()) h->GetDialogs().Close(dialog);
}
void DialogSetTitle(int16_t dialog, const char* title) {
  if (Host* h = Host::Current()) h->GetDialogs().SetTitle(dialog, title);
}
void DialogShow(int16_t dialog) {
  if (Host* h = Host::Current()) h->GetDialogs().Show(dialog);
}
void ItemSetValue(int16_t dialog, int16_t item, int32_t value) {
  if (Host* h = Host::Current()) h->GetDialogs().SetValue(dialog, item, value);
}
void ItemSetText(int16_t dialog, int16_t item, const char* text) {
  if (Host* h = Host::Current()) h->GetDialogs().SetText(dialog, item, text);
}

int32_t FileDialog(PlObjectId typeManager, int32_t typeId, const char* title,
                   const char* startFolder, PlPathReceiver* chosen) {
  Host* h = Host::Current();
  if (!h || !chosen || !chosen->receive) return 0;
  FileDialogRecord r;
  r.title = title ? title : "";
  r.startFolder = startFolder ? startFolder : "";
  if (const FileTypeEntry* t = h->GetFerrio().FindFileType(typeManager, typeId)) {
    r.filterDescription = t->description;
    r.filterExtension = t->extension;
  }
  const std::string path = h->GetFileDialogs().Run(h->GetAnswers(), r);
  h->LibraryCall("pnl", "fileDialog", r.title, path.empty() ? "cancel" : path);
  if (path.empty()) return 0;
  chosen->receive(chosen, path.c_str());
  return 1;
}

const PlPnlTable kPnl = {
    sizeof(PlPnlTable), Alert,        DialogOpenModeless, DialogRunModal, DialogClose,
    DialogSetTitle,     DialogShow,   ItemSetValue,       ItemSetText,    FileDialog,
};

} // namespace

const PlPnlTable* PnlEntries() { return &kPnl; }

} // namespace planora
