#pragma once

// DVD-Video discs made at test time: program streams from the test-video generator (a frame
// code in every picture, MP2 audio beside it) authored into a VIDEO_TS folder by dvdauthor,
// and an ISO image of the folder made by genisoimage. Both programs run for real.

#include "test_video.h"

#include <QString>
#include <QStringList>

#include <vector>

// One source file of a title: it becomes one or more cells (a new one at each chapter mark).
struct TTestDvdPiece {
    int Frames = 25;
    // Chapter marks in it as dvdauthor takes them ("0", "0:01"); "0" starts a chapter with it.
    QString Chapters;
    int BarTop = 0, BarBottom = 0; // letterbox bars, to tell pieces apart and for Autocrop
};

struct TTestDvdTitle {
    std::vector<TTestDvdPiece> Pieces;
};

// A title set: all its titles share one picture format.
struct TTestDvdTitleSet {
    bool Pal = true;    // 720 x 576 at 25 f/s, else 720 x 480 at 29.97
    bool Wide = false;  // 16:9, else 4:3
    bool Small = false; // 352 pixels wide and half the lines: a DVD's smallest picture
    std::vector<TTestDvdTitle> Titles;
};

struct TTestDvdSpec {
    std::vector<TTestDvdTitleSet> Sets;
};

// A piece's stream as the generator writes it: its size, rate, aspect and bars, so that
// ReadFrameNumber reads its frames.
TTestVideoSpec TestDvdPieceSpec(const TTestDvdTitleSet& Set, const TTestDvdPiece& Piece);

// Authors Spec into Folder (which gets a VIDEO_TS folder) from source streams written into
// Sources as piece1.mpg, piece2.mpg ... in the order of the sets, titles and pieces. Titles
// are numbered in the same order, from 1. Throws std::runtime_error when a step fails.
void WriteTestDvd(const QString& Folder, const QString& Sources, const TTestDvdSpec& Spec);

// An ISO image of the DVD in Folder (the folder holding VIDEO_TS), as a disc would be copied.
void WriteTestDvdImage(const QString& Folder, const QString& ImageFile);

// Splits a title set's VTS_nn_1.VOB into VTS_nn_1.VOB and VTS_nn_2.VOB after FirstSectors
// sectors: the 1 GB parts of a real disc, made small.
void SplitTitleSetVob(const QString& VideoTs, int TitleSet, qint64 FirstSectors);

// Sets the scrambling bits of every audio and video packet of a VOB file and garbles their
// payload, as a copy of an encrypted disc made without decrypting it holds.
void ScrambleVob(const QString& Vob);

// The disc most DVD tests read:
//   title set 1, PAL 16:9: title 1 (the longest, 5 s): a piece of 75 frames with chapters at
//     0 and 1 s, then a letterboxed piece of 50 frames (its own chapter): three chapters,
//     cells from two source files; title 2 (the shortest, 1 s): one piece of 25 frames;
//   title set 2, NTSC 4:3: title 3 (2 s): 60 frames with chapters at 0 and 1 s.
TTestDvdSpec StandardTestDvd();

// Runs Program with Arguments and gives its standard output; throws std::runtime_error when it
// cannot start or fails.
QByteArray RunTool(const QString& Program, const QStringList& Arguments);
