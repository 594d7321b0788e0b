#pragma once
// The toolkit's process-wide caches (text layouts, decoded images) are filled by whichever window draws and
// kept for the next frame of any window. A window that closes hands their memory back: the next window to
// open fills them again.

namespace lumo {

// Empties the text layout and image caches, then hands the heap pages that the closed window's memory leaves
// free back to the system. Whatever was already handed out stays valid.
void releaseSharedCaches();

}  // namespace lumo
