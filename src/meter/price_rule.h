#pragma once
// The one rule for a price per kilometre. The settings field, the tier screen's default-price form, a
// tier's price, start-up and the tier lookup all take a price through it, so the same prices are
// accepted and refused everywhere, with the same message, and what is charged is what is shown.
#include <optional>
#include <string>
#include <string_view>

class Culture;
class Prefs;

// A price is a number from kPriceMin to kPriceMax. Below, the short-trip rule (distance divided by
// the price) turns a slip of the finger into a fare of thousands, and 0 or less is no price at all;
// above, every trip from 1.2 km on is held at the largest fare. Both ends draw on the display.
inline constexpr float kPriceMin = 0.01f;
inline constexpr float kPriceMax = 9999999.0f;
// The price when none is stored, or the stored one breaks the rule.
inline constexpr float kPriceFallback = 1.0f;
// Where the default price is stored.
inline constexpr const char* kDefaultPriceKey = "price_per_km_val";

bool usable_price(float price);
// A typed price in the phone's culture, when it is a number the rule takes.
std::optional<float> price_from_text(const Culture& culture, std::string_view text);
// The stored default price by the rule; kPriceFallback when absent or refused.
float stored_default_price(const Prefs& prefs);
// Whether the stored default price is present and refused (an older version or a hand wrote it).
bool stored_default_price_refused(const Prefs& prefs);
// What a driver is told when a price is refused, in the driver's language.
std::string price_refused_text(const Prefs& prefs, const Culture& culture);
