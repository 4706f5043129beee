#include "video/mpeg2_gop_clock.h"

#include <algorithm>
#include <map>

namespace {

// Temporal references are 10 bits.
constexpr int MaxReferences = 1024;

} // namespace

void GopClock::StartAt(int64_t Start) {
    Known = true;
    GopStart = Start;
    Durations.clear();
}

int64_t GopClock::Offset(int TemporalReference) const {
    // A reference no picture had (a picture lost) counts as one frame.
    int64_t Sum = 0;
    for (int Reference = 0; Reference < TemporalReference; ++Reference)
        Sum += Reference < static_cast<int>(Durations.size()) && Durations[Reference] > 0
                   ? Durations[Reference]
                   : 2;
    return Sum;
}

bool GopClock::Place(const std::vector<GopPicture>& Pictures, std::vector<int64_t>& Fields) {
    Fields.clear();
    if (Pictures.empty())
        return false;
    const bool NewGop = Pictures.front().GopHeader;
    const bool Counted = Known;
    // The GOP before ends where its last picture in display order ends.
    const int64_t CountedStart =
        NewGop ? GopStart + Offset(static_cast<int>(Durations.size())) : GopStart;
    if (NewGop)
        Durations.clear();
    for (const GopPicture& Picture : Pictures) {
        const int Reference = std::clamp(Picture.TemporalReference, 0, MaxReferences - 1);
        if (Reference >= static_cast<int>(Durations.size()))
            Durations.resize(Reference + 1, 0);
        Durations[Reference] = std::max(2, Picture.Fields);
    }

    // The bare stamps vote; a tie goes to the earliest.
    std::map<int64_t, int> Votes;
    int64_t Voted = 0;
    int Best = 0;
    for (const GopPicture& Picture : Pictures)
        if (Picture.Bare && Picture.Stamped) {
            const int64_t Candidate = Picture.StampField - Offset(Picture.TemporalReference);
            if (++Votes[Candidate] > Best) {
                Best = Votes[Candidate];
                Voted = Candidate;
            }
        }
    bool Found = true;
    if (Best > 0)
        GopStart = Voted;
    else if (Counted)
        GopStart = CountedStart;
    else {
        const auto Headed = std::find_if(Pictures.begin(), Pictures.end(),
                                         [](const GopPicture& P) { return P.Stamped; });
        Found = Headed != Pictures.end();
        if (Found)
            GopStart = Headed->StampField - Offset(Headed->TemporalReference);
    }
    Known = Found;
    if (!Found) {
        Durations.clear();
        return false;
    }
    // A bare stamp is certain for its own picture, whatever the GOP's other pictures say.
    for (const GopPicture& Picture : Pictures)
        Fields.push_back(
            Picture.Bare && Picture.Stamped
                ? Picture.StampField
                : GopStart + Offset(std::clamp(Picture.TemporalReference, 0, MaxReferences - 1)));
    return true;
}
