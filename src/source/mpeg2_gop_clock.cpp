/*
 * Finds the display index of a GOP's temporal reference 0 from its pictures and from what the
 * clock kept of the GOP before. Votes from bare stamped pictures win. Otherwise a known clock
 * counts on, adding the previous GOP's length when this part opens with a GOP header. Otherwise
 * the first stamped picture decides. GopLength then grows to the highest reference + 1.
 */
#include "source/mpeg2_gop_clock.h"

#include <algorithm>
#include <map>

bool TGopClock::Place(const std::vector<TGopPicture>& Pictures, int64_t& Base) {
    if (Pictures.empty())
        return false;
    const bool NewGop = Pictures.front().GopHeader;
    const bool Counted = Known;
    const int64_t CountedBase = NewGop ? GopBase + GopLength : GopBase;

    // The bare stamps vote; a tie goes to the earliest.
    std::map<int64_t, int> Votes;
    int64_t Voted = 0;
    int Best = 0;
    for (const TGopPicture& Picture : Pictures)
        if (Picture.Bare && Picture.Stamped) {
            // For example, stamp index 120 on temporal reference 2 votes for a base of 118.
            const int64_t Candidate = Picture.StampIndex - Picture.TemporalReference;
            if (++Votes[Candidate] > Best) {
                Best = Votes[Candidate];
                Voted = Candidate;
            }
        }
    bool Found = true;
    if (Best > 0)
        GopBase = Voted;
    else if (Counted)
        GopBase = CountedBase;
    else {
        const auto Headed = std::find_if(Pictures.begin(), Pictures.end(),
                                         [](const TGopPicture& P) { return P.Stamped; });
        Found = Headed != Pictures.end();
        if (Found)
            GopBase = Headed->StampIndex - Headed->TemporalReference;
    }
    if (NewGop || !Found)
        GopLength = 0;
    for (const TGopPicture& Picture : Pictures)
        GopLength = std::max(GopLength, Picture.TemporalReference + 1);
    Known = Found;
    Base = GopBase;
    return Found;
}
