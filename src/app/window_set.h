#pragma once

// Sets the application up and creates the seven windows in their fixed
// order: main window, picker, options, crop, preview, about, script. Each
// window's creation may read the windows created before it. Used by main()
// and by every GUI test, so a test starts the whole program in-process.
void CreateWindowSet();
// Releases the windows in reverse order (the program's end, or a test's).
void DestroyWindowSet();
