/*
 * Keeps a decimal as a signed 128-bit count of 10^-10 units. `parse` splits text into a sign,
 * digits without leading zeros and a power of ten, then builds the unit count digit by digit with
 * overflow checks and rounds on the first dropped digit. The arithmetic methods detect overflow
 * with compiler builtins and round every rescaling through `divide_rounded`. `text` writes the
 * digits backwards and trims them, and `json` reparses that text as a JSON number.
 */
#include "sections/investing/decimal.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace quorvell::engine::investing {

namespace {

// A non-positive exponent returns 1. `unit_scale` is 10^10, which fits easily in 128 bits.
constexpr DecimalUnits power_of_ten(int exponent) {
  DecimalUnits value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

constexpr DecimalUnits unit_scale = power_of_ten(Decimal::fraction_digits);

DecimalUnits magnitude(DecimalUnits value) {
  return value < 0 ? -value : value;
}

// `numerator / denominator` rounded half away from zero (denominator not zero).
DecimalUnits divide_rounded(DecimalUnits numerator, DecimalUnits denominator) {
  // C++ division truncates toward zero. Comparing `rest` with `|denominator| - rest` tests `2*rest
  // >= |denominator|` without doubling, so it cannot overflow. For example, 25/10 gives 2 with
  // rest 5, and 5 >= 5 makes 3; -25/10 has differing signs and gives -3; 24/10 has rest 4 < 6 and
  // stays 2.
  const DecimalUnits quotient = numerator / denominator;
  const DecimalUnits rest = magnitude(numerator % denominator);
  if (rest >= magnitude(denominator) - rest) {
    return (numerator < 0) != (denominator < 0) ? quotient - 1 : quotient + 1;
  }
  return quotient;
}

// The digits and the power of ten of a plain decimal text (sign, digits, point, exponent).
struct DecimalText {
  bool negative = false;
  std::string digits;  // without leading zeros
  int exponent = 0;    // value = digits * 10^exponent
};

// Returns nothing when there is no digit at all ("", "-", "."). It also returns nothing for an "e"
// with no digits after it, or for any character left after the number. Both "5." and ".5" are
// accepted.
std::optional<DecimalText> split_number(std::string_view text) {
  DecimalText out;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) out.negative = text[at++] == '-';
  bool any_digit = false;
  bool after_point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      any_digit = true;
      // Leading zeros are skipped, but after the point each one still lowers the exponent: "0.05"
      // gives digits "5" with exponent -2.
      if (!(out.digits.empty() && c == '0')) out.digits.push_back(c);
      if (after_point) --out.exponent;
    } else if (c == '.' && !after_point) {
      after_point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negative_exponent = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
      negative_exponent = text[at++] == '-';
    int exponent = 0;
    const std::size_t first = at;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at) {
      // Capping at 1000 keeps `int` from overflowing on a long exponent. Any capped value is far
      // outside the range either way: large ones overflow in `parse`, and small ones round to
      // zero.
      exponent = std::min(exponent * 10 + (text[at] - '0'), 1000);
    }
    if (at == first) return std::nullopt;
    out.exponent += negative_exponent ? -exponent : exponent;
  }
  if (at != text.size()) return std::nullopt;
  return out;
}

}  // namespace

Decimal Decimal::of(std::int64_t value) {
  return Decimal(static_cast<DecimalUnits>(value) * unit_scale);
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  const auto number = split_number(text);
  if (!number) return std::nullopt;
  // For "12.5", digits are "125" with exponent -1, so shift is 9. The three digits give 125, and
  // nine multiplications by ten give 1.25e11 units, which is 12.5 * 10^10.
  const int shift = number->exponent + fraction_digits;  // units = digits * 10^shift
  // A negative shift drops that many trailing digits. For "0.123456789012", the 12 digits with
  // shift -2 keep 10, giving 1234567890. `kept_count` is negative when every digit falls below
  // 10^-10, and the result is then 0.
  const auto kept_count = static_cast<long>(number->digits.size()) + std::min(shift, 0);
  DecimalUnits units = 0;
  for (long i = 0; i < kept_count; ++i) {
    if (__builtin_mul_overflow(units, 10, &units) ||
        __builtin_add_overflow(units, number->digits[static_cast<std::size_t>(i)] - '0', &units)) {
      return std::nullopt;
    }
  }
  // Only the first dropped digit decides the rounding. It rounds the magnitude before the sign is
  // applied, which makes it half away from zero.
  if (shift < 0 && kept_count >= 0 &&
      static_cast<std::size_t>(kept_count) < number->digits.size() &&
      number->digits[static_cast<std::size_t>(kept_count)] >= '5') {
    ++units;
  }
  // The loop stops once `units` is zero, so "0e1000" costs no multiplications and cannot overflow.
  for (int i = 0; i < shift && units != 0; ++i) {
    if (__builtin_mul_overflow(units, 10, &units)) return std::nullopt;
  }
  return Decimal(number->negative ? -units : units);
}

std::optional<Decimal> Decimal::from_json(const nlohmann::json& value) {
  // A JSON number is read through its `dump()` text, so exponent forms go through `split_number`
  // as well.
  if (value.is_number()) return parse(value.dump());
  if (value.is_string()) return parse(value.get_ref<const std::string&>());
  return std::nullopt;
}

Decimal Decimal::rounded(int places) const {
  // `places` is clamped to 0..10. For 2 places, factor is 10^8: 1.235 is 12350000000 units, which
  // becomes 124 after rounding and 1.24 after scaling back.
  const int dropped = fraction_digits - std::clamp(places, 0, fraction_digits);
  const DecimalUnits factor = power_of_ten(dropped);
  return Decimal(divide_rounded(units_, factor) * factor);
}

std::string Decimal::text() const {
  std::string out;  // written from the last digit backwards
  DecimalUnits rest = magnitude(units_);
  // The loop emits at least the ten fraction digits and puts the point after them, then continues
  // while integer digits remain.
  for (int i = 0; i < fraction_digits || rest != 0; ++i) {
    if (i == fraction_digits) out.push_back('.');
    out.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  }
  // A value below one has no integer digits, so ".0" is added; reversed, it becomes the leading
  // "0.".
  if (out.size() == static_cast<std::size_t>(fraction_digits)) out += ".0";
  // The fraction is written in full; drop its trailing zeros and then a bare point.
  const std::size_t significant = out.find_first_not_of('0');
  out.erase(0, out[significant] == '.' ? significant + 1 : significant);
  if (units_ < 0) out.push_back('-');
  std::reverse(out.begin(), out.end());
  return out;
}

nlohmann::json Decimal::json(int places) const {
  return nlohmann::json::parse(rounded(places).text());
}

std::optional<Decimal> Decimal::plus(Decimal other) const {
  DecimalUnits sum = 0;
  if (__builtin_add_overflow(units_, other.units_, &sum)) return std::nullopt;
  return Decimal(sum);
}

std::optional<Decimal> Decimal::minus(Decimal other) const {
  DecimalUnits difference = 0;
  if (__builtin_sub_overflow(units_, other.units_, &difference)) return std::nullopt;
  return Decimal(difference);
}

std::optional<Decimal> Decimal::times(Decimal other) const {
  DecimalUnits product = 0;
  // The product of two unit counts carries 10^20, so one division by 10^10 brings it back: 1.5 * 2
  // gives 3e20, then 3e10, which is 3. Nothing is returned whenever this unscaled product
  // overflows.
  if (__builtin_mul_overflow(units_, other.units_, &product)) return std::nullopt;
  return Decimal(divide_rounded(product, unit_scale));
}

std::optional<Decimal> Decimal::divided_by(Decimal other) const {
  DecimalUnits scaled = 0;
  // The dividend is scaled up first so that ten decimals survive. For 1 / 3, 1e20 / 3e10 rounds to
  // 3333333333, which is 0.3333333333.
  if (other.units_ == 0 || __builtin_mul_overflow(units_, unit_scale, &scaled)) return std::nullopt;
  return Decimal(divide_rounded(scaled, other.units_));
}

nlohmann::json json_or_null(const std::optional<Decimal>& value, int places) {
  return value ? value->json(places) : nlohmann::json();
}

}  // namespace quorvell::engine::investing
