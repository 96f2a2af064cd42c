/*
 * Registers the HTTP routes for study materials. It binds request fields to MaterialLibrary and
 * StudyProfiles calls and turns their results into replies. Most routes first resolve a profile
 * through StudyProfiles, and then call one library operation. Routes that change data publish a
 * live event only after the library call succeeds. The scan, parse, batch and upload routes are
 * registered with Pace::outbound, while the read-only routes and delete use the router's default.
 */
#include "sections/study/material_routes.hpp"

#include "sections/study/material_kinds.hpp"
#include "sections/study/material_parser.hpp"
#include "sections/study/material_upload.hpp"
#include "sections/study/preview_html.hpp"
#include "sections/study/profile_rules.hpp"

namespace quorvell::engine::study {

namespace {

using boost::beast::http::verb;
namespace fs = std::filesystem;

// Caps both an explicit id list and a pending-parse limit at 20.
constexpr int kLargestBatch = 20;

const std::string kMaterials = "/api/v1/study/materials";

// A flag absent from the query takes the fallback. A flag that is present counts as true only for
// "true" or "1", so "yes" or "TRUE" mean false.
bool query_flag(const ApiRequest& request, const std::string& name, bool fallback) {
  const std::string value = request.query_or(name, fallback ? "true" : "false");
  return value == "true" || value == "1";
}

// Copies the scan counts into the reply's field names.
nlohmann::json scan_answer(const ScanCounts& counts) {
  return {{"scanned", counts.scanned}, {"added", counts.added}, {"updated", counts.updated},
          {"removed", counts.removed}, {"pending_count", counts.pending_count}};
}

// Copies the batch counts into the reply's field names. The scan route also nests this object
// under "parsed".
nlohmann::json batch_answer(const BatchCounts& counts) {
  return {{"processed", counts.processed},         {"succeeded", counts.succeeded}, {"empty_scanned", counts.empty_scanned},
          {"failed", counts.failed},               {"remaining_pending", counts.remaining_pending}};
}

// The ids a batch names: a list of at most kLargestBatch texts.
std::expected<std::vector<std::string>, ApiError> material_ids(const nlohmann::json& value) {
  // Rejects a non-array, more than 20 entries, or any non-string entry, all with the same field
  // error. An empty array passes and yields no ids.
  if (!value.is_array() || value.size() > kLargestBatch ||
      !std::ranges::all_of(value, [](const nlohmann::json& id) { return id.is_string(); })) {
    return std::unexpected(study_field_error("material_ids", "必须是最多 20 个资料 id 的列表。", "must be a list of at most 20 material ids."));
  }
  return value.get<std::vector<std::string>>();
}

// Chooses between two batch modes. If "material_ids" is present, exactly those ids are parsed, and
// "limit" and "subject" are ignored. Otherwise up to "limit" pending materials of a subject are
// parsed. The profile is resolved first in both modes.
std::expected<nlohmann::json, ApiError> batch(MaterialLibrary& library, StudyProfiles& profiles, const nlohmann::json& body) {
  // A missing profile_id becomes "", which is then passed to resolve. A value that is not a string
  // is rejected.
  const auto profile_id = body.value("profile_id", nlohmann::json(""));
  if (!profile_id.is_string()) return std::unexpected(study_field_error("profile_id", "必须是文本。", "must be text."));
  auto profile = profiles.resolve(profile_id.get<std::string>());
  if (!profile) return std::unexpected(profile.error());
  if (body.contains("material_ids")) {
    auto ids = material_ids(body["material_ids"]);
    if (!ids) return std::unexpected(ids.error());
    auto counts = library.parse_chosen(*profile, *ids);
    if (!counts) return std::unexpected(counts.error());
    return batch_answer(*counts);
  }
  // The limit defaults to 5 and must be an integer from 1 to 20. A float such as 5.0 fails the
  // integer check.
  const auto limit = body.value("limit", nlohmann::json(5));
  if (!limit.is_number_integer() || limit.get<int>() < 1 || limit.get<int>() > kLargestBatch) {
    return std::unexpected(study_field_error("limit", "必须是 1 到 20 的整数。", "must be a whole number from 1 to 20."));
  }
  const auto subject = body.value("subject", nlohmann::json(""));
  if (!subject.is_string()) return std::unexpected(study_field_error("subject", "必须是文本。", "must be text."));
  // The subject "all", like an absent subject, reaches the library as "", which means every
  // subject.
  auto counts = library.parse_pending(*profile, subject.get<std::string>() == "all" ? "" : subject.get<std::string>(),
                                      limit.get<int>());
  if (!counts) return std::unexpected(counts.error());
  return batch_answer(*counts);
}

// Validates and stores an upload, then indexes and parses it, in this order: parse the form, take
// the single file part, clean its name, check the kind, check the subject, resolve the profile,
// write the file, index it, and parse it. Each step's error ends the request before anything later
// happens.
std::expected<nlohmann::json, ApiError> upload(MaterialLibrary& library, StudyProfiles& profiles, const ApiRequest& request) {
  auto parts = parse_multipart_form(request.content_type, request.body);
  if (!parts) return std::unexpected(bad_request({"上传内容格式无效：" + parts.error(), "The upload is malformed: " + parts.error()}));
  auto file = upload_of(*parts);
  if (!file) return std::unexpected(file.error());
  // The name is cleaned before the kind check, so the extension that is checked is the one the
  // stored file will carry.
  const std::string name = clean_upload_name(file->filename);
  if (auto kind = check_upload_kind(name, file->bytes); !kind) return std::unexpected(kind.error());
  std::string subject = form_text(*parts, "subject");
  // An absent or blank subject field is stored under "数学".
  if (subject.empty()) subject = "数学";
  // Reuses the list validator on a one-element array, so an upload's subject follows the same
  // rules as a profile's subjects.
  if (auto checked = checked_subjects(nlohmann::json::array({subject})); !checked) {
    return std::unexpected(study_field_error("subject", "必须是 1 到 20 个字符的学科名，不含 / 或 \\，不以点开头。",
                                             "must be a subject name of 1 to 20 characters without / or \\, not starting with a dot."));
  }
  auto profile = profiles.resolve(form_text(*parts, "profile_id"));
  if (!profile) return std::unexpected(profile.error());
  // The stored name can differ from the cleaned one, for example "notes (2).pdf" when "notes.pdf"
  // already exists. That is why indexing uses the returned name.
  auto stored = write_new_file(profiles.folder_of(*profile) / subject, name, file->bytes);
  if (!stored) return std::unexpected(stored.error());
  // Indexes the file by its path relative to the profile folder: subject, then "/", then the
  // stored file name.
  auto row = library.index_file(*profile, subject + "/" + *stored);
  if (!row) return std::unexpected(row.error());
  auto parsed = library.parse((*row)["id"]);
  // A busy tool leaves the new material pending, to be parsed later.
  if (!parsed && parsed.error().status == 503) return library.get((*row)["id"]);
  return parsed;
}

// Builds preview HTML from the material's title and extracted text. A failed lookup passes its
// error through unchanged.
std::expected<nlohmann::json, ApiError> preview(MaterialLibrary& library, const std::string& id) {
  auto material = library.get(id);
  if (!material) return std::unexpected(material.error());
  return nlohmann::json{{"html", preview_html((*material)["title"], (*material)["extracted_text"])}};
}

// The GET routes only read data: they publish no event and use the router's default pace.
void add_reading_routes(Router& router, const std::shared_ptr<MaterialLibrary>& library,
                        const std::shared_ptr<StudyProfiles>& profiles) {
  router.add(verb::get, kMaterials, [library, profiles](const ApiRequest& request) -> ApiResult {
    auto profile = profiles->resolve(request.query_or("profile_id", ""));
    if (!profile) return std::unexpected(profile.error());
    // Absent subject and q query values are passed as "".
    auto listed = library->list(*profile, request.query_or("subject", ""), request.query_or("q", ""));
    if (!listed) return std::unexpected(listed.error());
    return Reply{200, std::move(*listed)};
  });
  router.add(verb::get, kMaterials + "/{id}", [library](const ApiRequest& request) -> ApiResult {
    auto material = library->get(request.params.at("id"));
    if (!material) return std::unexpected(material.error());
    return Reply{200, std::move(*material)};
  });
  router.add(verb::get, kMaterials + "/{id}/preview-html", [library](const ApiRequest& request) -> ApiResult {
    auto page = preview(*library, request.params.at("id"));
    if (!page) return std::unexpected(page.error());
    return Reply{200, std::move(*page)};
  });
}

}  // namespace

void add_material_routes(Router& router, const std::shared_ptr<MaterialLibrary>& library,
                         const std::shared_ptr<StudyProfiles>& profiles, const PublishEvent& publish) {
  add_reading_routes(router, library, profiles);
  router.add(
      verb::post, kMaterials + "/scan",
      [library, profiles, publish](const ApiRequest& request) -> ApiResult {
        auto profile = profiles->resolve(request.query_or("profile_id", ""));
        if (!profile) return std::unexpected(profile.error());
        auto counts = library->scan(*profile);
        if (!counts) return std::unexpected(counts.error());
        nlohmann::json answer = scan_answer(*counts);
        // atoi gives 0 for missing or non-numeric input. The clamp then keeps the result within 0
        // to 20, so "50" becomes 20 and "-3" becomes 0, which means no parse.
        const int parse_limit = std::clamp(std::atoi(request.query_or("parse_limit", "0").c_str()), 0, kLargestBatch);
        // Parsing runs only when index_only is not set and the limit is positive. Otherwise the
        // reply holds the scan counts alone.
        if (!query_flag(request, "index_only", false) && parse_limit > 0) {
          auto parsed = library->parse_pending(*profile, "", parse_limit);
          if (!parsed) return std::unexpected(parsed.error());
          answer["parsed"] = batch_answer(*parsed);
          // Replaces the scan's pending_count with the count left after this parse, so the reply
          // reflects the final state.
          answer["pending_count"] = parsed->remaining_pending;
        }
        // Published after every successful scan, even when nothing was added, updated or removed.
        publish("study.scanned", {{"id", (*profile)["id"]}, {"kind", "material"}});
        return Reply{200, std::move(answer)};
      },
      Pace::outbound);
  router.add(
      verb::post, kMaterials + "/{id}/parse",
      [library, publish](const ApiRequest& request) -> ApiResult {
        auto material = library->parse(request.params.at("id"));
        if (!material) return std::unexpected(material.error());
        publish("study.parsed", {{"id", (*material)["id"]}, {"kind", "material"}});
        return Reply{200, std::move(*material)};
      },
      Pace::outbound);
  router.add(
      verb::post, kMaterials + "/parse-batch",
      [library, profiles, publish](const ApiRequest& request) -> ApiResult {
        auto body = json_object_body(request);
        if (!body) return std::unexpected(body.error());
        auto counts = batch(*library, *profiles, *body);
        if (!counts) return std::unexpected(counts.error());
        // The event carries the body's profile_id as given. When the field was absent, that is "",
        // not the resolved profile's id.
        publish("study.parsed", {{"id", body->value("profile_id", "")}, {"kind", "material"}});
        return Reply{200, std::move(*counts)};
      },
      Pace::outbound);
  router.add(
      verb::post, kMaterials + "/upload",
      [library, profiles, publish](const ApiRequest& request) -> ApiResult {
        auto material = upload(*library, *profiles, request);
        if (!material) return std::unexpected(material.error());
        publish("study.created", {{"id", (*material)["id"]}, {"kind", "material"}});
        return Reply{201, std::move(*material)};
      },
      Pace::outbound);
  router.add(verb::delete_, kMaterials + "/{id}", [library, publish](const ApiRequest& request) -> ApiResult {
    const std::string id = request.params.at("id");
    // The file on disk is passed for deletion only when delete_file is "true" or "1". By default
    // only the library entry is removed.
    if (auto removed = library->remove(id, query_flag(request, "delete_file", false)); !removed) {
      return std::unexpected(removed.error());
    }
    publish("study.deleted", {{"id", id}, {"kind", "material"}});
    return Reply{204, nullptr};
  });
}

}  // namespace quorvell::engine::study
