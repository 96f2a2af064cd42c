#pragma once

#include <functional>
#include <string>

#include "daemon_health/supervisor_env.h"

namespace quorvell::daemon_health {

// Receives each new tray tooltip text.
using TooltipSink = std::function<void(const std::string&)>;

// The tray tooltip texts that report the engine's state.
namespace tray_status {

inline constexpr const char* kStarting = "Quorvell · 正在启动内置引擎...";
inline constexpr const char* kNoLocalEngine =
    "Quorvell · 未检测到本地守护进程，请运行 make dev-daemon 或检查内嵌引擎";
inline constexpr const char* kLocalNotReady = "Quorvell · 本机引擎未就绪";

// "Quorvell · 本机引擎在线 (127.0.0.1:<port>)".
[[nodiscard]] std::string local_online(const SupervisorEnv& env);
// "Quorvell · 引擎启动异常: <error>".
[[nodiscard]] std::string start_failed(const std::string& error);
// "Quorvell · 已连接云端 (<url>)".
[[nodiscard]] std::string remote_connected(const std::string& url);
// "Quorvell · 云端不可达 (<url>)", shown at start-up.
[[nodiscard]] std::string remote_unreachable(const std::string& url);
// "Quorvell · 云端暂不可达 (<url>)", shown after switching.
[[nodiscard]] std::string remote_temporarily_unreachable(const std::string& url);

}  // namespace tray_status
}  // namespace quorvell::daemon_health
