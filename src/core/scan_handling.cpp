/*
 * Decides how an encode treats its source's scan and the frame rate that follows from that choice,
 * and converts handlings to and from their names. ChosenScanHandling resolves FromSource through
 * ScanHandlingFor, and OutputFrameRate builds on ChosenScanHandling. The HandlingNames table
 * serves both name directions and the order of the name list.
 */
#include "core/scan_handling.h"

namespace {

struct HandlingName {
    ScanHandling Handling;
    const char* Name;
};

// A handling without a row here prints as "auto" and cannot be parsed; ScanHandlingNames lists the
// rows in this order.
constexpr HandlingName HandlingNames[] = {
    {ScanHandling::FromSource, "auto"},         {ScanHandling::None, "none"},
    {ScanHandling::Deinterlace, "deinterlace"}, {ScanHandling::InverseTelecine, "inverse_telecine"},
    {ScanHandling::FilmRate, "film_rate"},
};

} // namespace

ScanHandling ScanHandlingFor(ScanType Scan) {
    switch (Scan) {
    case ScanType::InterlacedTff:
    case ScanType::InterlacedBff:
    case ScanType::Mixed:
        return ScanHandling::Deinterlace;
    case ScanType::HardTelecine:
        return ScanHandling::InverseTelecine;
    case ScanType::SoftTelecine:
        return ScanHandling::FilmRate;
    // An unknown scan is treated like progressive video: no handling.
    case ScanType::Progressive:
    case ScanType::Unknown:
        break;
    }
    return ScanHandling::None;
}

ScanHandling ChosenScanHandling(const EncodeJob& Job) {
    return Job.Scan == ScanHandling::FromSource ? ScanHandlingFor(Job.Source.Scan) : Job.Scan;
}

Fraction OutputFrameRate(const EncodeJob& Job) {
    const Fraction& Rate = Job.Source.FrameRate;
    // An invalid rate is handed back as it is, not scaled.
    if (!Rate.isValid())
        return Rate;
    switch (ChosenScanHandling(Job)) {
    case ScanHandling::InverseTelecine:
    case ScanHandling::FilmRate:
        return Rate * Fraction(4, 5);
    default:
        return Rate;
    }
}

QString ScanHandlingName(ScanHandling Handling) {
    for (const HandlingName& Each : HandlingNames)
        if (Each.Handling == Handling)
            return QString::fromLatin1(Each.Name);
    return QStringLiteral("auto");
}

QStringList ScanHandlingNames() {
    QStringList Names;
    for (const HandlingName& Each : HandlingNames)
        Names << QString::fromLatin1(Each.Name);
    return Names;
}

bool ParseScanHandling(const QString& Name, ScanHandling& Handling) {
    for (const HandlingName& Each : HandlingNames)
        if (Name.compare(QLatin1String(Each.Name), Qt::CaseInsensitive) == 0) {
            Handling = Each.Handling;
            return true;
        }
    return false;
}
