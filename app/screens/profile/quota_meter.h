#pragma once

#include "models/user.h"

#include <QString>

#include <optional>

namespace marvu {

// The month's data use of a free account as a fraction within 0..1; none for a paid account and
// when the backend sent no quota, or a quota below 1 byte.
std::optional<double> quotaFraction(const User &user);

// How the meter shows a fraction: the rounded percentage (halves up) and the colour, which follows
// the fraction itself: "danger" from 0.85, "warning" from 0.6, else "success".
struct QuotaMeterLook {
    int percent = 0;
    QString tone;
};
QuotaMeterLook quotaMeterLook(double fraction);

}  // namespace marvu
