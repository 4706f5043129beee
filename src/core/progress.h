#pragma once

#include "core/errors.h"

#include <functional>

// Long work (a project's scan, a disc's index, the whole-film Autocrop)
// reports how far it got through a hook and stops when the hook says so.

// Done of Total steps are finished; false: the user cancelled, stop now.
using ProgressHook = std::function<bool(long long Done, long long Total)>;

// Raised where work stops because the user cancelled it. The guard shows no
// box for it: nothing went wrong, and everything stays as it was.
class ECancelled : public KadrelError {
public:
    ECancelled();
};

// Calls Hook (when there is one) and raises ECancelled when it says stop.
void ReportProgress(const ProgressHook& Hook, long long Done, long long Total);
