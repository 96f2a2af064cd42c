#pragma once

#include "api/router.hpp"
#include "wechat/wechat_link.hpp"

namespace quorvell::engine::wechat {

// The messaging bot's routes under /api/v1/wechat/: GET `status` (the stored state, on the
// event loop); POST `login/qr` (`qrcode` and `qrcode_svg`, a QR image of what the service asks
// to show); GET `login/poll?qrcode=` (`scan_status` and `bot_status`); PATCH `config`
// (`enabled`, `desensitized_push`); POST `test` ({ok, detail}); POST `disconnect`. A service
// that cannot be reached is a 502 naming the cause.
void add_wechat_routes(Router& router, WeChatLink& link);

}  // namespace quorvell::engine::wechat
