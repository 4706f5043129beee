#pragma once

#include <QString>

#include <cstdint>

// An exact ratio of two whole numbers: frame rates (30000/1001) and aspect
// ratios (16:9, 64:45) travel as fractions so nothing is lost on the way from
// the stream to an output. Always kept reduced with a positive denominator;
// 0/1 stands for "not known".
class Fraction {
public:
    constexpr Fraction() = default;
    // Num / Den reduced; a zero or negative denominator gives 0/1.
    Fraction(std::int64_t Num, std::int64_t Den);

    std::int64_t num() const { return N; }
    std::int64_t den() const { return D; }
    bool isValid() const { return N > 0; }
    double value() const { return double(N) / double(D); }

    // "30000/1001", "25/1": how frame rates are written for programs.
    QString rateText() const;
    // "16:9", "4:3": how aspect ratios are written.
    QString aspectText() const;

    Fraction operator*(const Fraction& Other) const;
    Fraction inverse() const { return N > 0 ? Fraction(D, N) : Fraction(); }
    friend bool operator==(const Fraction&, const Fraction&) = default;

private:
    std::int64_t N = 0;
    std::int64_t D = 1;
};

// The standard video frame rate nearest to Fps when it lies within 0.01
// frames per second of one (29.97 gives 30000/1001, 25 gives 25/1), else
// Fps kept to a thousandth. 0/1 for a rate of 0 or less.
Fraction FrameRateOf(double Fps);

// A ratio typed by a person or a program: "30000/1001", "16:9", "16x9",
// "29.97" or "25". Raises KadrelError naming the text when it is none of
// these or not greater than 0. Decimal texts of frame rates go through
// FrameRateOf when Rate is set.
Fraction ParseFraction(const QString& Text, bool Rate = false);
