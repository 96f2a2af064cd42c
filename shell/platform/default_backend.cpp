/*
 * Wraps GtkBackend::create, passing its error text through unchanged and handing back the backend
 * as a plain Backend pointer.
 */
#include "platform/default_backend.h"

#include "platform/gtk/gtk_backend.h"

namespace quorvell::platform {

std::expected<std::unique_ptr<Backend>, std::string> make_default_backend() {
  auto backend = GtkBackend::create();
  if (!backend) return std::unexpected(backend.error());
  return std::unique_ptr<Backend>(std::move(*backend));
}

}  // namespace quorvell::platform
