#pragma once

#include "models/user.h"

#include <QString>

#include <optional>

namespace marvu {

// How the meter shows a fraction: the rounded percentage (halves up) and the colour, which follows
// the fraction itself: "danger" from 0.85, "warning" from 0.6, else "success".
struct QuotaMeterLook {
    int percent = 0;
    QString tone;
};
QuotaMeterLook quotaMeterLook(double fraction);

}  // namespace marvu
