#pragma once

#include <QString>

// Sets the application up and creates the windows in their fixed
// order: main window, picker, options, crop, preview, about, script, and
// the Encode window. Each
// window's creation may read the windows created before it. Used by main()
// and by every GUI test, so a test starts the whole program in-process.
void CreateWindowSet();
// Shows the main window. With a FileName, once the event loop runs, opens it
// in the crop window by its content and shows the crop window as
// "Advanced..." does; a file that cannot be opened gives its message and
// leaves the main window on its own.
void ShowWindows(const QString& FileName);
// Releases the windows in reverse order (the program's end, or a test's).
void DestroyWindowSet();
