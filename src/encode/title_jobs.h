#pragma once

#include "core/encode_job.h"

#include <QList>

// The episodes of a disc, or the programs of a recording, queued alike: one
// job per title of Job's source, each with Job's crop, frame size, target
// and bitrates. Each title's target is Job's scaled by its running time, so
// every encode is held to its share. A title's chapters are its own and not
// known until it is opened, so they are left out of the other titles' jobs;
// the tracks Job chose are taken by their numbers. Job alone where its
// source has no titles.
QList<EncodeJob> TitleJobs(const EncodeJob& Job);
