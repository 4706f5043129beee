/*
 * Turns a job whose source has several titles into one copy per title; copies for titles other
 * than Job's own take that title's number, length and frames, lose the chapter times, and get a
 * target scaled by length.
 */
#include "encode/title_jobs.h"

QList<EncodeJob> TitleJobs(const EncodeJob& Job) {
    const SourceInfo& Source = Job.Source;
    if (Source.Titles.size() < 2)
        return {Job};
    QList<EncodeJob> Jobs;
    for (const TitleInfo& Title : Source.Titles) {
        EncodeJob Each = Job;
        if (Title.Number != Source.Title) {
            Each.Source.Title = Title.Number;
            Each.Source.Seconds = Title.Seconds;
            Each.Source.Frames = Title.Frames;
            Each.Source.ChapterSeconds.clear();
            // A 600 MB target over 3600 s gives a 1200 s title 200 MB; a source of length 0 leaves
            // the whole target on every title.
            if (Source.Seconds > 0)
                Each.Bitrate.TargetMB = Job.Bitrate.TargetMB * Title.Seconds / Source.Seconds;
        }
        Jobs << Each;
    }
    return Jobs;
}
