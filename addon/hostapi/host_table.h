// The one header that the host and its add-ons share: the host function table
// with its exact slot order, the callback record an add-on fills, the records
// that cross the boundary, and the C-ABI library tables (KVBase and the rest)
// that the host publishes under the symbol PlanoraHostLibraries.
//
// Host memory handles and host objects cross as 32-bit ids issued by the
// host's handle table, never as pointers, so records keep their byte layout.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// ---------------------------------------------------------------- basic types

using PlErr = int32_t;       // host error code, 0 for success
using PlToken = int32_t;     // the add-on token handed to Initialize
using PlHandle = uint32_t;   // memory handle id, 0 for none
using PlObjectId = uint32_t; // host object id (modules, file objects...), 0 for none

// A four-character code as a 32-bit value, read big-endian: PlFourCC("PARD").
constexpr uint32_t PlFourCC(const char (&c)[5]) {
  return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
         (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3]));
}

// Host error codes that both sides name.
enum : int32_t {
  PlErr_None = 0,
  PlErr_BeforeTable = int32_t(0x81060001u),
  PlErr_ExceptionCaught = int32_t(0x81060002u),
  PlErr_Cancelled = int32_t(0x81060003u),
  PlErr_MissingArgument = int32_t(0x81060068u),
  PlErr_NameTaken = int32_t(0x810600CCu), // a library part of that name exists already
  PlErr_NothingSelected = int32_t(0x810600CEu),
  PlErr_NoModuleData = int32_t(0x81060195u),
  PlErr_EmptySlot = int32_t(0x81060387u),
  PlErr_BadId = int32_t(0x81060010u),        // a stale, foreign or wrong-kind id
  PlErr_OutOfMemory = int32_t(0x81060011u),
  PlErr_BadParameter = int32_t(0x81060012u),
  PlErr_NoResource = int32_t(0x81060013u),
  PlErr_BadToken = int32_t(0x81060014u),
  PlErr_NoSuchCommand = int32_t(0x81060015u), // no add-on of that id pair offers the command
  PlErr_NotFound = int32_t(0x81060016u),      // no element, attribute or part of that kind
};

// ---------------------------------------------------------------- GUIDs and time

struct PlGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
static_assert(sizeof(PlGuid) == 16);

struct PlDateTime {
  int32_t year, month, day, hour, minute, second, millisecond;
};

// ---------------------------------------------------------------- KVBase

// Modes of the memory manager's state call; each answers the previous state.
enum : int32_t { PlMemState_Lock = 1, PlMemState_Unlock = 3, PlMemState_Set = 6 };
enum : int32_t { PlMemState_Locked = 1 };
constexpr int32_t PlMaxHandleSize = 1 << 30;

// Resource types and file selectors of the resource manager.
enum : int32_t { PlResFile_All = -2, PlResFile_Current = -1 };

struct PlKvTable {
  uint32_t size; // sizeof(PlKvTable) of the host that filled it

  // Memory manager. A handle is an id; its block moves on every resize (and
  // on unlock when the host is told to), so addresses are taken after a lock.
  PlHandle (*memNew)(int32_t size, int32_t flags, int32_t flags2); // 0 on failure
  PlErr (*memResize)(PlHandle h, int32_t size);
  int32_t (*memSize)(PlHandle h);  // -1 for a bad id
  PlErr (*memDispose)(PlHandle h); // 0 for id 0
  void* (*memPtr)(PlHandle h);     // null for a bad id
  int32_t (*memState)(PlHandle h, int32_t mode, int32_t value); // previous state, -1 bad id
  PlErr (*memClear)(void* p, int64_t size);
  // Copies at most size - 1 bytes and terminates; answers the length copied.
  int32_t (*strCopy)(char* dst, const char* src, int32_t size);

  // Character service over the host's code page (932: a lead byte in
  // 0x81-0x9F or 0xE0-0xFC starts a two-byte character, never case-folded).
  // Converts count 16-bit units (the terminator included when counted) into
  // at most dstSize bytes; answers the bytes written.
  int32_t (*charFrom16)(const uint16_t* src, int32_t count, char* dst, int32_t dstSize);
  // 0 when equal; caseSensitive 0 ignores letter case.
  int32_t (*charCompare)(const char* a, const char* b, int32_t caseSensitive);
  void (*charUpper)(char* text);
  // First occurrence of pattern in text, or null.
  const char* (*charSearch)(const char* text, const char* pattern, int32_t caseSensitive,
                            int32_t flags);

  // Byte-order service, in place.
  void (*swap2)(void* p);
  void (*swap4)(void* p);
  void (*swapFloat4)(void* p);

  // GUID manager. Texts are "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" without
  // braces, upper case; reading also takes braces and lower case.
  PlErr (*guidNew)(PlGuid* out);
  PlErr (*guidToText)(const PlGuid* g, char* buffer, int32_t size); // needs 37 bytes
  PlErr (*guidFromText)(const char* text, PlGuid* out);
  int32_t (*guidCompare)(const PlGuid* a, const PlGuid* b); // 0 when equal
  const PlGuid* nullGuid;                                   // NULLGuidData

  // Clock: FILETIME (100 ns since 1601, UTC), local time, milliseconds.
  int64_t (*systemFileTime)();
  PlErr (*localTime)(PlDateTime* out);
  uint32_t (*tickCount)();

  // Resource manager. A module's resource file has the module's id.
  PlErr (*resOpenModule)(PlObjectId module); // opens the module's own resource file
  PlErr (*resClose)(int32_t file);
  int32_t (*resCurrent)();                  // -1 when none is current
  int32_t (*resUse)(int32_t file);          // makes file current, answers the previous
  // Item (from 1) of a string list of type 'STRS' or 'STRF'; 1 when found.
  int32_t (*resString)(uint32_t type, int32_t list, int32_t item, int32_t file, char* buffer,
                       int32_t size);
  int32_t (*resStringCount)(uint32_t type, int32_t list, int32_t file); // -1 when absent
  // The stored bytes of a resource (TEXT and DATA begin with their length
  // word); valid while the file stays open.
  PlErr (*resData)(uint32_t type, int32_t id, int32_t file, const void** data, int32_t* size);

  // Debug channel.
  void (*debugWrite)(const char* text);
};

// ---------------------------------------------------------------- Windows shim

struct PlWinTable {
  uint32_t size;
  PlObjectId (*moduleOfAddress)(const void* address); // 0 when not a loaded module
  int32_t (*moduleFileName)(PlObjectId module, char* buffer, int32_t size);
  uint32_t (*registerWindowMessage)(const char* name);
  uint32_t (*fpuGetControlWord)();
  void (*fpuSetControlWord)(uint32_t word);
  // Puts the floating-point unit back to the host's default control word.
  void (*fpuReset)();
  // A library of the host by its bare name ("Ferrio"), loaded by full path
  // from the host's own folder and never through the library search path; 0
  // when there is none or the name is not a bare name.
  PlObjectId (*loadLibrary)(const char* name);
  void* (*getProcAddress)(PlObjectId library, const char* name); // null when absent
};

// ---------------------------------------------------------------- Ferrio

// Ferrio's own answers besides 0.
enum : int32_t {
  PlFerrio_BadLocation = -7001,
  PlFerrio_NotFound = -7002,
  PlFerrio_BadEnumerator = -7003, // an enumerator argument out of range
  PlFerrio_IoError = -7004,
  PlFerrio_DiskFull = -7005,
  PlFerrio_Unsupported = -7006,
  PlFerrio_NotOpen = -7007,
  PlFerrio_Exists = -7008,
};

// The receiver of a path that Ferrio hands out: Ferrio calls receive with
// the text, and the receiver keeps a short text inline, a longer one on the
// heap it owns.
struct PlPathReceiver {
  void (*receive)(PlPathReceiver* self, const char* text);
  char inlineText[256];
  char* heapText;
};

// Entry kinds of a folder.
// An entry that is neither a folder nor a regular file (a device, a pipe)
// is of kind Other.
enum : int32_t { PlFerrioEntry_None = 0, PlFerrioEntry_Folder = 1, PlFerrioEntry_File = 2, PlFerrioEntry_Other = 3 };

// The host's file library. Locations, names, folders, files and file type
// managers are host objects behind ids; the channel factory of the library
// module (GetFactory) makes and releases them, the operations here act on
// them. Positions and lengths are 64-bit; the second word of a position is
// kept for the callers that pass one and is always 0.
struct PlFerrioTable {
  uint32_t size;
  PlObjectId (*locationNew)(const char* path); // an empty path gives an invalid location
  PlObjectId (*locationCopy)(PlObjectId location);
  void (*locationRelease)(PlObjectId location);
  int32_t (*locationStatus)(PlObjectId location); // 0 for a valid location
  PlErr (*locationLastName)(PlObjectId location, PlObjectId name);
  PlErr (*locationSetLastName)(PlObjectId location, PlObjectId name);
  PlErr (*locationAppendName)(PlObjectId location, PlObjectId name);
  PlErr (*locationToPath)(PlObjectId location, PlPathReceiver* receiver);
  int32_t (*locationDesignates)(PlObjectId location); // 1 when something lies there
  PlErr (*specialLocation)(int32_t which, PlObjectId* location); // 2: the host's data folder

  PlObjectId (*nameNew)(const char* text); // null for an empty name
  const char* (*nameText)(PlObjectId name); // valid while the name lives; null for a bad id
  void (*nameRelease)(PlObjectId name);

  // The folder of a location: the location itself when it is a folder,
  // else the folder that holds it.
  PlObjectId (*folderNew)(PlObjectId location);
  void (*folderRelease)(PlObjectId folder);
  PlErr (*folderCreate)(PlObjectId folder, PlObjectId name);
  PlErr (*folderRename)(PlObjectId folder, PlObjectId oldName, PlObjectId newName);
  PlErr (*folderDelete)(PlObjectId folder, PlObjectId name);
  int32_t (*folderContains)(PlObjectId folder, PlObjectId name);
  int32_t (*folderEntryKind)(PlObjectId folder, PlObjectId name, int32_t* status);

  // File objects, numbered as the channel wrapper reaches them: 0 status,
  // 1 open (access 0 read, 1 read and write, 2 write anew, 3 append, 4 read
  // and write, created when missing), 2 is open, 3 close, 4 read, 6 write,
  // 8 set position, 9 get position, 13 data length; the others answer
  // PlFerrio_Unsupported.
  PlObjectId (*fileNew)(PlObjectId location, int32_t writeMode);
  void (*fileRelease)(PlObjectId file);
  int32_t (*fileStatus)(PlObjectId file);
  PlErr (*fileOpen)(PlObjectId file, int32_t access);
  int32_t (*fileIsOpen)(PlObjectId file);
  PlErr (*fileClose)(PlObjectId file);
  PlErr (*fileRead)(PlObjectId file, void* buffer, int32_t count, int32_t* countRead);
  PlErr (*fileWrite)(PlObjectId file, const void* buffer, int32_t count, int32_t* written);
  PlErr (*fileSetPosition)(PlObjectId file, int64_t position, int32_t second);
  PlErr (*fileGetPosition)(PlObjectId file, int64_t* position, int32_t* second);
  PlErr (*fileGetDataLength)(PlObjectId file, int64_t* length, int32_t* second);
  PlErr (*fileOther)(PlObjectId file, int32_t operation, int32_t a, int32_t b, int32_t c);

  // What the channel factory forwards to.
  PlErr (*factoryInit)();
  int32_t (*factoryAvailable)(); // 0: GetFactory answers none
  PlObjectId (*staticObjectNew)();
  void (*staticObjectRelease)(PlObjectId object);
  void* (*objectMemNew)(int32_t size);
  void (*objectMemFree)(void* block);

  // File type managers: named sets of file types that file dialogs filter by.
  PlObjectId (*typeManagerNew)(const char* name);
  void (*typeManagerRelease)(PlObjectId manager);
  // A new type's id (from 1), 0 when refused; group 0 is the root group.
  int32_t (*typeManagerAdd)(PlObjectId manager, const char* description, const char* extension,
                            uint32_t creator, uint32_t type, int32_t group);
  PlErr (*typeManagerRemove)(PlObjectId manager, int32_t typeId);
};

// The channel factory that the library module "Ferrio" hands out from its
// only export, GetFactory; operations in the factory's numbered order, the
// unnamed ones answering PlFerrio_Unsupported.
using PlFerrioReserved = PlErr (*)();
struct PlFerrioFactory {
  uint32_t size;
  PlErr (*init)(); // 0: 0 when ready
  PlFerrioReserved reserved1;
  PlObjectId (*newName)();                     // 2
  PlObjectId (*newNameOf)(const char* text);   // 3
  PlFerrioReserved reserved4;
  void (*releaseName)(PlObjectId name);        // 5
  PlFerrioReserved reserved6to12[7];
  PlObjectId (*newLocation)(PlObjectId location);  // 13: a copy of an FR::Location
  PlFerrioReserved reserved14;
  PlObjectId (*copyLocation)(PlObjectId location); // 15: a copy of a location object
  PlFerrioReserved reserved16;
  void (*releaseLocation)(PlObjectId location);    // 17
  PlObjectId (*newFolder)(PlObjectId location, int32_t zero); // 18
  PlFerrioReserved reserved19to20[2];
  void (*releaseFolder)(PlObjectId folder);        // 21
  PlObjectId (*newFile)(PlObjectId location, int32_t writeMode); // 22
  PlFerrioReserved reserved23to24[2];
  void (*releaseFile)(PlObjectId file);            // 25
  PlObjectId (*newStaticObject)();                 // 26
  void (*releaseStaticObject)(PlObjectId object);  // 27
  void* (*memNew)(int32_t size);                   // 28
  void (*memFree)(void* block);                    // 29
};
using PlGetFactoryFn = const PlFerrioFactory* (*)();
#define PL_FERRIO_FACTORY_ENTRY "GetFactory"

// ---------------------------------------------------------------- Pnl

// A dialog's callback: message 1 opens it, 3 tells that it closes (its
// items still readable), 4 is a click on an item, 5 a double click in a
// list, 6 a change of an item's value or text (of a tree view: its
// selection, or an item expanded or collapsed), 7 an item being tracked
// (a scroll bar's thumb dragged to a new value), 12 a change of the
// dialog's size; the user data is what the add-on passed when it opened
// the dialog. The value a message brings is read with dialogMessageValue.
// The items of a tab page come with the page's dialog number (see
// tabPageDialog).
using PlDialogHandler = int16_t (*)(int32_t message, int16_t dialog, int16_t item, void* userData);
enum : int32_t {
  PlDialogMsg_Open = 1,
  PlDialogMsg_Closing = 3,
  PlDialogMsg_Click = 4,
  PlDialogMsg_DoubleClick = 5,
  PlDialogMsg_Changed = 6,
  PlDialogMsg_Track = 7,
  PlDialogMsg_Resized = 12,
};

// What a tree view's change message says: its selection changed, an item
// was expanded or collapsed, or the selected item was dragged onto another
// (the one dialogMessageValue 1 gives).
enum : int32_t {
  PlTreeChange_Selection = 0,
  PlTreeChange_Expanded = 3,
  PlTreeChange_Collapsed = 4,
  PlTreeChange_Dropped = 5,
};
// A tree item inserted after the children its parent has (the only
// position beside 0 for a top-level item); the relations of treeRelated.
constexpr int32_t PlTree_AfterChildren = -65534;
enum : int32_t { PlTree_NextSibling = 1, PlTree_Parent = 3, PlTree_FirstChild = 4 };
// How a dialog may be resized by its user: not, in width, in height, both.
enum : int32_t { PlGrow_None = 0, PlGrow_Width = 1, PlGrow_Height = 2, PlGrow_Both = 3 };

// A rectangle of a dialog, in pixels from the dialog's top left corner.
struct PlRect {
  int16_t left, top, right, bottom;
};

// Kinds, subkinds and creation codes of the items an add-on makes, as the
// dialog library numbers them; the flag makes an edit field read-only.
enum : int32_t {
  PlItem_Button = 1,    // subkind 1 push button
  PlItem_CheckBox = 2,  // subkind 1 plain, 3 with a title
  PlItem_Popup = 5,     // subkind 100, code 5
  PlItem_ScrollBar = 9, // subkind 1, code 3: vertical
  PlItem_Edit = 12,     // subkind 0 text, 3 real, 8 integer
  PlItem_Static = 13,
  PlItem_Separator = 15,
  PlItem_ReadOnly = 0x4000,
};

// Pnl, the dialog library: alerts answer the number of the button chosen.
// Dialogs are found in the current resource file, then in the others.
struct PlPnlTable {
  uint32_t size;
  int16_t (*alert)(int32_t kind, const char* title, const char* text, const char* a,
                   const char* b, const char* c, const char* d);
  int16_t (*dialogOpenModeless)(int32_t resourceId, PlDialogHandler handler, void* userData);
  // The item that closed the dialog; 0 when it could not be opened.
  int16_t (*dialogRunModal)(int32_t resourceId, PlDialogHandler handler, void* userData);
  void (*dialogClose)(int16_t dialog);
  void (*dialogSetTitle)(int16_t dialog, const char* title);
  void (*dialogShow)(int16_t dialog);
  void (*itemSetValue)(int16_t dialog, int16_t item, int32_t value);
  void (*itemSetText)(int16_t dialog, int16_t item, const char* text);
  // The system's open-file dialog filtered by a type of a file type manager;
  // 1 with the chosen path given to the receiver, 0 when cancelled.
  int32_t (*fileDialog)(PlObjectId typeManager, int32_t typeId, const char* title,
                        const char* startFolder, PlPathReceiver* chosen);

  // Items of an open dialog: those of its layout and those the add-on made.
  // Calls naming a dialog that is not open, or an item it does not have,
  // change nothing and answer 0 (0.0, an empty text).
  // 1 with the item's rectangle; 0, the rectangle untouched, without one.
  int32_t (*itemGetRect)(int16_t dialog, int16_t item, PlRect* rect);
  // A new item numbered one above the dialog's highest, shown and enabled;
  // its number, 0 when it cannot be made.
  int16_t (*itemCreate)(int16_t dialog, int32_t kind, int32_t subkind, int32_t code, int16_t x,
                        int16_t y, int16_t width, int16_t height, int32_t flags);
  // Removes every item numbered first or above.
  void (*itemsDeleteFrom)(int16_t dialog, int16_t first);
  void (*itemMove)(int16_t dialog, int16_t item, int16_t dx, int16_t dy);
  void (*itemMoveResize)(int16_t dialog, int16_t item, int16_t dx, int16_t dy, int16_t dw,
                         int16_t dh);
  void (*itemShow)(int16_t dialog, int16_t item);
  void (*itemHide)(int16_t dialog, int16_t item);
  void (*itemEnable)(int16_t dialog, int16_t item);
  void (*itemDisable)(int16_t dialog, int16_t item);
  void (*itemRedraw)(int16_t dialog, int16_t item);
  // Drawing of the whole dialog held back until resumed; the calls nest.
  void (*dialogSuspendDrawing)(int16_t dialog);
  void (*dialogResumeDrawing)(int16_t dialog);
  // A check box's state, a popup's selected entry (from 1), a scroll bar's
  // position, an integer field's number.
  int32_t (*itemGetValue)(int16_t dialog, int16_t item);
  double (*itemGetReal)(int16_t dialog, int16_t item);
  void (*itemSetReal)(int16_t dialog, int16_t item, double value);
  int32_t (*itemGetTextLength)(int16_t dialog, int16_t item);
  // Copies at most room - 1 characters and a zero; answers how many.
  int32_t (*itemGetText)(int16_t dialog, int16_t item, char* buffer, int32_t room);
  // The text style of the item (4 plain, 0x24 emphasised, ...).
  void (*itemSetFont)(int16_t dialog, int16_t item, int32_t font);
  void (*itemSetMin)(int16_t dialog, int16_t item, int32_t value);
  void (*itemSetMax)(int16_t dialog, int16_t item, int32_t value);
  // Popup entries count from 1; inserting at n moves the entries from n on.
  void (*popupAppend)(int16_t dialog, int16_t item, const char* text);
  void (*popupInsert)(int16_t dialog, int16_t item, int32_t position, const char* text);
  void (*popupSetEntryText)(int16_t dialog, int16_t item, int32_t position, const char* text);
  int32_t (*popupCount)(int16_t dialog, int16_t item);
  // List rows count from 1; inserting at n moves the rows from n on.
  void (*listRemoveAll)(int16_t dialog, int16_t item);
  void (*listInsertRow)(int16_t dialog, int16_t item, int32_t row);
  void (*listSetRowText)(int16_t dialog, int16_t item, int32_t row, const char* text);
  void (*listSetRowValue)(int16_t dialog, int16_t item, int32_t row, int32_t value);

  // Lists: the number of rows, the selected row (0 for none; setting a row
  // beyond the list changes nothing), a row's text (at most room - 1
  // characters and a zero; answers how many) and the deletion of a row.
  int32_t (*listRowCount)(int16_t dialog, int16_t item);
  int32_t (*listSelectedRow)(int16_t dialog, int16_t item);
  void (*listSelectRow)(int16_t dialog, int16_t item, int32_t row);
  int32_t (*listGetRowText)(int16_t dialog, int16_t item, int32_t row, char* buffer, int32_t room);
  void (*listDeleteRow)(int16_t dialog, int16_t item, int32_t row);
  // The radio button of the group that is on, 0 when none. Setting one on
  // (itemSetValue) sets the others of its group off.
  int16_t (*radioGroupSelected)(int16_t dialog, int32_t group);
  // A popup's entry offered (1) or not (0); an entry not offered cannot be
  // chosen.
  void (*popupEnableEntry)(int16_t dialog, int16_t item, int32_t position, int32_t enabled);
  // The dialog number of the tab page of that resource among the pages of
  // the dialog's tab controls, 0 when it has none; a page (from 1) of a tab
  // control made available (1) or not (0).
  int16_t (*tabPageDialog)(int16_t dialog, int32_t pageResourceId);
  void (*tabPageEnable)(int16_t dialog, int16_t tabItem, int32_t page, int32_t enabled);
  // The resource an open dialog or page was made from, 0 for none.
  int32_t (*dialogResourceId)(int16_t dialog);

  // Tree views. Tree items are handles from 1 that one control never
  // gives twice; 0 is the control's root. An insertion under parent 0
  // (position 0 or PlTree_AfterChildren) or under an item (position
  // PlTree_AfterChildren) answers the new item after the parent's
  // children, 0 when refused. Removing an item removes its children;
  // removing 0 empties the control. Related items answer -1 for none.
  int32_t (*treeInsert)(int16_t dialog, int16_t item, int32_t parent, int32_t position);
  void (*treeRemove)(int16_t dialog, int16_t item, int32_t treeItem);
  int32_t (*treeCount)(int16_t dialog, int16_t item);
  int32_t (*treeRelated)(int16_t dialog, int16_t item, int32_t treeItem, int32_t relation);
  // Texts are kept to 254 characters; getting one copies at most room - 1
  // characters and a zero and answers how many.
  void (*treeSetText)(int16_t dialog, int16_t item, int32_t treeItem, const char* text);
  int32_t (*treeGetText)(int16_t dialog, int16_t item, int32_t treeItem, char* buffer,
                         int32_t room);
  // The icon (which 0: the item's own) of an icon resource of the add-on.
  void (*treeSetIcon)(int16_t dialog, int16_t item, int32_t treeItem, int32_t which, int32_t icon);
  void (*treeSetFlags)(int16_t dialog, int16_t item, int32_t treeItem, int32_t flags);
  void (*treeSetState)(int16_t dialog, int16_t item, int32_t treeItem, int32_t state);
  int32_t (*treeGetState)(int16_t dialog, int16_t item, int32_t treeItem);
  void (*treeSetUserValue)(int16_t dialog, int16_t item, int32_t treeItem, int32_t value);
  int32_t (*treeGetUserValue)(int16_t dialog, int16_t item, int32_t treeItem);
  // The children of the item are all added: the control shows it expanded.
  void (*treeChildrenAdded)(int16_t dialog, int16_t item, int32_t treeItem);
  // 0 clears the selection; an item joins it.
  void (*treeSelect)(int16_t dialog, int16_t item, int32_t treeItem);
  // The item selected last, -1 for none; how many are selected; the
  // selected items in the order they were selected, at most room of them
  // (answers how many were written).
  int32_t (*treeSelected)(int16_t dialog, int16_t item);
  int32_t (*treeSelectedCount)(int16_t dialog, int16_t item);
  int32_t (*treeSelectedItems)(int16_t dialog, int16_t item, int32_t* buffer, int32_t room);
  // Drawing of the control held back until resumed; the calls nest.
  void (*treeSuspendRedraw)(int16_t dialog, int16_t item);
  void (*treeResumeRedraw)(int16_t dialog, int16_t item);

  // Popup entries with values: emptied, an entry's value (0 until set) and
  // its text (as listGetRowText copies).
  void (*popupRemoveAll)(int16_t dialog, int16_t item);
  void (*popupSetEntryValue)(int16_t dialog, int16_t item, int32_t position, int32_t value);
  int32_t (*popupGetEntryValue)(int16_t dialog, int16_t item, int32_t position);
  int32_t (*popupGetEntryText)(int16_t dialog, int16_t item, int32_t position, char* buffer,
                               int32_t room);

  // The dialog's size: which 2 the size of its layout, any other its
  // current size; setting it takes it as given. The minimum size and the
  // grow type (PlGrow_*) bound what its user can do.
  void (*dialogGetSize)(int16_t dialog, int32_t which, int16_t* width, int16_t* height);
  void (*dialogSetSize)(int16_t dialog, int16_t width, int16_t height);
  void (*dialogSetMinSize)(int16_t dialog, int16_t width, int16_t height);
  void (*dialogSetGrowType)(int16_t dialog, int32_t growType);
  // The value of the message the dialog's callback is handling: which 0
  // a tree view's change (PlTreeChange_*) or the width change of a resize,
  // which 1 the height change of a resize or the item a tree view's
  // selected item was dropped on; 0 otherwise.
  int32_t (*dialogMessageValue)(int16_t dialog, int32_t which);
};

// Libraries of later services; their layouts grow with the services.
struct PlQbTable;

struct PlHostLibraries {
  uint32_t version; // PlHostLibrariesVersion
  uint32_t size;
  const PlKvTable* kv;
  const PlFerrioTable* ferrio;
  const PlPnlTable* pnl;
  const PlQbTable* qb;
  const PlWinTable* win;
};
constexpr uint32_t PlHostLibrariesVersion = 1;
#define PL_HOST_LIBRARIES_SYMBOL "PlanoraHostLibraries"

// ---------------------------------------------------------------- callback record

using PlCheckEnvironmentFn = PlErr (*)(void* environment);
using PlRegisterInterfaceFn = PlErr (*)();
using PlInitializeFn = PlErr (*)(PlToken token);
using PlFreeDataFn = PlErr (*)();

constexpr int32_t PlInterfaceVersion = 0x40003;

// Filled by GetExportedFuncAddrs; the reserved words stay zero.
struct PlCallbackRecord {
  int32_t interfaceVersion;
  PlCheckEnvironmentFn checkEnvironment;
  PlRegisterInterfaceFn registerInterface;
  PlInitializeFn initialize;
  PlFreeDataFn freeData;
  void* reserved[10];
};

// The environment record handed to CheckEnvironment.
constexpr size_t PlEnvRecordSize = 1024;
constexpr size_t PlEnvNameOffset = 128;
constexpr size_t PlEnvDescriptionOffset = 384;
constexpr size_t PlEnvTextSize = 256;

// Answer of the 'APPL' query: variant in the low 16 bits of word 0.
struct PlProductRecord {
  int32_t variant;
  int16_t mainVersion;
  int16_t release;
};
static_assert(sizeof(PlProductRecord) == 8);

// ---------------------------------------------------------------- registration records

struct PlMenuRecord { // 32 bytes
  int16_t menuList;
  int16_t promptList;
  int32_t position;
  int32_t flags;
  uint8_t reserved[20];
};
static_assert(sizeof(PlMenuRecord) == 32);

struct PlFileTypeRecord { // 48 bytes
  int32_t index;
  uint32_t type;
  uint32_t creator;
  char extension[8];
  int16_t descriptionList;
  int16_t icon;
  int16_t stringIndex;
  int16_t reserved1;
  int16_t flags;
  uint8_t reserved2[18];
};
static_assert(sizeof(PlFileTypeRecord) == 48);
static_assert(offsetof(PlFileTypeRecord, extension) == 12);
static_assert(offsetof(PlFileTypeRecord, descriptionList) == 20);
static_assert(offsetof(PlFileTypeRecord, flags) == 28);

struct PlCodeRecord { // 32 bytes
  uint32_t code;
  uint8_t reserved[28];
};
static_assert(sizeof(PlCodeRecord) == 32);

// File-type flags the host reads: 1 opens, 8 saves, 16 opens and saves.
enum : int16_t { PlFileType_Open = 1, PlFileType_Save = 8, PlFileType_OpenSave = 16 };

// ---------------------------------------------------------------- handlers

using PlCommandHandler = PlErr (*)(void* parameterBlock);
using PlMenuHandler = PlErr (*)(const void* menuRecord);
using PlFileTypeHandler = PlErr (*)(void* operationRecord);
using PlElemDataHandler = PlErr (*)(void* record);
using PlProjectEventHandler = PlErr (*)(int32_t eventCode);
using PlSelectionHandler = PlErr (*)(const void* record);
using PlElementHandler = PlErr (*)(const void* record);
using PlDefaultsHandler = PlErr (*)(const void* record);

// File-type operation record, as far as the add-ons read it.
struct PlFileTypeOperation {
  int16_t reserved0;
  int16_t mode; // 1 open, 4 save, 5 save with a flag
  uint32_t reserved1;
  PlObjectId location;  // the file's location object
  PlHandle secondName;  // optional second name of the file, a text in a handle
};
static_assert(offsetof(PlFileTypeOperation, mode) == 2);
static_assert(offsetof(PlFileTypeOperation, location) == 8);
static_assert(sizeof(PlFileTypeOperation) == 16);

// ---------------------------------------------------------------- element model records

// The host element (600 bytes): the head is the same for every type. A head
// alone (64 bytes: type, index) names an element in lists of heads.
constexpr int32_t PlElemSize = 600;
constexpr int32_t PlElemHeadSize = 64;
enum : int32_t {
  PlElem_Type = 0,     // int32 element type 1-28
  PlElem_Kind = 4,     // four characters, read big-endian
  PlElem_Index = 8,    // int32, from 1 within the type
  PlElem_UniqueId = 12,
  PlElem_Story = 28,   // int16
  PlElem_Layer = 30,   // int16
  PlElem_HasMemo = 32, // uint8
  PlElem_LibPart = 208,     // int32 library-part index of types 4 to 7
  PlElem_ZoneLibPart = 440, // int32 library-part index of the zone stamp
  PlElem_WallBeginX = 208,  // doubles: begin x, y, end x, y of a wall
  PlElem_WallArc = 280,
};
constexpr int32_t PlElemTypeMax = 28;

// The memo (128 bytes): handles of the element's variable-length lists.
constexpr int32_t PlMemoSize = 128;
enum : int32_t {
  PlMemo_Coords = 0, PlMemo_Ends = 4, PlMemo_Arcs = 8, PlMemo_Params = 16, PlMemo_Details = 20,
  PlMemo_Edges = 24, PlMemo_PointIds = 28, PlMemo_Records = 32, PlMemo_Ids = 36,
};
constexpr int32_t PlMemoSlots[] = {0, 4, 8, 16, 20, 24, 28, 32, 36};

// One library-part parameter (568 bytes). An array value (dimension 2) is a
// handle at 312 of rows x columns doubles, or of as many NUL-ended texts.
struct PlParamEntry {
  int32_t type;
  int16_t reserved;
  int16_t dimension; // 0 one value, 2 an array
  char name[32];
  char description[256];
  int32_t rows;
  int32_t columns;
  int16_t flags;
  uint8_t reserved2[6];
  uint8_t value[256];
};
static_assert(sizeof(PlParamEntry) == 568);
static_assert(offsetof(PlParamEntry, dimension) == 6);
static_assert(offsetof(PlParamEntry, name) == 8);
static_assert(offsetof(PlParamEntry, description) == 40);
static_assert(offsetof(PlParamEntry, rows) == 296);
static_assert(offsetof(PlParamEntry, columns) == 300);
static_assert(offsetof(PlParamEntry, flags) == 304);
static_assert(offsetof(PlParamEntry, value) == 312);
constexpr int16_t PlParamArray = 2;

// The library-part record (376 bytes).
struct PlLibPartRecord {
  int32_t type;
  int32_t index;
  char fileName[64];
  uint8_t placeholder; // set by a search that found only a placeholder
  uint8_t reserved1[2];
  uint8_t creating;    // set by the add-on before a part is created
  uint8_t reserved2[36];
  PlObjectId location; // the location under which a new part is created
  uint8_t reserved3[4];
  char ownGuid[128];
  char parentGuid[128];
};
static_assert(sizeof(PlLibPartRecord) == 376);
static_assert(offsetof(PlLibPartRecord, fileName) == 8);
static_assert(offsetof(PlLibPartRecord, placeholder) == 72);
static_assert(offsetof(PlLibPartRecord, creating) == 75);
static_assert(offsetof(PlLibPartRecord, location) == 112);
static_assert(offsetof(PlLibPartRecord, ownGuid) == 120);
static_assert(offsetof(PlLibPartRecord, parentGuid) == 248);

struct PlSectionHeader {
  uint32_t code; // 'PARD', '2DSC', '3DSC', 'VLSC', 'IFCS'
  int16_t subId;
  uint8_t reserved[6];
};
static_assert(sizeof(PlSectionHeader) == 12);

// The user data of an element, and registered data as a record (16 bytes).
struct PlUserDataRecord {
  int16_t version;
  int16_t sign;
  int32_t flags;
  int32_t reserved;
  PlHandle data;
};
static_assert(sizeof(PlUserDataRecord) == 16);

// Attributes: 1 pen, 2 layer, 3 line type, 4 fill, 5 composite, 6 material,
// 7 city. The record is 232 bytes, the definition 56.
constexpr int32_t PlAttrSize = 232;
constexpr int32_t PlAttrDefSize = 56;
constexpr int32_t PlAttrTypeMax = 7;
enum : int32_t {
  PlAttr_Type = 0,   // int32
  PlAttr_Index = 4,  // int16
  PlAttr_Flags = 6,  // int16; layers: 1 hidden, 2 locked
  PlAttr_Name = 8,   // char[32]
  PlAttr_PenRed = 48, PlAttr_PenGreen = 56, PlAttr_PenBlue = 64, // doubles 0 to 1
  PlAttr_CompositeThickness = 48, // double
  PlAttr_CompositeSkinCount = 56, // int16
  PlAttr_CityLatitude = 48, PlAttr_CityLongitude = 50, // int16 minutes
  PlAttrDef_Skins = 44, // handle of 24-byte skins {int16 fill at 0, double thickness at 16}
};
constexpr int32_t PlSkinSize = 24;

// Stories: the list (136 bytes) with a handle of 64-byte entries, and the
// command record (72 bytes) of 'CSTO'.
constexpr int32_t PlStoryListSize = 136;
constexpr int32_t PlStoryEntrySize = 64;
constexpr int32_t PlStoryCommandSize = 72;
enum : int32_t {
  PlStoryList_First = 0, PlStoryList_Last = 2, PlStoryList_Current = 4, PlStoryList_Entries = 8,
  PlStoryEntry_Number = 0, PlStoryEntry_UniqueId = 2, PlStoryEntry_Level = 8,
  PlStoryEntry_Name = 16,
  PlStoryCommand_Code = 0, PlStoryCommand_Story = 4, PlStoryCommand_Value = 8,
  PlStoryCommand_Name = 24,
};

// The selection information (slot 190 without an entry handle; 32 bytes):
// whether the selection spans all stories, how many entries it has, and how
// many lie on the current story. Entries are 16 bytes {kind, index, selector}.
constexpr int32_t PlSelectionInfoSize = 32;
enum : int32_t { PlSelInfo_AllStories = 0, PlSelInfo_Count = 4, PlSelInfo_OnStory = 8 };

// The element type of a selection entry kind; 0 for a kind naming none.
constexpr int32_t PlElemTypeOfEntryKind(int32_t kind) {
  constexpr int32_t kinds[][3] = {{1, 4, 1},   {5, 5, 2},   {6, 8, 3},   {9, 10, 4},
                                  {11, 12, 5}, {13, 13, 6}, {14, 14, 7}, {15, 16, 8},
                                  {17, 19, 9}, {20, 21, 10}, {33, 35, 17}, {39, 40, 19},
                                  {43, 44, 21}, {45, 46, 22}};
  for (const auto& r : kinds)
    if (kind >= r[0] && kind <= r[1]) return r[2];
  return 0;
}

// Element filter bits (slot 142); the answer is 1 when every bit asked holds.
enum : int32_t {
  PlFilter_Visible = 1,      // on a layer that is not hidden
  PlFilter_Editable = 2,     // on a layer that is not locked
  PlFilter_OnCurrentStory = 4,
  PlFilter_Selected = 8,
  PlFilter_Exists = 16,      // not deleted
};

// Relation records of slot 146: a zone's lists (104 bytes) by kind 2 to 7,
// a wall's seven lists (116 bytes).
constexpr int32_t PlZoneRelationSize = 104;
constexpr int32_t PlWallRelationSize = 116;

// 3D component records of slot 211 (248 bytes, kind at 0, index at 4).
// Bodies are numbered from 1 over all elements, their polygons, edge slots,
// edges and vertices from 1 within the body read last; material n is
// material attribute n.
constexpr int32_t PlComponentSize = 248;
enum : int32_t {
  PlBody_OwnerType = 16, PlBody_OwnerIndex = 24, PlBody_Material = 86, // int16
  PlBody_VertexCount = 80, PlBody_EdgeCount = 124, PlBody_PolygonCount = 120,
  PlBody_EdgeSlotCount = 116, PlBody_Flags = 112, PlBody_Matrix = 136, // 12 doubles
  PlPolygon_Material = 22, PlPolygon_FirstSlot = 32, PlPolygon_LastSlot = 36,
  PlEdgeSlot_Edge = 16, // signed edge, 0 between contours
  PlEdge_Vertex1 = 24, PlEdge_Vertex2 = 28, PlEdge_Polygon1 = 32, PlEdge_Polygon2 = 36,
  PlVertex_Coords = 16, // three doubles
  PlMaterial_Number = 0, PlMaterial_Name = 24,
};

// QBElements: the element type registry, the tool defaults 0 to 8 and the
// element database, reached as host objects through slots 291 to 293.
struct PlQbTool {
  int16_t index; // the tool's index; the element type of its elements
  int16_t reserved;
  uint32_t code; // 'WAL2', 'COLU', ...
};
struct PlRegDataHead {
  uint32_t developerId;
  uint32_t addOnId;
  int16_t sign;
  int16_t version;
  int32_t flags;
  int32_t length;
  int32_t reserved;
};
static_assert(sizeof(PlRegDataHead) == 24);

// Element objects handed out by the database belong to the caller, which
// releases them; the registry, the database and the tool defaults are the
// host's own.
struct PlQbTable {
  uint32_t size;
  PlErr (*registryTool)(PlObjectId registry, uint32_t code, PlQbTool* tool);
  PlObjectId (*elementByTool)(PlObjectId database, int32_t tool, int32_t index);
  PlObjectId (*elementByUniqueId)(PlObjectId database, int32_t uniqueId, int32_t* tool,
                                  int32_t* index);
  // The tool-default number (0 to 8) of the element's class, -1 for none.
  int32_t (*elementClass)(PlObjectId element);
  // Copies the element's settings named by the field mask into the defaults.
  PlErr (*pickupDefaults)(PlObjectId defaults, PlObjectId element, const uint8_t* fieldMask,
                          int32_t fieldCount);
  // The owner's registered data in the defaults, valid until they change;
  // null, the head cleared, when the owner has none.
  const void* (*getRegMDataPtr)(PlObjectId defaults, uint32_t developerId, uint32_t addOnId,
                                PlRegDataHead* head);
  PlErr (*setRegMData)(PlObjectId element, const PlRegDataHead* head, const void* data,
                       int32_t flags);
  // The change manager's bracket and the zone copy path.
  PlErr (*beginChanges)(PlObjectId database);
  PlErr (*endChanges)(PlObjectId database);
  // A detached copy under a new index of the database's index table.
  PlObjectId (*copyElement)(PlObjectId database, PlObjectId element, int32_t* newIndex);
  PlErr (*storeElement)(PlObjectId database, PlObjectId element, int32_t index);
  PlErr (*elementOperation)(PlObjectId database, PlObjectId element, int32_t flag);
  PlErr (*deleteElement)(PlObjectId database, PlObjectId element);
  void (*release)(PlObjectId element);
};
// The module data record of slots 281 to 283: the add-on's block of bytes
// in the project, in a handle at 8.
struct PlModuleDataRecord { // 56 bytes
  int32_t version;
  uint16_t sign; // 'WW' 0x5757 this platform's byte order, 'MM' 0x4D4D the other one
  uint16_t reserved0;
  PlHandle data;
  uint8_t reserved[44];
};
static_assert(sizeof(PlModuleDataRecord) == 56);
static_assert(offsetof(PlModuleDataRecord, sign) == 4);
static_assert(offsetof(PlModuleDataRecord, data) == 8);

// ---------------------------------------------------------------- the function table

constexpr int PlSlotCount = 391;
using PlSlotFn = void (*)();

struct PlHostTable {
  PlSlotFn slot[PlSlotCount]; // null: the host does not offer the slot
};
static_assert(sizeof(PlHostTable) == PlSlotCount * sizeof(void*));

// Slot numbers. Slots not named are unused by the add-ons and stay null.
enum PlSlot : int {
  PlSlot_RegisterCommand = 0,
  PlSlot_RegisterMenu = 10,
  PlSlot_RegisterFileType = 11,
  PlSlot_RegistrationService = 17,
  PlSlot_RegisterCode = 19,
  PlSlot_InstallCommandHandler = 30,
  PlSlot_InstallMenuHandler = 31,
  PlSlot_InstallFileTypeHandler = 32,
  PlSlot_InstallElemDataHandler = 40,
  PlSlot_SetCallbackMode = 50,
  PlSlot_GetSizedData = 52,
  // The platform's own: stores the identity-data block that slot 52 answers.
  PlSlot_SetSizedData = 53,
  PlSlot_BeginUndoable = 55,
  PlSlot_EndUndoable = 56,
  PlSlot_WriteReport = 60,
  PlSlot_PolygonUtility = 70,
  PlSlot_Environment = 71,
  PlSlot_ProcessWindow = 72,
  PlSlot_Goodies = 73,
  PlSlot_Automate = 74,
  PlSlot_DatabaseControl = 75,
  PlSlot_AttributeGetNum = 90,
  PlSlot_AttributeGet = 91,
  PlSlot_AttributeGetDef = 92,
  PlSlot_AttributeCreate = 93,
  PlSlot_AttributeModify = 94,
  PlSlot_LibPartGetNum = 110,
  PlSlot_LibPartSearch = 111,
  PlSlot_LibPartGet = 112,
  PlSlot_LibPartGetParams = 113,
  PlSlot_LibPartGetSection = 114,
  PlSlot_LibPartMakeParamSection = 117,
  PlSlot_LibPartCreate = 118,
  PlSlot_LibPartAddSection = 119,
  PlSlot_LibPartUpdateSection = 120,
  PlSlot_LibPartNewSection = 121,
  PlSlot_LibPartWriteSection = 122,
  PlSlot_LibPartEndSection = 123,
  PlSlot_LibPartSave = 124,
  PlSlot_LibPartSectionCheck = 128,
  PlSlot_LibPartSectionFixup = 129,
  PlSlot_ElemGetNum = 140,
  PlSlot_ElemGetDefaults = 141,
  PlSlot_ElemFilter = 142,
  PlSlot_ElemGet = 143,
  PlSlot_ElemGetMemo = 144,
  PlSlot_ElemGetExtra = 145,
  PlSlot_ElemGetRelations = 146,
  PlSlot_ElemCreate = 150,
  PlSlot_ElemChangeDefaults = 151,
  PlSlot_ElemChange = 152,
  PlSlot_ElemChangeList = 153,
  PlSlot_ElemDelete = 155,
  PlSlot_ElemEdit = 156,
  PlSlot_ElemSelect = 158,
  PlSlot_ElemGetUserData = 160,
  PlSlot_ElemSetUserData = 161,
  PlSlot_ObserveElement = 166,
  PlSlot_Elem3DGetBodies = 170,
  PlSlot_GetSelection = 190,
  PlSlot_Model3DGetNum = 210,
  PlSlot_Model3DGet = 211,
  PlSlot_CatchProjectEvents = 250,
  PlSlot_CatchSelectionChange = 252,
  PlSlot_CatchDefaultsChange = 253,
  PlSlot_CatchNewElements = 254,
  PlSlot_InstallElementObserver = 255,
  PlSlot_CallAddOnCommand = 271,
  PlSlot_ModuleDataStore = 281,
  PlSlot_ModuleDataGetInfo = 282,
  PlSlot_ModuleDataGet = 283,
  PlSlot_GetElemTypeRegistry = 291,
  PlSlot_GetToolDefaults = 292,
  PlSlot_GetElemDatabase = 293,
  PlSlot_NotifyElemChange = 294,
};

} // extern "C"

// The signature of each slot; an unnamed slot keeps the generic type.
template <int N> struct PlSlotSig { using type = PlSlotFn; };
#define PL_SLOT_SIG(n, ...) \
  template <> struct PlSlotSig<n> { using type = __VA_ARGS__; }

PL_SLOT_SIG(0, PlErr (*)(uint32_t code, int32_t version));
PL_SLOT_SIG(10, PlErr (*)(const PlMenuRecord* menu));
PL_SLOT_SIG(11, PlErr (*)(const PlFileTypeRecord* fileType));
PL_SLOT_SIG(17, PlErr (*)(int32_t value));
PL_SLOT_SIG(19, PlErr (*)(const PlCodeRecord* code));
PL_SLOT_SIG(30, PlErr (*)(PlToken, uint32_t code, int32_t version, PlCommandHandler));
PL_SLOT_SIG(31, PlErr (*)(PlToken, int16_t menuList, PlMenuHandler));
PL_SLOT_SIG(32, PlErr (*)(PlToken, int32_t fileTypeIndex, PlFileTypeHandler));
PL_SLOT_SIG(40, PlErr (*)(PlToken, PlElemDataHandler));
PL_SLOT_SIG(50, PlErr (*)(PlToken, uint8_t flag));
PL_SLOT_SIG(52, PlErr (*)(PlToken, int32_t* word, int32_t* size, void* buffer));
// Size 0 forgets the block.
PL_SLOT_SIG(53, PlErr (*)(PlToken, int32_t size, const void* buffer));
PL_SLOT_SIG(55, PlErr (*)(PlToken, const char* scopeName));
PL_SLOT_SIG(56, PlErr (*)(PlToken));
PL_SLOT_SIG(60, PlErr (*)(PlToken, const char* text, uint8_t flag));
PL_SLOT_SIG(70, PlErr (*)(PlToken, uint32_t code, void* value, void* polygon));
PL_SLOT_SIG(71, PlErr (*)(PlToken, uint32_t code, void* record, void* extra));
PL_SLOT_SIG(72, PlErr (*)(PlToken, uint32_t code, void* record, void* extra));
PL_SLOT_SIG(73, PlErr (*)(PlToken, uint32_t code, void* value, char* text));
PL_SLOT_SIG(74, PlErr (*)(PlToken, uint32_t code, void* record, void* extra));
PL_SLOT_SIG(75, PlErr (*)(PlToken, uint32_t code, void* record, void* extra));
PL_SLOT_SIG(90, PlErr (*)(PlToken, int32_t type, int32_t* count));
PL_SLOT_SIG(91, PlErr (*)(PlToken, void* attribute));
PL_SLOT_SIG(92, PlErr (*)(PlToken, int32_t type, int32_t index, void* definition));
PL_SLOT_SIG(93, PlErr (*)(PlToken, void* attribute, void* definition));
PL_SLOT_SIG(94, PlErr (*)(PlToken, void* attribute, void* definition));
PL_SLOT_SIG(110, PlErr (*)(PlToken, int32_t* count));
PL_SLOT_SIG(111, PlErr (*)(PlToken, void* libPart, int32_t flag));
PL_SLOT_SIG(112, PlErr (*)(PlToken, void* libPart));
PL_SLOT_SIG(113, PlErr (*)(PlToken, int32_t index, double* a, double* b, int32_t* count,
                           PlHandle* params));
PL_SLOT_SIG(114, PlErr (*)(PlToken, int32_t index, void* sectionHeader, PlHandle* data));
PL_SLOT_SIG(117, PlErr (*)(PlToken, void* libPart, PlHandle params, double* a, double* b,
                           int32_t flag, PlHandle* section));
PL_SLOT_SIG(118, PlErr (*)(PlToken, void* libPart));
PL_SLOT_SIG(119, PlErr (*)(PlToken, void* sectionHeader, PlHandle data));
PL_SLOT_SIG(120, PlErr (*)(PlToken, int32_t index, void* sectionHeader, PlHandle data));
PL_SLOT_SIG(121, PlErr (*)(PlToken, void* sectionHeader));
PL_SLOT_SIG(122, PlErr (*)(PlToken, int32_t length, const char* text));
PL_SLOT_SIG(123, PlErr (*)(PlToken));
PL_SLOT_SIG(124, PlErr (*)(PlToken, void* libPart));
PL_SLOT_SIG(128, PlErr (*)(PlToken, int32_t index, void* block));
PL_SLOT_SIG(129, PlErr (*)(PlToken, void* libPart, PlHandle paramSection, void* block));
PL_SLOT_SIG(140, PlErr (*)(PlToken, int32_t type, int32_t* count));
PL_SLOT_SIG(141, PlErr (*)(PlToken, void* element, void* memo));
PL_SLOT_SIG(142, uint8_t (*)(PlToken, int32_t type, int32_t index, int32_t bits));
PL_SLOT_SIG(143, PlErr (*)(PlToken, void* element));
PL_SLOT_SIG(144, PlErr (*)(PlToken, int32_t type, int32_t index, void* memo));
PL_SLOT_SIG(145, PlErr (*)(PlToken, const void* element, void* extra));
PL_SLOT_SIG(146, PlErr (*)(PlToken, int32_t type, int32_t index, int32_t value, void* relations));
PL_SLOT_SIG(150, PlErr (*)(PlToken, void* element, void* memo));
PL_SLOT_SIG(151, PlErr (*)(PlToken, void* element, void* memo, const void* mask));
PL_SLOT_SIG(152, PlErr (*)(PlToken, void* element, const void* mask, int32_t, int32_t, uint8_t));
PL_SLOT_SIG(153, PlErr (*)(PlToken, PlHandle heads, int32_t count, void* element, void* memo,
                           const void* mask));
PL_SLOT_SIG(155, PlErr (*)(PlToken, PlHandle heads, int32_t count));
PL_SLOT_SIG(156, PlErr (*)(PlToken, PlHandle entries, int32_t count, void* edit));
PL_SLOT_SIG(158, PlErr (*)(PlToken, PlHandle entries, int32_t count, uint8_t add));
PL_SLOT_SIG(160, PlErr (*)(PlToken, const void* head, void* userData));
PL_SLOT_SIG(161, PlErr (*)(PlToken, const void* head, const void* userData));
PL_SLOT_SIG(166, PlErr (*)(PlToken, const void* head, int32_t flag));
PL_SLOT_SIG(170, PlErr (*)(PlToken, int32_t type, const void* element, int32_t* range));
PL_SLOT_SIG(190, PlErr (*)(PlToken, void* selectionInfo, PlHandle* entries, int32_t flag));
PL_SLOT_SIG(210, PlErr (*)(PlToken, int32_t kind, int32_t* count));
PL_SLOT_SIG(211, PlErr (*)(PlToken, void* component));
PL_SLOT_SIG(250, PlErr (*)(PlToken, int32_t mask, PlProjectEventHandler));
PL_SLOT_SIG(252, PlErr (*)(PlToken, PlSelectionHandler));
PL_SLOT_SIG(253, PlErr (*)(PlToken, const void* filter, PlDefaultsHandler));
PL_SLOT_SIG(254, PlErr (*)(PlToken, const void* filter, PlElementHandler));
PL_SLOT_SIG(255, PlErr (*)(PlToken, PlElementHandler));
PL_SLOT_SIG(271, PlErr (*)(PlToken, const uint32_t* idPair, uint32_t code, int32_t version,
                           void* block, int32_t, int32_t));
PL_SLOT_SIG(281, PlErr (*)(PlToken, void* moduleData));
PL_SLOT_SIG(282, PlErr (*)(PlToken, void* moduleData));
PL_SLOT_SIG(283, PlErr (*)(PlToken, void* moduleData));
PL_SLOT_SIG(291, PlObjectId (*)());
PL_SLOT_SIG(292, PlObjectId (*)(int32_t tool));
PL_SLOT_SIG(293, PlObjectId (*)(int32_t, int32_t));
PL_SLOT_SIG(294, PlErr (*)(PlToken, int32_t type, int32_t index));
#undef PL_SLOT_SIG

// The typed function in slot n, or null.
template <int N> inline typename PlSlotSig<N>::type PlSlotAs(const PlHostTable& t) {
  static_assert(N >= 0 && N < PlSlotCount);
  return reinterpret_cast<typename PlSlotSig<N>::type>(t.slot[N]);
}
// Stores a typed function in slot n.
template <int N> inline void PlSlotSet(PlHostTable& t, typename PlSlotSig<N>::type fn) {
  static_assert(N >= 0 && N < PlSlotCount);
  t.slot[N] = reinterpret_cast<PlSlotFn>(fn);
}

// Exported by every add-on module.
extern "C" {
using PlGetExportedFuncAddrsFn = PlErr (*)(PlCallbackRecord* record);
using PlSetImportedFuncAddrsFn = PlErr (*)(const PlHostTable* table);
}
