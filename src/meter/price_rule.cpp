/*
 * Holds prices per kilometre, typed or stored, to one range. Typed text that does not parse or
 * falls outside it gives no value, while a stored price outside it gives way to the fallback.
 */
#include "meter/price_rule.h"

#include <cmath>

#include "platform/culture.h"
#include "platform/prefs.h"

// Both ends count as usable: 0.01 passes, while 0, NaN and the infinities fail.
bool usable_price(float price) { return std::isfinite(price) && price >= kPriceMin && price <= kPriceMax; }

std::optional<float> price_from_text(const Culture& culture, std::string_view text) {
    const std::optional<float> price = culture.parse_float(text);
    if (!price || !usable_price(*price)) return std::nullopt;
    return price;
}

float stored_default_price(const Prefs& prefs) {
    const float stored = prefs.get_float(kDefaultPriceKey, kPriceFallback);
    return usable_price(stored) ? stored : kPriceFallback;
}

bool stored_default_price_refused(const Prefs& prefs) {
    return prefs.has_key(kDefaultPriceKey) && !usable_price(prefs.get_float(kDefaultPriceKey, kPriceFallback));
}

std::string price_refused_text(const Prefs& prefs, const Culture& culture) {
    const auto tr = [&prefs](std::string_view key, std::string_view english) { return tr_text(prefs, key, english); };
    // The limits shown are the constants usable_price tests, so the message follows a change of
    // the range.
    std::string text = tr("price_per_km_refused", "The price per kilometre must be a number from {0} to {1}.");
    text = put_value(std::move(text), "{0}", culture.general(kPriceMin));
    return put_value(std::move(text), "{1}", culture.general(kPriceMax));
}
