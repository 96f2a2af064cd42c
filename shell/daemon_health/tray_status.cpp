/*
 * Builds the tray tooltip texts that have a variable part, each by concatenating a fixed prefix
 * with the local engine address, an error text or a remote URL, inserted exactly as given.
 */
#include "daemon_health/tray_status.h"

namespace quorvell::daemon_health::tray_status {

std::string local_online(const SupervisorEnv& env) {
  return "Quorvell · 本机引擎在线 (" + env.local_address() + ")";
}

std::string start_failed(const std::string& error) {
  return "Quorvell · 引擎启动异常: " + error;
}

std::string remote_connected(const std::string& url) {
  return "Quorvell · 已连接云端 (" + url + ")";
}

std::string remote_unreachable(const std::string& url) {
  return "Quorvell · 云端不可达 (" + url + ")";
}

std::string remote_temporarily_unreachable(const std::string& url) {
  return "Quorvell · 云端暂不可达 (" + url + ")";
}

}  // namespace quorvell::daemon_health::tray_status
