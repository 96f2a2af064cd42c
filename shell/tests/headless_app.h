// Test helpers: an application on the headless backend with a small window set.
#pragma once

#include <functional>

#include "platform/app.h"
#include "platform/headless/headless_backend.h"

namespace quorvell::testing_support {

inline platform::AppConfig two_window_config() {
  platform::AppConfig config;
  config.identity = {"Quorvell", "0.1.0", "com.quorvell.desktop"};
  platform::WindowConfig main;
  main.label = "main";
  platform::WindowConfig quick;
  quick.label = "quick-capture";
  quick.visible = false;
  platform::WindowConfig other;
  other.label = "other";
  config.windows = {main, quick, other};
  return config;
}

struct HeadlessApp {
  platform::HeadlessBackend* backend;
  platform::App app;
};

// Builds on a fresh headless backend after `configure` adds what the test needs.
inline HeadlessApp make_headless_app(const std::function<void(platform::Builder&)>& configure,
                                     platform::AppConfig config = two_window_config()) {
  auto backend = std::make_unique<platform::HeadlessBackend>();
  auto* raw = backend.get();
  platform::Builder builder(std::move(backend));
  configure(builder);
  auto app = builder.build(std::move(config));
  if (!app) throw std::runtime_error(app.error());
  return {raw, *app};
}

}  // namespace quorvell::testing_support
