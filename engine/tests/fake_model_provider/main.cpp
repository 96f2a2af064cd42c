// quorvell-fake-model-provider: a loopback model provider for tests and demonstrations.
// Usage: quorvell-fake-model-provider [--port N] [--script FILE]
// Prints the port it listens on, then serves until SIGINT or SIGTERM.
#include <fstream>
#include <iostream>
#include <string>

#include "fake_model_provider.hpp"
#include "stop_signals.hpp"

int main(int argc, char** argv) {
  using quorvell::engine::testing::FakeModelProvider;
  std::uint16_t port = 0;
  nlohmann::json script = nlohmann::json::object();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--port") {
      port = static_cast<std::uint16_t>(std::stoul(argv[i + 1]));
    } else if (option == "--script") {
      std::ifstream file(argv[i + 1]);
      script = nlohmann::json::parse(file, nullptr, false);
      if (auto checked = quorvell::engine::testing::check_script(script); !checked) {
        std::cerr << "quorvell-fake-model-provider: " << argv[i + 1] << ": " << checked.error() << '\n';
        return 2;
      }
    } else {
      std::cerr << "usage: quorvell-fake-model-provider [--port N] [--script FILE]\n";
      return 2;
    }
  }
  const quorvell::engine::testing::StopSignals stop;
  FakeModelProvider provider(script, port);
  std::cout << provider.port() << std::endl;
  stop.wait();
  return 0;
}
