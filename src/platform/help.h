#pragma once

// Opens the manual with the desktop's program for it; where none can show
// it, says so in an error box. F1 in the main and crop windows and the Help
// image call it.
void ShowHelp();
