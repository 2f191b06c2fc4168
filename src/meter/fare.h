#pragma once
// The meter's fare rule, shared by the running trip and the history's totals.
#include <algorithm>
#include <cmath>

// Below this distance the fare is the distance divided by the price; from it on, multiplied.
inline constexpr float kShortTripKm = 1.2f;
// The largest fare the meter charges, either sign. A float is exact to the unit here, and the figure
// still reads at a glance on the fare area ("9999999.00"); a price so large or so small that the rule
// gives more is a mistyped price, not a fare, so the fare stops at this figure as a mechanical meter
// stops at all nines. What is drawn, stored and printed is then the same figure.
inline constexpr float kFareLimit = 9999999.0f;

// Always a finite number: a price of 0 (or -0) makes the short-trip fare 0 rather than a division by
// zero, and a result beyond the limit (infinity included) is held at it.
inline float meter_fare(float km, float price) {
    float fare = 0.0f;
    if (km < kShortTripKm) {
        fare = price == 0.0f ? 0.0f : km / price;
    } else {
        fare = km * price;
    }
    if (std::isnan(fare)) return 0.0f;
    return std::clamp(fare, -kFareLimit, kFareLimit) + 0.0f;  // + 0 turns -0 (0 km at a negative price) into 0
}
