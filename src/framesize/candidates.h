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

// The height of the first row of width W: the height the main window keeps
// with a width when the ratio or a multiplier changes. NoValue when no row
// has that width.
int HeightForWidth(const std::vector<Candidate>& Rows, int W);

struct CandidateFilters {
    bool SakeOnly = false;    // drop red rows
    bool NoExtremes = false;  // drop widths below 300 or above 700
    bool PerfectOnly = false; // drop rows whose error is not exactly 0
};

// Removes the rows the deleting filters exclude, keeping the order.
void ApplyFilters(std::vector<Candidate>& Rows, const CandidateFilters& Filters);

// The working table of the frame-size logic: the candidates last built, with
// the filters last applied. The main window owns it and fills it; the picker
// shows it and hands back a row; Autosize and the candidate keys read it.
class CandidateTable {
public:
    // Candidate widths run from MinWidth to MaxWidth (from the settings).
    void SetWidthRange(int MinWidth, int MaxWidth);
    int MinWidth() const { return Grid.MinWidth; }
    int MaxWidth() const { return Grid.MaxWidth; }

    // Rebuilds the rows for Ratio on the widths and multipliers given.
    void Fill(double Ratio, int MulX, int MulY, bool Pairs);
    void Filter(const CandidateFilters& Filters);

    const std::vector<Candidate>& Rows() const { return List; }
    int Count() const { return int(List.size()); }
    // The row's width or height, NoValue for a row that does not exist.
    int X(int Row) const;
    int Y(int Row) const;
    // The first row of exactly X x Y, -1 when there is none.
    int Find(int X, int Y) const;

private:
    CandidateGrid Grid{32, 1024, 1, 1};
    std::vector<Candidate> List;
};
