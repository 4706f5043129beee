/*
 * Prints command results: AlignedFacts pads labels into one column for people, PrintOut and
 * PrintJson write UTF-8 to standard output, and PrintError writes prefixed messages to standard
 * error, all through Write.
 */
#include "cli/output.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace {

void Write(std::FILE* Stream, const QByteArray& Bytes) {
    std::fwrite(Bytes.constData(), 1, size_t(Bytes.size()), Stream);
    // Flushed at once, so text on standard output and standard error appears in the order it was
    // written.
    std::fflush(Stream);
}

} // namespace

QString AlignedFacts(const QList<Fact>& Facts) {
    qsizetype Column = 0;
    for (const Fact& Line : Facts)
        Column = std::max(Column, Line.Label.size());
    QString Text;
    for (const Fact& Line : Facts)
        Text += Line.Label.leftJustified(Column + 2) + Line.Value + QLatin1Char('\n');
    return Text;
}

QString LampName(Lamp Colour) {
    switch (Colour) {
    case Lamp::Green:
        return QStringLiteral("green");
    case Lamp::Yellow:
        return QStringLiteral("yellow");
    case Lamp::Red:
        return QStringLiteral("red");
    case Lamp::None:
        break;
    }
    return {};
}

void PrintOut(const QString& Text) {
    Write(stdout, Text.toUtf8());
}

void PrintJson(const QJsonObject& Object) {
    Write(stdout, QJsonDocument(Object).toJson(QJsonDocument::Indented));
}

void PrintError(const QString& Message) {
    QString Text = Message;
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Write(stderr, (QStringLiteral("kadrel: ") + Text + QLatin1Char('\n')).toUtf8());
}
