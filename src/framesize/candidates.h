#pragma once

#include <vector>

// The candidate resolutions of a ratio: every width from MinWidth to
// MaxWidth in steps of MulX, each with the height or heights the height rule
// gives. The list is also the working table from which the main window keeps
// its height in step with the ratio and from which Autosize picks.

struct Candidate {
    int X;
    int Y;
    double Error; // aspect error in per cent, or NoValue
};

struct CandidateGrid {
    int MinWidth;
    int MaxWidth;
    int MulX;
    int MulY;
};

// Rows in ascending width, the lower height first. With Pairs each width
// keeps only the height that misses the ratio least (ties to the lower).
// Raises the division error for a ratio of 0.
std::vector<Candidate> BuildCandidates(double Ratio, const CandidateGrid& Grid, bool Pairs);

struct CandidateFilters {
    bool SakeOnly = false;    // drop red rows
    bool NoExtremes = false;  // drop widths below 300 or above 700
    bool PerfectOnly = false; // drop rows whose error is not exactly 0
};

// Removes the rows the deleting filters exclude, keeping the order.
void ApplyFilters(std::vector<Candidate>& Rows, const CandidateFilters& Filters);
