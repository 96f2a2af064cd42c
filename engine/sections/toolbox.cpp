/*
 * Registers the three toolbox routes. Weather and translation are handed to their own services. QR
 * codes are handled here: the body is validated, qr_svg draws the SVG, scaled gives it a pixel
 * size, and the result is returned as a data URI. One WeatherService is made per registration and
 * captured by the weather route, so its cache and its shared fetches last across requests.
 */
#include "sections/toolbox.hpp"

#include "api/collection.hpp"
#include "core/utf8.hpp"
#include "sections/qr_svg.hpp"
#include "sections/toolbox_translate.hpp"
#include "sections/toolbox_weather.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// Longer texts do not fit in a QR code of level M anyway.
constexpr std::size_t kQrTextCharacters = 2000;

const std::vector<Field>& qr_fields() {
  static const std::vector<Field> fields = {
      {.name = "text",
       .required = true,
       .nullable = false,
       .max_length = kQrTextCharacters,
       .trim = true},
      {.name = "scale",
       .type = FieldType::integer,
       .nullable = false,
       .default_value = 6,
       .min_value = 1,
       .max_value = 20},
  };
  return fields;
}

// `svg` drawn `scale` pixels per module: width and height set from its square view box.
std::string scaled(const std::string& svg, std::int64_t scale) {
  const std::string marker = "viewBox=\"0 0 ";
  const auto at = svg.find(marker);
  if (at == std::string::npos) return svg;
  // std::stoll reads only the leading digits, so a view box of "0 0 29 29" gives 29. With scale 6,
  // width and height both become 174 and are inserted just before viewBox, inside the same tag.
  const auto side = std::stoll(svg.substr(at + marker.size()));
  const std::string size = std::to_string(side * scale);
  return svg.substr(0, at) + "width=\"" + size + "\" height=\"" + size + "\" " + svg.substr(at);
}

ApiResult qr_code(const ApiRequest& request) {
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  auto sent = validate_new_record(qr_fields(), *body);
  if (!sent) return std::unexpected(sent.error());
  auto svg = qr_svg((*sent)["text"].get<std::string>());
  // qr_svg gives nothing when the text does not fit one code, and that is answered as a client
  // error (400).
  if (!svg) {
    return std::unexpected(
        bad_request({"文本太长，无法放进一个二维码。", "The text is too long for one QR code."}));
  }
  return Reply{
      200, {{"svg_data_uri", svg_data_url(scaled(*svg, (*sent)["scale"].get<std::int64_t>()))}}};
}

}  // namespace

void add_toolbox_routes(Router& router, Database& db, std::shared_ptr<llm::ModelGateway> gateway) {
  auto weather = std::make_shared<WeatherService>(db);
  router.add(
      verb::get, "/api/v1/toolbox/weather",
      [weather](const ApiRequest& request) -> ApiResult {
        std::string city = trim_blanks(request.query_or("city", ""));
        // A blank or missing city falls back to 上海, which is one of the weather service's quick
        // cities and so needs no geocoding.
        if (city.empty()) city = "上海";
        // refresh is on only for the exact value "true".
        auto answer = weather->weather(city, request.query_or("refresh", "") == "true",
                                       prefers_english(request.accept_language));
        if (!answer) return std::unexpected(answer.error());
        return Reply{200, std::move(*answer)};
      },
      Pace::outbound);
  router.add(
      verb::post, "/api/v1/toolbox/translate",
      [&db, gateway](const ApiRequest& request) { return translate(db, *gateway, request); },
      Pace::outbound);
  router.add(verb::post, "/api/v1/toolbox/qrcode", qr_code, Pace::quick);
}

}  // namespace quorvell::engine
