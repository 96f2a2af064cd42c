#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvell::engine::llm {

// Tokens of a text when the provider reports none: one per CJK character plus one per four
// other characters (rounded up).
[[nodiscard]] std::int64_t estimate_tokens(std::string_view text);

// The reference price table's date, shown beside estimated costs.
inline constexpr std::string_view kReferencePricesAsOf = "2026-12-01";

// The estimated cost in US dollars of a call, from the dated reference-price table: the model
// family is matched on the id after its last "/". Unknown models and providers on a loopback
// host cost 0.
[[nodiscard]] double estimated_cost_usd(const std::string& base_url, const std::string& model,
                                        std::int64_t prompt_tokens, std::int64_t completion_tokens);

}  // namespace quorvell::engine::llm
