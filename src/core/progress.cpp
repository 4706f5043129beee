/*
 * A false answer from the hook raises ECancelled; an empty hook never stops the work.
 */
#include "core/progress.h"

ECancelled::ECancelled() : KadrelError(QStringLiteral("Cancelled")) {}

void ReportProgress(const ProgressHook& Hook, long long Done, long long Total) {
    if (Hook && !Hook(Done, Total))
        throw ECancelled();
}
