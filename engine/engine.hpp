#pragma once

#include <boost/asio/signal_set.hpp>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "core/config.hpp"
#include "core/record_id.hpp"
#include "net/io_context_pool.hpp"
#include "net/listener.hpp"
#include "net/shared_state.hpp"
#include "storage/collection_store.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

namespace agents {
class AgentService;
}
namespace wechat {
class WeChatLink;
}
struct EngineServices;

// The running engine: its home, token, database, API and listening socket.
class Engine {
 public:
  // Prepares the home (created if missing), the token, the database and the routes, and binds
  // the socket. An error text that says what failed, e.g. that the port is in use.
  [[nodiscard]] static std::expected<std::unique_ptr<Engine>, std::string> start(
      const EngineConfig& config, const EnvironmentLookup& environment);

  Engine(const EngineConfig& config, std::unique_ptr<Database> db, std::string token);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Serves on `threads` threads, one event loop each, until stop() or, when enabled,
  // SIGINT/SIGTERM.
  void run(unsigned threads);
  // Stops serving and makes run() return; safe from any thread.
  void stop();
  // Makes SIGINT and SIGTERM stop the engine.
  void stop_on_signals();

  [[nodiscard]] std::uint16_t port() const { return listener_->port(); }
  [[nodiscard]] const std::string& token() const { return token_; }
  // Sends a live event to every open socket.
  void publish(const std::string& event, const nlohmann::json& payload);

 private:
  [[nodiscard]] std::expected<void, std::string> build_routes(const EnvironmentLookup& environment);
  [[nodiscard]] std::expected<void, std::string> build_collections(const PublishEvent& publish);
  // Reminders, to-dos, the inbox and today's brief.
  void add_daily_loop_routes(const PublishEvent& publish);
  // The messaging bot's link, routes and reminder channel.
  [[nodiscard]] std::expected<void, std::string> add_wechat(const PublishEvent& publish);

  EngineConfig config_;
  std::unique_ptr<Database> db_;
  std::string token_;
  RecordIdGenerator ids_;
  std::vector<Collection> collections_;
  std::vector<std::shared_ptr<CollectionStore>> stores_;
  // Goes after the routes that call it and before the stores and database it uses.
  std::unique_ptr<agents::AgentService> agents_;
  // The messaging bot; outlives the reminder scheduler that pushes through it.
  std::unique_ptr<wechat::WeChatLink> wechat_;
  // The shared services sections call (engine_services.hpp), built with the routes.
  std::unique_ptr<EngineServices> services_;
  Router router_;
  std::shared_ptr<SharedState> state_ = std::make_shared<SharedState>();
  // Declared last so that it, and the sessions its handlers hold, go before what they use.
  IoContextPool loops_;
  std::optional<boost::asio::signal_set> signals_;
  std::shared_ptr<Listener> listener_;
};

// The program: reads the environment, starts the engine and serves until a signal. With
// `show_pairing_link` it prints the page's address with the token for a person at a terminal.
// Returns the exit status: 0 after a clean stop, 1 when the engine could not start.
[[nodiscard]] int run_engine_program(const std::filesystem::path& exe_dir, bool show_pairing_link);

}  // namespace quorvell::engine
