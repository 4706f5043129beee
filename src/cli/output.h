#pragma once

#include "core/std_func.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// What the commands print: aligned text for people on standard output, one
// JSON object for programs, and messages on standard error.

struct Fact {
    QString Label; // "Frame rate"
    QString Value; // "25 frames/s (25/1)"
};

// One fact a line, the values lined up after the longest label.
QString AlignedFacts(const QList<Fact>& Facts);

// "green", "yellow" or "red"; empty for no lamp.
QString LampName(Lamp Colour);

// Text in UTF-8 on standard output, as it is (no line end added).
void PrintOut(const QString& Text);
// The object as indented JSON text on standard output.
void PrintJson(const QJsonObject& Object);
// A message on standard error, prefixed with "kadrel: " and ended by a line
// end. The carriage returns the windows' boxes break lines with become line
// ends.
void PrintError(const QString& Message);
