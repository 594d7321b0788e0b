#pragma once
// The data object a peer's offer becomes on this device's clipboard: it promises the offered files
// (as a file group descriptor and one stream per file) and formats without holding their bytes;
// the bytes come through the read callbacks when something is pasted.

#include <objidl.h>

#include <functional>
#include <vector>

#include "devices/clipboard_offer.h"

namespace quorv {

// The object with one reference, or null: file entries without a file reader, format entries
// without a format reader, or neither entries. `onRelease` runs once, when the object and every
// stream it handed out are released.
IDataObject* MakeVirtualFileDataObject(std::vector<RemoteFileEntry> files, RemoteReader fileReader,
                                       std::vector<RemoteFormatEntry> formats, RemoteReader formatReader,
                                       std::function<void()> onRelease);

// UI thread (OLE initialised): sets the object as the clipboard's content; true when it holds it.
bool PlaceVirtualFilesOnClipboard(std::vector<RemoteFileEntry> files, RemoteReader fileReader,
                                  std::vector<RemoteFormatEntry> formats, RemoteReader formatReader,
                                  std::function<void()> onRelease);

}  // namespace quorv
