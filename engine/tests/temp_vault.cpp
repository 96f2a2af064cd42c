/*
 * Opens a fresh database in the temporary home, applies the core schema, creates the vault folder,
 * and builds the writer. The writer's callbacks read the fixture's current settings_ on each call,
 * so tests can change settings_ later, and every published event is appended to events_.
 */
#include "temp_vault.hpp"

#include "storage/schema.hpp"

namespace quorvell::engine::testing {

void TempVaultTest::SetUp() {
  db_ = std::move(Database::open(home_.path() / "quorvell.db").value());
  ASSERT_TRUE(migrate_core_schema(*db_));
  std::filesystem::create_directories(vault());
  settings_ = {{"obsidian_vault_path", vault().string()}, {"obsidian_managed_prefix", "Quorvell"}};
  writer_ = std::make_unique<VaultWriter>(
      *db_, ids_, [this]() -> std::expected<nlohmann::json, std::string> { return settings_; },
      [this](const std::string& event, const nlohmann::json& payload) {
        events_.push_back({{"event", event}, {"payload", payload}});
      });
}

}  // namespace quorvell::engine::testing
