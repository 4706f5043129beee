#pragma once

#include "crop_window_fixture.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

// The command line tested two ways: the real built program run as a process
// (exit status, standard output and error), and the windows in-process on
// the same inputs, so the two can be compared. The program runs from a copy
// in a folder of its own, whose kadrel2.ini the tests control, in an
// environment without any display.
class CommandLineTest : public CropWindowTest {
public:
    struct Result {
        int Status = -1;
        QByteArray Out, Err;
        // Standard output read as one JSON object; empty when it is none.
        QJsonObject Json() const;
    };

    // A film long enough, at a DVD's bytes per second, for the running-time
    // scan to land in its last second: 100 frames (4 s) of 352 x 288 at
    // 25 f/s and 4 Mbit/s.
    static TTestVideoSpec FilmSpec() {
        return {.Width = 352, .Height = 288, .Frames = 100, .BitRateKbit = 4000};
    }

    // The program's copy the tests run.
    static QString ProgramCopy();

protected:
    void SetUp() override;

    // Runs the program's copy with Arguments, in Folder when one is given.
    static Result Kadrel(const QStringList& Arguments, const QString& Folder = {});
    // The same on the offscreen platform, for arguments that start the
    // windows.
    static Result KadrelWindows(const QStringList& Arguments);

    // The settings file beside the program's copy.
    static QString ProgramSettings();
    // Text as the settings file of both the program's copy and the windows
    // (restarted, so every window reads it as at a start).
    void PutBothSettings(const QByteArray& Text);

    static QString Film() { return Video(QStringLiteral("film.vob"), FilmSpec()); }

    // A path in the test's own folder.
    QString Temp(const QString& Name) const { return Files.filePath(Name); }
};
