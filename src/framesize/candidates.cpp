/*
 * Builds, filters and looks up candidate resolution rows. CandidateTable keeps the grid, with the
 * width range from SetWidthRange and the multipliers from the last Fill, and the list, which Fill
 * replaces and Filter shrinks in place.
 */
#include "framesize/candidates.h"

#include "core/std_func.h"
#include "framesize/aspect.h"

#include <algorithm>
#include <cmath>

std::vector<Candidate> BuildCandidates(double Ratio, const CandidateGrid& Grid, bool Pairs) {
    std::vector<Candidate> Rows;
    const auto Add = [&](int X, int Y) { Rows.push_back({X, Y, AspectError(Ratio, X, Y)}); };
    // W is long long, so stepping past a MaxWidth near the int limit ends the loop instead of
    // overflowing.
    for (long long W = Grid.MinWidth; W <= Grid.MaxWidth; W += Grid.MulX) {
        const int X = int(W);
        // At ratio 16:9, width 640 and MulY 16: H0 = 360, not a multiple of 16, so Down = 352
        // (error -2.27 %) and Up = 368 (error 2.17 %).
        const int H0 = ExactHeight(X, Ratio);
        const int Down = AlignToMultiple(H0, Grid.MulY, false);
        // A height that is already a multiple gives a single row, with or without Pairs.
        if (Down == H0) {
            Add(X, H0);
            continue;
        }
        const int Up = AlignToMultiple(H0, Grid.MulY, true);
        if (Pairs) {
            // A Down of 0 has no error (NoValue), whose size loses to any real one.
            const bool TakeDown =
                std::abs(AspectError(Ratio, X, Down)) <= std::abs(AspectError(Ratio, X, Up));
            // In the 640 example Up wins, since 2.17 is below 2.27.
            Add(X, TakeDown ? Down : Up);
        } else {
            // Without Pairs both heights are kept, the lower first, and a height of 0 is dropped.
            if (Down > 0)
                Add(X, Down);
            if (Up > 0)
                Add(X, Up);
        }
    }
    return Rows;
}

// Only the first row of width W counts; NoValue when there is none.
int HeightForWidth(const std::vector<Candidate>& Rows, int W) {
    const auto Row =
        std::find_if(Rows.begin(), Rows.end(), [W](const Candidate& C) { return C.X == W; });
    return Row == Rows.end() ? NoValue : Row->Y;
}

void ApplyFilters(std::vector<Candidate>& Rows, const CandidateFilters& Filters) {
    std::erase_if(Rows, [&](const Candidate& Row) {
        // SakeOnly drops level 2, which takes in NoValue rows; PerfectOnly keeps only an error of
        // exactly 0.
        return (Filters.SakeOnly && ErrorLevel(Row.Error) == 2) ||
               (Filters.NoExtremes && (Row.X < 300 || Row.X > 700)) ||
               (Filters.PerfectOnly && Row.Error != 0);
    });
}

void CandidateTable::SetWidthRange(int MinWidth, int MaxWidth) {
    Grid.MinWidth = MinWidth;
    Grid.MaxWidth = MaxWidth;
}

// The multipliers are stored in Grid, while the width range stays as last set.
void CandidateTable::Fill(double Ratio, int MulX, int MulY, bool Pairs) {
    Grid.MulX = MulX;
    Grid.MulY = MulY;
    List = BuildCandidates(Ratio, Grid, Pairs);
}

void CandidateTable::Filter(const CandidateFilters& Filters) {
    ApplyFilters(List, Filters);
}

// NoValue for a row outside 0 to Count() - 1.
int CandidateTable::X(int Row) const {
    return Row >= 0 && Row < Count() ? List[size_t(Row)].X : NoValue;
}

int CandidateTable::Y(int Row) const {
    return Row >= 0 && Row < Count() ? List[size_t(Row)].Y : NoValue;
}

// The position of the first exact match, in the current filtered order.
int CandidateTable::Find(int X, int Y) const {
    const auto Found = std::find_if(List.begin(), List.end(),
                                    [&](const Candidate& Row) { return Row.X == X && Row.Y == Y; });
    return Found == List.end() ? -1 : int(Found - List.begin());
}
