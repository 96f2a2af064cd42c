#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/record_id.hpp"
#include "storage/database.hpp"
#include "test_support.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine::testing {

// A vault writer over a fresh database, with settings that point at a vault inside a temporary
// folder (which a test may change or empty); the events the writer publishes are recorded.
class TempVaultTest : public ::testing::Test {
 protected:
  void SetUp() override;

  [[nodiscard]] std::filesystem::path vault() const { return home_.path() / "My Vault"; }

  TempDir home_;
  std::unique_ptr<Database> db_;
  RecordIdGenerator ids_;
  nlohmann::json settings_;
  std::vector<nlohmann::json> events_;
  std::unique_ptr<VaultWriter> writer_;
};

}  // namespace quorvell::engine::testing
