#include "api/answer_cache.hpp"

namespace quorvell::engine {

ApiResult AnswerCache::answer(const std::string& key, const std::function<ApiResult()>& make) {
  {
    std::lock_guard lock(mutex_);
    auto found = kept_.find(key);
    if (found != kept_.end() && found->second.generation == db_.write_generation() &&
        Clock::now() - found->second.made_at < max_age_) {
      return Reply{
          .status = found->second.status, .body = nullptr, .body_text = found->second.text};
    }
  }
  Kept kept;
  ApiResult made;
  {
    auto guard = db_.lock();
    kept.generation = db_.write_generation();
    kept.made_at = Clock::now();
    made = make();
  }
  if (!made) return made;
  kept.status = made->status;
  kept.text = made->body_text ? made->body_text
                              : std::make_shared<const std::string>(json_text(made->body));
  keep(key, kept);
  return Reply{.status = kept.status, .body = nullptr, .body_text = std::move(kept.text)};
}

void AnswerCache::keep(const std::string& key, Kept kept) {
  std::lock_guard lock(mutex_);
  auto found = kept_.find(key);
  // A slower request may bring an answer older than the one another thread kept meanwhile.
  if (found != kept_.end() && found->second.made_at > kept.made_at) return;
  if (found == kept_.end() && kept_.size() >= capacity_) {
    std::erase_if(kept_, [current = db_.write_generation()](const auto& entry) {
      return entry.second.generation != current;
    });
    if (kept_.size() >= capacity_) kept_.erase(kept_.begin());
  }
  kept_.insert_or_assign(key, std::move(kept));
}

}  // namespace quorvell::engine
