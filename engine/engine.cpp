/*
 * Starts and stops the daemon. Engine::start creates the home, token and database, binds the
 * listener, then has build_routes wire every section's stores, services and routes onto one router
 * before it starts the background workers. build_routes is the only place that fixes the order of
 * construction: collections first, then the daily-loop services, the vault watcher, the settings,
 * pairing and backup routes, the messaging link, chat, agents and study. stop() takes this down
 * again: workers first, then the link, the listener, the event loops and finally the agents.
 * run_engine_program joins configuration, start, signal handling and serving into one process run.
 */
#include "engine.hpp"

#include <sys/stat.h>

#include <iostream>
#include <thread>

#include "agents/agent_service.hpp"
#include "api/collection_routes.hpp"
#include "api/search.hpp"
#include "core/local_time.hpp"
#include "core/log.hpp"
#include "core/token.hpp"
#include "engine_services.hpp"
#include "llm/llm_services.hpp"
#include "llm/model_gateway.hpp"
#include "reminders/bark_channel.hpp"
#include "reminders/desktop_channel.hpp"
#include "reminders/missed_reminders.hpp"
#include "reminders/reminder_collection.hpp"
#include "sections/agents.hpp"
#include "sections/backup.hpp"
#include "sections/brief.hpp"
#include "sections/chat/chat_routes.hpp"
#include "sections/clipper.hpp"
#include "sections/health.hpp"
#include "sections/inbox.hpp"
#include "sections/inbox_routes.hpp"
#include "sections/llm/llm_routes.hpp"
#include "sections/obsidian.hpp"
#include "sections/pairing.hpp"
#include "sections/reminder_brief.hpp"
#include "sections/reminders.hpp"
#include "sections/settings.hpp"
#include "sections/study/study_mistakes.hpp"
#include "sections/study/study_profiles.hpp"
#include "sections/study/study_routes.hpp"
#include "sections/test_push.hpp"
#include "sections/todos.hpp"
#include "storage/schema.hpp"
#include "wechat/wechat_channel.hpp"
#include "wechat/wechat_link.hpp"
#include "wechat/wechat_routes.hpp"

namespace quorvell::engine {

namespace {

// Finds a store by a linear scan over its table name, or returns nullptr when no collection
// declares that table. build_routes dereferences the result for "agent_sessions", so
// build_collections must always declare that table.
std::shared_ptr<CollectionStore> store_of(const std::vector<std::shared_ptr<CollectionStore>>& stores,
                                          const std::string& table) {
  for (const auto& store : stores) {
    if (store->collection().table == table) return store;
  }
  return nullptr;
}

// The reminder service over its store, the scheduler's delivery channels, and the missed
// reminders every newly opened socket is greeted with.
void build_reminders(EngineServices& services, std::shared_ptr<CollectionStore> store, Database& db,
                     const std::shared_ptr<SharedState>& state, const PublishEvent& publish) {
  // The reminder service takes over the store pointer. Every change it reports wakes the
  // scheduler, so the scheduler does not keep sleeping on a stale due time.
  services.reminders = std::make_unique<ReminderService>(std::move(store), publish);
  services.reminders->on_change([&scheduler = services.scheduler] { scheduler.wake(); });
  // The desktop channel gets a live count of open sockets rather than a snapshot, so each delivery
  // sees the current number.
  services.scheduler.add_channel(std::make_shared<DesktopChannel>(publish, [state] { return state->socket_count(); }));
  services.scheduler.add_channel(std::make_shared<BarkChannel>([&db] { return load_settings(db); }));
  // Each new socket runs this greeting. Every missed reminder it claims, in the client's
  // Accept-Language, becomes one JSON text message.
  state->set_greeting([&db](const std::string& accept_language) {
    std::vector<std::string> messages;
    for (const auto& notice : claim_missed_reminders(db, accept_language, now_instant())) messages.push_back(notice.dump());
    return messages;
  });
}

}  // namespace

// Each early return destroys the engine, and ~Engine calls stop(). That is why stop() checks every
// member that a partial start may have left unset.
std::expected<std::unique_ptr<Engine>, std::string> Engine::start(const EngineConfig& config,
                                                                  const EnvironmentLookup& environment) {
  std::error_code ec;
  std::filesystem::create_directories(config.home, ec);
  if (ec) return std::unexpected("creating the home " + config.home.string() + ": " + ec.message());
  // The token is loaded or created before the database opens. A failure here leaves only the home
  // directory behind.
  auto token = load_or_create_token(config.home);
  if (!token) return std::unexpected(token.error());
  auto db = Database::open(config.home / "quorvell.db");
  if (!db) return std::unexpected(db.error());
  // The core schema is migrated before the Engine exists, so every collection and section table
  // later builds on it.
  if (auto migrated = migrate_core_schema(**db); !migrated) return std::unexpected(migrated.error());

  auto engine = std::make_unique<Engine>(config, std::move(*db), std::move(*token));
  // Bound before the routes are built, so that they know the real port (port 0 picks one).
  // Nothing is served before run().
  auto handler = std::make_shared<const HttpHandler>(engine->router_, engine->token_,
                                                     StaticFiles(config.web_dist));
  // The listener needs the loops and the shared socket state, which are members. It can therefore
  // only be opened once the Engine object exists.
  auto listener = Listener::open(engine->loops_, config.host, config.port, handler, engine->state_);
  if (!listener) return std::unexpected(listener.error());
  engine->listener_ = std::move(*listener);
  // Routes are built after binding because the pairing route reads listener_->port().
  if (auto built = engine->build_routes(environment); !built) return std::unexpected(built.error());
  // The workers start only after build_routes has succeeded. Until then inbox_triage and
  // vault_watcher are still null.
  engine->services_->scheduler.start();
  engine->services_->inbox_triage->start();
  engine->services_->vault_watcher->start();
  engine->wechat_->start();
  engine->listener_->run();
  return engine;
}

Engine::Engine(const EngineConfig& config, std::unique_ptr<Database> db, std::string token)
    : config_(config), db_(std::move(db)), token_(std::move(token)) {}

Engine::~Engine() { stop(); }

// Wraps the event as {"event": ..., "payload": ...}, serialises it once and hands the text to the
// shared state for every socket.
void Engine::publish(const std::string& event, const nlohmann::json& payload) {
  state_->send(nlohmann::json{{"event", event}, {"payload", payload}}.dump());
}

std::expected<void, std::string> Engine::build_routes(const EnvironmentLookup& environment) {
  // Sections get this callback instead of the Engine itself. It always goes through
  // Engine::publish and its event envelope.
  PublishEvent publish = [this](const std::string& event, const nlohmann::json& payload) {
    this->publish(event, payload);
  };
  // The model services must exist first, because EngineServices builds its gateway from them.
  auto llm = llm::LlmServices::open(*db_, ids_, config_.home, Calendar::system());
  if (!llm) return std::unexpected(llm.error());
  // The settings loader reads the database again on every call, so changed settings show at once.
  services_ = std::make_unique<EngineServices>(*db_, ids_, [db = db_.get()] { return load_settings(*db); }, publish,
                                               std::move(*llm));
  if (auto built = build_collections(publish); !built) return built;
  add_daily_loop_routes(publish);
  auto folder_events = inotify_folder_events();
  services_->vault_watcher = std::make_unique<VaultWatcher>(
      services_->vault, publish, folder_events ? std::move(*folder_events) : nullptr);
  add_health_route(router_, *db_, QUORVELL_VERSION, obsidian_app_installed(environment),
                   [&vault = services_->vault, &watcher = *services_->vault_watcher] {
                     // The health route asks the watcher and the vault index on each request, so
                     // it reports live values.
                     return NotesHealth{watcher.active(), vault.index().doc_count(vault.locate())};
                   });
  add_settings_routes(router_, *db_, publish,
                      {.environment = environment,
                       .engine_home = config_.home,
                       .on_vault_moved = [&watcher = *services_->vault_watcher] { watcher.relocate(); }});
  // This route is the one that needs the real port. With port 0, listener_->port() is the number
  // the system chose.
  add_pairing_route(router_, *db_,
                    {.listen_host = config_.host, .port = listener_->port(), .token = token_, .network = system_network()});
  add_backup_routes(router_, *db_, ids_, config_.home, git_runner(environment), publish);
  // The notes search collection maps onto the "obsidian_docs" table, alongside the generic stores.
  add_search_route(router_, *db_, stores_, {{kNotesSearchCollection, "obsidian_docs"}});
  add_obsidian_routes(router_, *services_, publish);
  // The messaging link must exist before the test-push route, which captures wechat_.get().
  if (auto wechat = add_wechat(publish); !wechat) return wechat;
  add_test_push_route(router_, *db_, publish, [state = state_] { return state->socket_count(); },
                      [link = wechat_.get()](const std::string& title, const std::string& body) {
                        return link->push(title, body).detail;
                      });
  add_llm_routes(router_, services_->llm, services_->gateway, publish);
  if (auto chat = add_chat_routes(router_, {*db_, ids_, services_->llm, services_->gateway, services_->vault, publish});
      !chat) {
    return std::unexpected("preparing the chat: " + chat.error());
  }
  // The agent service needs the agent_sessions store and the vault. Its start() runs before its
  // routes are added, so a failed start adds no routes.
  agents_ = std::make_unique<agents::AgentService>(agents::AgentServiceContext{.db = *db_,
                                                                               .sessions = *store_of(stores_, "agent_sessions"),
                                                                               .ids = ids_,
                                                                               .publish = publish,
                                                                               .environment = environment,
                                                                               .home = config_.home,
                                                                               .vault = services_->vault});
  if (auto started = agents_->start(); !started) return std::unexpected(started.error());
  add_agent_routes(router_, *agents_);
  // Study routes come last. Their result becomes the result of build_routes.
  return study::add_study_routes(router_, {.db = *db_,
                                           .ids = ids_,
                                           .engine_home = config_.home,
                                           .environment = environment,
                                           .publish = publish,
                                           .profiles = store_of(stores_, "study_profiles"),
                                           .mistakes = store_of(stores_, "study_mistakes"),
                                           .reminders = *services_->reminders});
}

std::expected<void, std::string> Engine::build_collections(const PublishEvent& publish) {
  // The store keeps a reference to its declaration, so all are in place before any store.
  collections_ = {inbox_collection(),          agent_session_collection(),        reminder_collection(),
                  todo_collection(),           study::study_profile_collection(), study::study_mistake_collection()};
  // Each collection gets its table made, its generic routes added and its store kept in stores_,
  // in declaration order. The first table that fails ends the build with that table's name in the
  // error.
  for (const auto& collection : collections_) {
    auto store = std::make_shared<CollectionStore>(*db_, ids_, collection);
    if (auto made = store->ensure_table(); !made) {
      return std::unexpected("preparing the " + collection.table + " table: " + made.error());
    }
    add_collection_routes(router_, store, publish);
    stores_.push_back(std::move(store));
  }
  return {};
}

void Engine::add_daily_loop_routes(const PublishEvent& publish) {
  build_reminders(*services_, store_of(stores_, "reminders"), *db_, state_, publish);
  add_reminder_routes(router_, *services_->reminders);
  add_todo_routes(router_, store_of(stores_, "todos"), *services_->reminders, services_->inbox_converters,
                  services_->brief);
  auto inbox = store_of(stores_, "inbox_items");
  // The triage worker must exist before the inbox routes that get a reference to it.
  services_->inbox_triage = std::make_unique<InboxTriageWorker>(inbox, services_->llm, services_->gateway, publish);
  add_inbox_routes(router_, inbox, *services_->inbox_triage, services_->inbox_converters, services_->brief,
                   services_->vault, publish);
  add_clipper_routes(router_, *services_);
  // The reminder contributor joins the brief before the brief routes serve it.
  services_->brief.add(reminder_brief(*db_));
  add_brief_routes(router_, *db_, services_->brief, services_->vault, publish);
}

std::expected<void, std::string> Engine::add_wechat(const PublishEvent& publish) {
  auto link = wechat::WeChatLink::open(
      {.engine_home = config_.home,
       .login_base_url = [db = db_.get()] {
         // Read on every call, so a changed setting takes effect without a restart. It yields ""
         // when the settings fail to load or the key is missing.
         auto settings = load_settings(*db);
         return settings ? settings->value("wechat_ilink_base_url", "") : std::string();
       },
       // The pairing address without its token.
       .workbench_url = [this] {
         ApiRequest request;
         request.path = "/api/v1/settings/pairing";
         auto pairing = router_.dispatch(std::move(request));
         const std::string url = pairing ? pairing->body.value("pairing_url", "") : "";
         return url.substr(0, url.find('?'));
       },
       .publish = publish,
       .local_api = [this](ApiRequest request) { return router_.dispatch(std::move(request)); }});
  if (!link) return std::unexpected(link.error());
  wechat_ = std::move(*link);
  wechat::add_wechat_routes(router_, *wechat_);
  // The channel is added only after the link exists. The scheduler stops before wechat_ in stop(),
  // so it cannot push through a stopped link.
  services_->scheduler.add_channel(std::make_shared<wechat::WeChatChannel>(*wechat_));
  return {};
}

void Engine::run(unsigned threads) { loops_.run(threads); }

// Producers stop before the link they push through and before the listener and loops, so no work
// starts on a shut-down transport.
void Engine::stop() {
  if (services_) {
    services_->scheduler.stop();
    if (services_->inbox_triage) services_->inbox_triage->stop();
    if (services_->vault_watcher) services_->vault_watcher->stop();
  }
  if (wechat_) wechat_->stop();
  if (listener_) listener_->stop();
  loops_.stop();
  // Runs end after the loops, so no request starts another meanwhile.
  if (agents_) agents_->shutdown();
}

void Engine::stop_on_signals() {
  // The signal set waits on the first loop. It is handled only while run() is serving.
  signals_.emplace(loops_.first(), SIGINT, SIGTERM);
  signals_->async_wait([this](const boost::system::error_code& ec, int) {
    // A cancelled wait reports an error code and does not stop the engine a second time.
    if (!ec) stop();
  });
}

int run_engine_program(const std::filesystem::path& exe_dir, bool show_pairing_link) {
  auto environment = process_environment();
  auto config = config_from_environment(environment, exe_dir);
  if (!config) {
    std::cerr << "quorvell-daemon: " << config.error() << '\n';
    return 1;
  }
  auto engine = Engine::start(*config, environment);
  if (!engine) {
    std::cerr << "quorvell-daemon: " << engine.error() << '\n';
    return 1;
  }
  // Uses the engine's port rather than the configured one, so port 0 is logged as the real port.
  const std::string address = "http://" + config->host + ":" + std::to_string((*engine)->port());
  log_line("quorvell-daemon " QUORVELL_VERSION " listening on " + address + ", home " +
           config->home.string() +
           (config->web_dist.empty() ? ", no page files" : ", page from " + config->web_dist.string()));
  if (show_pairing_link) {
    std::cout << "Open the workbench: " << address << "/?token=" << (*engine)->token() << std::endl;
  }
  (*engine)->stop_on_signals();
  (*engine)->run(std::max(2u, std::thread::hardware_concurrency()));
  // Logged only after run() returns, that is, after stop() from a signal or elsewhere.
  log_line("quorvell-daemon stopped");
  return 0;
}

}  // namespace quorvell::engine
