/*
 * Serves the route that starts a coding-agent install of a software entry. dispatch_install checks
 * the provider, loads the entry, makes the install folder and asks the agent service for a held
 * session carrying a bilingual install instruction. install_folder picks the user's data folder
 * from XDG_DATA_HOME or HOME and makes a per-entry folder below it. The route captures the store
 * and environment by value and the agent service by reference, so that service must outlive the
 * router.
 */
#include "sections/software_dispatch.hpp"

#include "agents/providers.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// The flag the held session is created with.
constexpr const char* kInstallFlag = "software_install";

// The folder an install works in: below the user's data folder, one per software entry.
std::expected<std::filesystem::path, ApiError> install_folder(const EnvironmentLookup& environment,
                                                              const std::string& id) {
  std::filesystem::path data;
  // XDG_DATA_HOME counts only when it is absolute; a relative value falls back to HOME.
  if (auto xdg = environment("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    data = *xdg;
  } else if (auto home = environment("HOME"); home && !home->empty()) {
    // For example HOME=/home/u and id "abc" give /home/u/.local/share/quorvell-installs/abc.
    data = std::filesystem::path(*home) / ".local" / "share";
  } else {
    // Neither variable usable: 409 instead of making a folder somewhere else.
    return std::unexpected(
        conflict({"找不到用户数据目录，无法为安装任务创建工作文件夹。",
                  "No user data folder is known, so no folder can be made for the install."}));
  }
  const auto folder = data / "quorvell-installs" / id;
  std::error_code error;
  // Creating a folder that already exists succeeds, so a repeated dispatch reuses the same folder.
  std::filesystem::create_directories(folder, error);
  if (error)
    return std::unexpected(internal_error("making " + folder.string() + ": " + error.message()));
  // Restricts the folder to its owner (read, write and enter).
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  return folder;
}

std::string install_instruction(const nlohmann::json& entry, bool english) {
  const std::string name = entry["name"];
  // A missing or non-string official address leaves out the official source clause in either
  // language.
  const std::string site =
      entry["official_url"].is_string() ? entry["official_url"].get<std::string>() : "";
  if (english) {
    return "Install " + name + " on this machine" +
           (site.empty() ? "" : " from its official source (" + site + ")") +
           ". Use the platform's package manager or the vendor's official installer, verify the "
           "download, "
           "and confirm the installed version runs. Work only in this folder for downloads; do not "
           "enter, "
           "store or print any password or key. Summarise what you installed and how to start it.";
  }
  return "在本机安装 " + name + (site.empty() ? "" : "（官方来源：" + site + "）") +
         "。使用系统包管理器或厂商官方安装程序，校验下载内容，并确认安装后的版本能运行。下载文件只"
         "放在本文件夹；"
         "不要输入、保存或打印任何密码或密钥。最后总结安装了什么以及如何启动。";
}

ApiResult dispatch_install(CollectionStore& software, agents::AgentService& agents,
                           const EnvironmentLookup& environment, const ApiRequest& request) {
  // Without a provider parameter the default is used; any unknown id is a 400 before anything is
  // read.
  const std::string provider = request.query_or("provider", "antigravity");
  if (agents::find_provider(provider) == nullptr) {
    return std::unexpected(bad_request(
        {"参数 provider 必须是以下之一：antigravity, codex, codebuddy, opencode。",
         "Parameter provider must be one of: antigravity, codex, codebuddy, opencode."}));
  }
  auto entry = software.get(request.params.at("id"));
  // A storage error is a 500; a missing entry is the collection's 404.
  if (!entry) return std::unexpected(internal_error(entry.error()));
  if (!*entry) return std::unexpected(not_found(software.collection().not_found));
  // The folder is named by the stored entry's id.
  auto folder = install_folder(environment, (**entry)["id"]);
  if (!folder) return std::unexpected(folder.error());
  const bool english = prefers_english(request.accept_language);
  const std::string name = (**entry)["name"];
  // The session's title is "Install <name>" or "安装 <name>", following the request's language.
  auto session = agents.create_held_session(provider, (english ? "Install " : "安装 ") + name,
                                            folder->string(), install_instruction(**entry, english),
                                            request.accept_language, {kInstallFlag});
  if (!session) return std::unexpected(session.error());
  // 201 with the body the agent service answered for the new session.
  return Reply{201, std::move(session->body)};
}

}  // namespace

void add_software_dispatch_route(Router& router, std::shared_ptr<CollectionStore> software,
                                 agents::AgentService& agents, EnvironmentLookup environment) {
  router.add(verb::post, "/api/v1/software/{id}/dispatch-install",
             [software, &agents, environment](const ApiRequest& request) {
               return dispatch_install(*software, agents, environment, request);
             });
}

}  // namespace quorvell::engine
