/*
 * Turns a detected scan type, and the scan handlings an encode can take, into the captions the
 * crop window lists. ScanChoices puts FromSource first, captioned with the handling
 * ScanHandlingFor picks for the detected scan, then the four fixed handlings in a set order.
 */
#include "crop/scan_choice.h"

#include "core/scan_handling.h"

namespace {

// FromSource leaves the switch and reads "Auto", as does any value outside the named enumerators.
QString HandlingCaption(ScanHandling Handling) {
    switch (Handling) {
    case ScanHandling::None:
        return QStringLiteral("None");
    case ScanHandling::Deinterlace:
        return QStringLiteral("Deinterlace");
    case ScanHandling::InverseTelecine:
        return QStringLiteral("Inverse telecine");
    case ScanHandling::FilmRate:
        return QStringLiteral("Film rate");
    case ScanHandling::FromSource:
        break;
    }
    return QStringLiteral("Auto");
}

} // namespace

QString ScanTypeCaption(ScanType Scan) {
    switch (Scan) {
    case ScanType::Progressive:
        return QStringLiteral("Progressive");
    case ScanType::InterlacedTff:
        return QStringLiteral("Interlaced (top field first)");
    case ScanType::InterlacedBff:
        return QStringLiteral("Interlaced (bottom field first)");
    case ScanType::SoftTelecine:
        return QStringLiteral("Soft telecine");
    case ScanType::HardTelecine:
        return QStringLiteral("Hard telecine");
    case ScanType::Mixed:
        return QStringLiteral("Mixed");
    case ScanType::Unknown:
        break;
    }
    // Unknown, and any value the switch does not name, reads "Not known".
    return QStringLiteral("Not known");
}

QList<ScanChoiceItem> ScanChoices(ScanType Detected) {
    // The mapped handling's caption is lower-cased after "Auto: ", so "Inverse telecine" reads
    // "Auto: inverse telecine".
    QList<ScanChoiceItem> Items = {
        {ScanHandling::FromSource,
         QStringLiteral("Auto: ") + HandlingCaption(ScanHandlingFor(Detected)).toLower()}};
    for (ScanHandling Handling : {ScanHandling::None, ScanHandling::Deinterlace,
                                  ScanHandling::InverseTelecine, ScanHandling::FilmRate})
        Items.append({Handling, HandlingCaption(Handling)});
    return Items;
}
