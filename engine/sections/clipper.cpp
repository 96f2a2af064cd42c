/*
 * Exposes page clipping in two ways that share one Clipper: a POST route that clips a requested
 * address and answers with the new note, and an inbox preparer that clips web-address items before
 * their conversion runs. add_clipper_routes builds the Clipper from the vault and the gateway and
 * registers the route on the outbound pace. It then wraps whatever converter was already
 * registered under "obsidian_clipping", so items that are not web addresses still reach that
 * converter.
 */
#include "sections/clipper.hpp"

#include <memory>

#include "clipper/clipper.hpp"
#include "core/localized.hpp"

namespace quorvell::engine {

namespace {

// The body must be a JSON object. An absent url becomes JSON null, which fails is_string, so a
// missing field and a non-text field get the same 400.
ApiResult clip_request(Clipper& clipper, const ApiRequest& request) {
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  const nlohmann::json url = body->value("url", nlohmann::json());
  if (!url.is_string()) {
    return std::unexpected(
        bad_request({"字段 url 必须是网址文本。", "Field url must be a web address."}));
  }
  // The summary language follows the request's Accept-Language header.
  auto clipped = clipper.clip(url.get<std::string>(), prefers_english(request.accept_language));
  if (!clipped) return std::unexpected(clipped.error());
  return Reply{201,
               {{"rel_path", clipped->rel_path},
                {"doc_id", clipped->doc_id},
                {"title", clipped->title},
                {"summary_by", clipped->summary_by}}};
}

// Web addresses are clipped before the conversion's transaction, so the page and the model are
// waited on without holding the database; the transaction then records the note made.
InboxPreparer url_clipping(std::shared_ptr<Clipper> clipper, const InboxConverter* text_notes) {
  std::optional<InboxConverter> for_text;
  // The earlier converter is copied into the optional here, so the preparer keeps it even after
  // the registry entry is replaced.
  if (text_notes != nullptr) for_text = *text_notes;
  return [clipper,
          for_text](const nlohmann::json& item) -> std::expected<InboxConverter, ApiError> {
    // An item without content_type compares "" with "url" and takes the text path. With no earlier
    // converter, such items get a 409.
    if (item.value("content_type", "") != "url") {
      if (for_text) return *for_text;
      return std::unexpected(
          conflict({"只能剪藏网址条目。", "Only web addresses can be clipped."}));
    }
    // Inbox clipping passes false for the language preference, where the route passes the
    // request's own.
    auto clipped = clipper->clip(item.value("raw_content", ""), false);
    if (!clipped) return std::unexpected(clipped.error());
    // The page is already written at this point. The returned converter ignores its item and only
    // hands the doc_id to the transaction that records it.
    return
        [doc_id = clipped->doc_id](const nlohmann::json&) -> std::expected<Conversion, ApiError> {
          return Conversion{doc_id, {}};
        };
  };
}

}  // namespace

void add_clipper_routes(Router& router, EngineServices& services) {
  auto clipper = std::make_shared<Clipper>(services.vault, *services.gateway);
  router.add(
      boost::beast::http::verb::post, "/api/v1/clipper",
      [clipper](const ApiRequest& request) { return clip_request(*clipper, request); },
      Pace::outbound);
  // find is evaluated as an argument before add_prepared runs, so the wrapped converter is the one
  // registered before this call.
  services.inbox_converters.add_prepared(
      "obsidian_clipping",
      url_clipping(clipper, services.inbox_converters.find("obsidian_clipping")));
}

}  // namespace quorvell::engine
