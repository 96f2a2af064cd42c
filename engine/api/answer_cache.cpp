/*
 * Answers read requests from a per-key cache of serialized replies, so that each key's answer is
 * made once per database write generation. answer tries a fresh kept reply, then waits on a flight
 * another request has under way, and only then starts its own. make_now builds the reply under the
 * database's lock and keep stores it. The Landing guard hands the outcome to the waiters, and
 * mutex_ guards both maps and every Flight.
 */
#include "api/answer_cache.hpp"

namespace quorvell::engine {

ApiResult AnswerCache::answer(const std::string& key, const std::function<ApiResult()>& make) {
  // Every write committed before this request must show in its answer.
  const std::uint64_t wanted = db_.write_generation();
  std::unique_lock lock(mutex_);
  for (;;) {
    if (auto kept = fresh(key)) return *kept;
    auto flight = flights_.find(key);
    if (flight == flights_.end()) break;
    // Copying the shared pointer keeps the Flight alive after Landing erases it from the map.
    auto waited = flight->second;
    landed_.wait(lock, [&] { return waited->result.has_value(); });
    if (waited->generation >= wanted) return *waited->result;
  }
  auto flight = std::make_shared<Flight>();
  flights_.emplace(key, flight);
  lock.unlock();

  // Whatever happens to `make`, the waiting requests are released.
  struct Landing {
    AnswerCache& cache;
    const std::string& key;
    std::shared_ptr<Flight> flight;
    // Runs on return and also when make throws. In that case result is still empty, and the error
    // set here is what lets the waiters' predicate pass.
    ~Landing() {
      std::lock_guard lock(cache.mutex_);
      if (!flight->result) {
        flight->result = std::unexpected(internal_error("the answer was not made"));
      }
      cache.flights_.erase(key);
      cache.landed_.notify_all();
    }
  } landing{*this, key, flight};

  auto [made, generation] = make_now(key, make);
  std::lock_guard relock(mutex_);
  flight->generation = generation;
  flight->result = made;
  return made;
}

std::optional<Reply> AnswerCache::fresh(const std::string& key) const {
  auto found = kept_.find(key);
  if (found == kept_.end() || found->second.generation != db_.write_generation() ||
      Clock::now() - found->second.made_at >= max_age_) {
    return std::nullopt;
  }
  return Reply{.status = found->second.status, .body = nullptr, .body_text = found->second.text};
}

std::pair<ApiResult, std::uint64_t> AnswerCache::make_now(const std::string& key,
                                                         const std::function<ApiResult()>& make) {
  Kept kept;
  ApiResult made;
  {
    // Generation and time are taken inside the lock, before make runs.
    auto guard = db_.lock();
    kept.generation = db_.write_generation();
    kept.made_at = Clock::now();
    made = make();
  }
  if (!made) return {std::move(made), kept.generation};
  kept.status = made->status;
  kept.text = made->body_text ? made->body_text
                              : std::make_shared<const std::string>(json_text(made->body));
  const std::uint64_t generation = kept.generation;
  Reply reply{.status = kept.status, .body = nullptr, .body_text = kept.text};
  keep(key, std::move(kept));
  return {std::move(reply), generation};
}

void AnswerCache::keep(const std::string& key, Kept kept) {
  std::lock_guard lock(mutex_);
  auto found = kept_.find(key);
  // A slower request may bring an answer older than the one another thread kept meanwhile.
  if (found != kept_.end() && found->second.made_at > kept.made_at) return;
  // A key already kept is replaced without eviction. A new key beyond capacity first drops entries
  // of older generations, which fresh refuses anyway, and then one arbitrary entry.
  if (found == kept_.end() && kept_.size() >= capacity_) {
    std::erase_if(kept_, [current = db_.write_generation()](const auto& entry) {
      return entry.second.generation != current;
    });
    if (kept_.size() >= capacity_) kept_.erase(kept_.begin());
  }
  kept_.insert_or_assign(key, std::move(kept));
}

}  // namespace quorvell::engine
