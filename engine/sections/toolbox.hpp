#pragma once

#include <memory>

#include "api/router.hpp"
#include "llm/model_gateway.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// The toolbox's engine side: GET /api/v1/toolbox/weather?city=&refresh=true, POST
// toolbox/translate and POST toolbox/qrcode {text, scale 1-20} -> {svg_data_uri}. Neither the
// texts translated nor those drawn are logged.
void add_toolbox_routes(Router& router, Database& db, std::shared_ptr<llm::ModelGateway> gateway);

}  // namespace quorvell::engine
