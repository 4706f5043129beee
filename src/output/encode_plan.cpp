/*
 * Cuts plan arguments into literal text and the {output}, {work} and {rate} places, and fills
 * those places in for one run. It also decides whether the last step reruns when the output misses
 * its target size, and at what bitrate. FillPlaces relies on PlanParts, and CorrectedKbps gives 0
 * unless PlanRunsAgain holds.
 */
#include "output/encode_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The places in the order PlanPart::Kind counts them from Output.
constexpr const char* Places[] = {PlanOutput, PlanWork, PlanRate};

} // namespace

QList<PlanPart> PlanParts(const QString& Argument) {
    if (Argument.startsWith(QLatin1Char('/')) || Argument.startsWith(QLatin1String("./")))
        return {PlanPart{PlanPart::Text, Argument}};
    QList<PlanPart> Parts;
    QString Text;
    // The scan tests every place word as a prefix at each position; a position with no match adds
    // one character to the text. For example, "pass=1:stats={work}/x265.log" becomes Text
    // "pass=1:stats=", Work, Text "/x265.log".
    for (qsizetype At = 0; At < Argument.size();) {
        const QStringView Rest = QStringView(Argument).mid(At);
        const auto Found =
            std::find_if(std::begin(Places), std::end(Places), [Rest](const char* Place) {
                return Rest.startsWith(QLatin1String(Place));
            });
        if (Found == std::end(Places)) {
            Text += Argument[At++];
            continue;
        }
        if (!Text.isEmpty())
            Parts << PlanPart{PlanPart::Text, Text};
        Text.clear();
        // The matched word's index in Places, added to Output, gives the Kind, so Places must stay
        // in the enum's order starting from Output.
        Parts << PlanPart{PlanPart::Kind(PlanPart::Output + (Found - std::begin(Places))), {}};
        At += qsizetype(std::strlen(*Found));
    }
    // An empty argument still yields one empty Text piece, so the list is never empty and
    // FillPlaces returns "".
    if (!Text.isEmpty() || Parts.isEmpty())
        Parts << PlanPart{PlanPart::Text, Text};
    return Parts;
}

QString FillPlaces(const QString& Argument, const PlanPlaces& Places) {
    QString Filled;
    for (const PlanPart& Part : PlanParts(Argument)) {
        switch (Part.What) {
        case PlanPart::Output:
            Filled += Places.Output;
            break;
        case PlanPart::Work:
            Filled += Places.Work;
            break;
        case PlanPart::Rate:
            Filled += QString::number(Places.RateKbps);
            break;
        case PlanPart::Text:
            Filled += Part.Value;
            break;
        }
    }
    return Filled;
}

bool PlanRunsAgain(const EncodePlan& Plan) {
    return Plan.RateKbps > 0 && Plan.TargetMB > 0 && Plan.Seconds > 0;
}

std::int64_t PlanTargetBytes(const EncodePlan& Plan) {
    // A megabyte counts as 1024*1024 bytes: 700 MB is 734003200 bytes, and the 1% tolerance on it
    // is 7340032 bytes.
    return std::llround(Plan.TargetMB * 1024 * 1024);
}

std::int64_t PlanToleranceBytes(const EncodePlan& Plan) {
    return std::llround(double(PlanTargetBytes(Plan)) * PlanSizeTolerance);
}

int CorrectedKbps(const EncodePlan& Plan, std::int64_t Bytes) {
    if (!PlanRunsAgain(Plan))
        return 0;
    const double Target = double(PlanTargetBytes(Plan));
    const double Off = double(Bytes) - Target;
    if (std::abs(Off) <= double(PlanToleranceBytes(Plan)))
        return 0;
    // Dividing the miss in bytes by the seconds gives bytes per second, and *8/1000 turns that
    // into kbit/s. Example: 20971520 bytes over target across 5400 s at 1000 kbit/s takes off
    // about 31.07, giving 969.
    const int Kbps = int(std::lround(Plan.RateKbps - Off * 8 / Plan.Seconds / 1000));
    // A miss larger than the whole rate gives 0, which the caller reads as no rerun.
    return Kbps > 0 ? Kbps : 0;
}
