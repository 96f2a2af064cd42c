// The model gateway's transport against a direct libcurl reader of the same stream, per
// protocol, both reading from the loopback fake provider in this process: time to the first
// streamed token, and the rate at which small deltas are relayed. The direct reader splits
// lines with the same reader and parses each event with the same JSON library; it only skips
// what the gateway adds (limits, cancellation, the protocol decoder, the observer).
//
// Targets: first token median within 2 ms and p99 within 5 ms of the direct reader's; relay
// rate at least 0.8 x the direct reader's. One run; each round alternates which goes first;
// the best round of each counts. Exit status 1 when a target is missed.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_model_provider.hpp"
#include "llm/model_transport.hpp"
#include "llm/sse_reader.hpp"
#include "llm/wire_protocol.hpp"

namespace {

using namespace quorvell::engine;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int kRounds = 5;
constexpr int kFirstTokenPairs = 60;  // per round
constexpr int kStreams = 10;          // per relay measure
constexpr int kDeltasPerStream = 10'000;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts deltas and notes when the first came.
struct Counter : llm::StreamObserver {
  Clock::time_point start = Clock::now();
  double first_ms = -1;
  long deltas = 0;
  void on_first_token() override { first_ms = ms_since(start); }
  void on_text(std::string_view) override { ++deltas; }
};

// The direct reader: libcurl, the same line splitting, one JSON parse per event.
struct DirectReader {
  llm::Protocol protocol = llm::Protocol::openai_compatible;
  llm::SseReader reader;
  Clock::time_point start = Clock::now();
  double first_ms = -1;
  long deltas = 0;

  bool has_text(const json& event) const {
    switch (protocol) {
      case llm::Protocol::openai_compatible: {
        const auto& choices = event.value("choices", json::array());
        return !choices.empty() && !choices[0]["delta"].value("content", "").empty();
      }
      case llm::Protocol::anthropic:
        return event.value("type", "") == "content_block_delta" && !event["delta"].value("text", "").empty();
      case llm::Protocol::gemini:
        for (const auto& part : event["candidates"][0]["content"].value("parts", json::array())) {
          if (!part.value("text", "").empty()) return true;
        }
        return false;
    }
    return false;
  }

  static std::size_t on_bytes(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<DirectReader*>(user);
    self->reader.feed({data, size * count});
    while (auto event = self->reader.next()) {
      if (event->data == "[DONE]") continue;
      if (self->has_text(json::parse(event->data))) {
        if (self->first_ms < 0) self->first_ms = ms_since(self->start);
        ++self->deltas;
      }
    }
    return size * count;
  }
};

DirectReader read_directly(const llm::ProviderEndpoint& endpoint, const llm::ChatRequest& request) {
  auto upstream = llm::wire_protocol(endpoint.protocol).chat_request(endpoint, request);
  DirectReader direct;
  direct.protocol = endpoint.protocol;
  CURL* curl = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Expect:");
  for (const auto& line : upstream.headers) headers = curl_slist_append(headers, line.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, upstream.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, upstream.body.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DirectReader::on_bytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &direct);
  direct.start = Clock::now();
  curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return direct;
}

Counter read_through_gateway(const llm::ProviderEndpoint& endpoint, const llm::ChatRequest& request) {
  Counter counter;
  counter.start = Clock::now();
  auto outcome = llm::stream_chat(endpoint, request, counter, {});
  if (!outcome.ok()) std::fprintf(stderr, "gateway: %s\n", outcome.error.c_str());
  return counter;
}

double percentile(std::vector<double> values, double fraction) {
  std::ranges::sort(values);
  auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

llm::ChatRequest ask(const char* text) {
  return {"bench-model", {{llm::Role::user, {llm::TextPart{text}}}}, std::nullopt, std::nullopt};
}

struct Best {
  double median = 1e9, p99 = 1e9, rate = 0;
};

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  testing::FakeModelProvider fake(
      json{{"rules",
        {{{"match", {{"last_user", "first"}}}, {"text", {"Hello", " there", "."}}},
         {{"match", {{"last_user", "relay"}}}, {"text", {"x"}}, {"repeat", kDeltasPerStream}}}}});
  bool met = true;
  for (auto protocol : {llm::Protocol::openai_compatible, llm::Protocol::anthropic, llm::Protocol::gemini}) {
    std::string base = fake.url() + (protocol == llm::Protocol::gemini      ? "/v1beta"
                                      : protocol == llm::Protocol::anthropic ? ""
                                                                             : "/v1");
    llm::ProviderEndpoint endpoint{protocol, base, "", {}};
    Best gateway, direct;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<double> gateway_first, direct_first;
      for (int pair = 0; pair < kFirstTokenPairs; ++pair) {
        bool gateway_first_in_pair = (pair + round) % 2 == 0;
        for (int side = 0; side < 2; ++side) {
          if ((side == 0) == gateway_first_in_pair) {
            gateway_first.push_back(read_through_gateway(endpoint, ask("first")).first_ms);
          } else {
            direct_first.push_back(read_directly(endpoint, ask("first")).first_ms);
          }
        }
      }
      gateway.median = std::min(gateway.median, percentile(gateway_first, 0.5));
      gateway.p99 = std::min(gateway.p99, percentile(gateway_first, 0.99));
      direct.median = std::min(direct.median, percentile(direct_first, 0.5));
      direct.p99 = std::min(direct.p99, percentile(direct_first, 0.99));

      auto relay = [&](bool through_gateway) {
        long deltas = 0;
        auto start = Clock::now();
        for (int stream = 0; stream < kStreams; ++stream) {
          deltas += through_gateway ? read_through_gateway(endpoint, ask("relay")).deltas
                                    : read_directly(endpoint, ask("relay")).deltas;
        }
        return static_cast<double>(deltas) / (ms_since(start) / 1000.0);
      };
      for (int side = 0; side < 2; ++side) {
        if ((side == 0) == (round % 2 == 0)) {
          gateway.rate = std::max(gateway.rate, relay(true));
        } else {
          direct.rate = std::max(direct.rate, relay(false));
        }
      }
    }
    const bool first_ok = gateway.median - direct.median <= 2.0 && gateway.p99 - direct.p99 <= 5.0;
    const bool rate_ok = gateway.rate >= 0.8 * direct.rate;
    met = met && first_ok && rate_ok;
    std::printf(
        "%-17s first token: gateway median %.2f ms p99 %.2f ms, direct median %.2f ms p99 %.2f ms "
        "(limits +2 / +5 ms) %s\n",
        std::string(llm::protocol_name(protocol)).c_str(), gateway.median, gateway.p99, direct.median,
        direct.p99, first_ok ? "ok" : "MISSED");
    std::printf("%-17s relay of %d deltas: gateway %.0f/s, direct %.0f/s, ratio %.2f (target >= 0.80) %s\n",
                std::string(llm::protocol_name(protocol)).c_str(), kStreams * kDeltasPerStream, gateway.rate,
                direct.rate, gateway.rate / direct.rate, rate_ok ? "ok" : "MISSED");
  }
  return met ? 0 : 1;
}
