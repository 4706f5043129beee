/*
 * Builds, multiplies and parses exact ratios, keeping each one reduced with a positive denominator
 * so that equal values compare equal member by member. Every result goes through the reducing
 * constructor, and bad input collapses to 0/1, which ParseFraction turns into an error.
 */
#include "core/fraction.h"

#include "core/errors.h"

#include <QRegularExpression>

#include <cmath>
#include <numeric>

Fraction::Fraction(std::int64_t Num, std::int64_t Den) {
    // The early return leaves the default 0/1: both 16/0 and -1/2 give it.
    if (Den <= 0 || Num < 0)
        return;
    // With Den above zero the gcd is positive: 60000 and 2002 share 2, giving 30000/1001.
    const std::int64_t Common = std::gcd(Num, Den);
    N = Common > 0 ? Num / Common : 0;
    D = Common > 0 ? Den / Common : 1;
    if (N == 0)
        D = 1;
}

QString Fraction::rateText() const {
    return QStringLiteral("%1/%2").arg(N).arg(D);
}

QString Fraction::aspectText() const {
    return QStringLiteral("%1:%2").arg(N).arg(D);
}

Fraction Fraction::operator*(const Fraction& Other) const {
    // Cross-reduce first, so the products of two reduced fractions stay small.
    const std::int64_t G1 = std::gcd(N, Other.D);
    const std::int64_t G2 = std::gcd(Other.N, D);
    const std::int64_t A = G1 > 0 ? G1 : 1;
    const std::int64_t B = G2 > 0 ? G2 : 1;
    return Fraction((N / A) * (Other.N / B), (D / B) * (Other.D / A));
}

Fraction FrameRateOf(double Fps) {
    // The negated comparison also rejects NaN.
    if (!(Fps > 0) || !std::isfinite(Fps) || Fps > 1e6)
        return {};
    static const Fraction Standard[] = {{24000, 1001}, {24, 1},        {25, 1}, {30000, 1001},
                                        {30, 1},       {48, 1},        {50, 1}, {60000, 1001},
                                        {60, 1},       {120000, 1001}, {120, 1}};
    // 29.97 lies within 0.01 of 30000/1001 (29.97003) and returns it; 23.5 matches none and
    // becomes 23500/1000, reduced to 47/2.
    for (const Fraction& Rate : Standard)
        if (std::abs(Rate.value() - Fps) < 0.01)
            return Rate;
    return Fraction(std::llround(Fps * 1000), 1000);
}

Fraction ParseFraction(const QString& Text, bool Rate) {
    // With at most nine digits on each side, both numbers stay far inside 64 bits.
    static const QRegularExpression Pair(
        QStringLiteral("^\\s*(\\d{1,9})\\s*[/:xX]\\s*(\\d{1,9})\\s*$"));
    static const QRegularExpression Decimal(
        QStringLiteral("^\\s*(\\d{1,9}(\\.\\d{0,9})?|\\.\\d{1,9})\\s*$"));
    const auto Refuse = [&Text] {
        return KadrelError(QStringLiteral("'%1' is not a valid ratio").arg(Text.left(40)));
    };
    Fraction Result;
    if (const QRegularExpressionMatch M = Pair.match(Text); M.hasMatch()) {
        Result = Fraction(M.captured(1).toLongLong(), M.captured(2).toLongLong());
    } else if (Decimal.match(Text).hasMatch()) {
        const double Value = Text.trimmed().toDouble();
        // Decimals that are not rates keep four places: "1.7778" becomes 17778/10000, reduced to
        // 8889/5000.
        Result = Rate ? FrameRateOf(Value) : Fraction(std::llround(Value * 10000), 10000);
    }
    // A zero on either side reduces to 0/1 and is refused here, as is text that neither pattern
    // matched.
    if (!Result.isValid())
        throw Refuse();
    return Result;
}
