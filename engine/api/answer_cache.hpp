#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "api/api_types.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// Serialized answers of read requests, each kept until the next committed write to the
// database, so that a list asked for again and again is built once per change. An answer is
// also made anew once it is `max_age` old, so that it follows what no write of the engine
// tells of (a database that fails, a file changed by another program). Safe from any thread.
// Holds at most `capacity` answers (keys come from clients' query parameters).
//
// One request at a time makes the answer of a key: the others asking for it meanwhile wait for
// that answer instead of each taking the database's lock to make the same one again.
class AnswerCache {
 public:
  using Clock = std::chrono::steady_clock;

  AnswerCache(Database& db, std::size_t capacity, Clock::duration max_age)
      : db_(db), capacity_(capacity), max_age_(max_age) {}

  // The answer under `key`: the kept one when no write has been committed since it was made,
  // else the one `make` returns, which is kept when it succeeded. `make` runs under the
  // database's lock, so what it reads is the state the kept answer is stamped with. A request
  // that finds the answer of its key being made waits for it, and takes it when it holds every
  // write committed before the request came (a failure included); else it makes its own.
  [[nodiscard]] ApiResult answer(const std::string& key, const std::function<ApiResult()>& make);

 private:
  struct Kept {
    std::uint64_t generation = 0;
    Clock::time_point made_at;
    unsigned status = 200;
    std::shared_ptr<const std::string> text;
  };
  // An answer being made; `result` is set when it is done.
  struct Flight {
    std::uint64_t generation = 0;
    std::optional<ApiResult> result;
  };

  [[nodiscard]] std::optional<Reply> fresh(const std::string& key) const;
  // Makes the answer under the database's lock and keeps it when it succeeded; returns it with
  // the write generation it holds.
  [[nodiscard]] std::pair<ApiResult, std::uint64_t> make_now(const std::string& key,
                                                             const std::function<ApiResult()>& make);
  void keep(const std::string& key, Kept kept);

  Database& db_;
  std::size_t capacity_;
  Clock::duration max_age_;
  std::mutex mutex_;
  std::condition_variable landed_;
  std::unordered_map<std::string, Kept> kept_;
  std::unordered_map<std::string, std::shared_ptr<Flight>> flights_;
};

}  // namespace quorvell::engine
