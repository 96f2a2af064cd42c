/*
 * Registers the generic endpoints of one collection on the router, each as a lambda holding the
 * shared store and, for writes, the publish function and event area. List reads go through one
 * AnswerCache per collection, keyed by the active filters. Creates and updates check the JSON body
 * against the collection's fields before touching the store. Each successful write publishes its
 * live event only after the store returns.
 */
#include "api/collection_routes.hpp"

#include "api/answer_cache.hpp"

namespace quorvell::engine {

namespace {

// Lists kept serialized per combination of filters; more combinations than this are rare.
constexpr std::size_t kKeptLists = 32;
// A list is rebuilt at least this often, to show what another program wrote to the database.
constexpr auto kListMaxAge = std::chrono::seconds(1);

using boost::beast::http::verb;

std::map<std::string, std::string> list_filters(const Collection& collection,
                                                const ApiRequest& request) {
  // A std::map keeps fields sorted, so the same filters give the same cache key whatever order the
  // query names them in.
  std::map<std::string, std::string> filters;
  for (const auto& filter : collection.filters) {
    auto value = request.query.find(filter.parameter);
    // An absent or empty parameter, or the filter's all_value, leaves the field unfiltered. Two
    // filters on one field keep the later one's value.
    if (value == request.query.end() || value->second.empty() || value->second == filter.all_value) {
      continue;
    }
    filters[filter.field] = value->second;
  }
  return filters;
}

ApiError unknown_record(const Collection& collection) { return not_found(collection.not_found); }

// Tells filter sets apart: values come from clients and may hold any character, so each is
// preceded by its length.
std::string filters_key(const std::map<std::string, std::string>& filters) {
  std::string key;
  for (const auto& [field, value] : filters) {
    // For example, status "a;b" gives "status=3:a;b;", so a value holding ';' or '=' cannot pass
    // for a further filter.
    key += field + '=' + std::to_string(value.size()) + ':' + value + ';';
  }
  return key;
}

}  // namespace

void add_collection_routes(Router& router, std::shared_ptr<CollectionStore> store,
                           PublishEvent publish) {
  const Collection& collection = store->collection();
  const std::string base = "/api/v1/" + collection.route;
  const std::string one = base + "/{id}";
  const std::string area = collection.event_area;

  if (collection.operations.list) {
    // One cache per list route, captured by the handler, so all its requests share the kept lists.
    auto lists = std::make_shared<AnswerCache>(store->database(), kKeptLists, kListMaxAge);
    router.add(verb::get, base, [store, lists](const ApiRequest& request) -> ApiResult {
      auto filters = list_filters(store->collection(), request);
      // The lambda captures filters by reference, which holds because answer calls it, if at all,
      // before it returns.
      return lists->answer(filters_key(filters), [&]() -> ApiResult {
        auto records = store->list(filters);
        if (!records) return std::unexpected(internal_error(records.error()));
        return Reply{200, nlohmann::json(std::move(*records))};
      });
    }, Pace::quick);
  }
  if (collection.operations.create) {
    router.add(verb::post, base, [store, publish, area](const ApiRequest& request) -> ApiResult {
      auto body = json_object_body(request);
      if (!body) return std::unexpected(body.error());
      auto values = validate_new_record(store->collection().fields, *body);
      if (!values) return std::unexpected(values.error());
      // The store returns the stored record, whose id is published and whose whole content is sent
      // back.
      auto record = store->insert(*values);
      if (!record) return std::unexpected(internal_error(record.error()));
      publish(area + ".created", {{"id", (*record)["id"]}});
      return Reply{201, std::move(*record)};
    });
  }
  if (collection.operations.read) {
    router.add(verb::get, one, [store](const ApiRequest& request) -> ApiResult {
      // The result has two layers: an error means storage failed (500), and an empty value means
      // no such id (404).
      auto record = store->get(request.params.at("id"));
      if (!record) return std::unexpected(internal_error(record.error()));
      if (!*record) return std::unexpected(unknown_record(store->collection()));
      return Reply{200, std::move(**record)};
    }, Pace::quick);
  }
  if (collection.operations.update) {
    router.add(verb::patch, one, [store, publish, area](const ApiRequest& request) -> ApiResult {
      auto body = json_object_body(request);
      if (!body) return std::unexpected(body.error());
      auto changes = validate_changes(store->collection().fields, *body);
      if (!changes) return std::unexpected(changes.error());
      auto record = store->update(request.params.at("id"), *changes);
      if (!record) return std::unexpected(internal_error(record.error()));
      if (!*record) return std::unexpected(unknown_record(store->collection()));
      publish(area + ".updated", {{"id", (**record)["id"]}});
      return Reply{200, std::move(**record)};
    });
  }
  if (collection.operations.remove) {
    router.add(verb::delete_, one, [store, publish, area](const ApiRequest& request) -> ApiResult {
      const auto& id = request.params.at("id");
      auto removed = store->remove(id);
      if (!removed) return std::unexpected(internal_error(removed.error()));
      if (!*removed) return std::unexpected(unknown_record(store->collection()));
      // The id published here is the path's string, while create and update publish the id field
      // of the stored record.
      publish(area + ".deleted", {{"id", id}});
      // A 204 sends no body, so the null body is never written.
      return Reply{204, nullptr};
    });
  }
}

}  // namespace quorvell::engine
