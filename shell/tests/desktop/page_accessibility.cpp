/*
 * Wraps AT-SPI objects in unique_ptrs that drop one reference when they go. shell() looks for the
 * application named quorvell-desktop among the desktop's children and clears its cache; find,
 * press, focus and shows each start from a fresh shell() and walk its tree depth first, so no
 * element is kept between calls.
 */
#include "tests/desktop/page_accessibility.h"

#include <functional>

namespace quorvell::testing {

namespace {

using Element = PageAccessibility::Element;

// Drops the one reference an Element owns.
void release(AtspiAccessible* element) { g_object_unref(element); }

// Takes over a reference the caller already holds; a null Element never reaches release, since
// unique_ptr skips its deleter for null.
Element hold(AtspiAccessible* element) { return Element(element, release); }

// A string AT-SPI handed over, or "" when it gave none.
std::string taken(gchar* text) {
  std::string copy = text != nullptr ? text : "";
  // Frees AT-SPI's copy once it is copied; g_free ignores null.
  g_free(text);
  return copy;
}

std::string name_of(AtspiAccessible* element) { return taken(atspi_accessible_get_name(element, nullptr)); }
std::string role_of(AtspiAccessible* element) { return taken(atspi_accessible_get_role_name(element, nullptr)); }

std::string text_of(AtspiAccessible* element) {
  AtspiText* text = atspi_accessible_get_text_iface(element);
  if (text == nullptr) return "";
  const gint length = atspi_text_get_character_count(text, nullptr);
  // Reads from character 0 up to the character count, so the whole text.
  std::string content = taken(atspi_text_get_text(text, 0, length, nullptr));
  // The text interface is its own reference and is dropped here.
  g_object_unref(text);
  return content;
}

// The first element below `root` (itself included) for which `match` holds, depth first.
Element first_below(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& match) {
  // Takes a new reference because `root` is only borrowed, while the returned Element releases
  // what it holds.
  if (match(root)) return hold(static_cast<AtspiAccessible*>(g_object_ref(root)));
  const gint count = atspi_accessible_get_child_count(root, nullptr);
  for (gint i = 0; i < count; ++i) {
    // Each child's reference is dropped at the end of its iteration unless it is the match handed
    // back.
    Element child = hold(atspi_accessible_get_child_at_index(root, i, nullptr));
    if (!child) continue;
    if (Element found = first_below(child.get(), match)) return found;
  }
  // An empty Element means no match below `root`.
  return hold(nullptr);
}

}  // namespace

// AT-SPI has to be set up before any other atspi call in the tests.
PageAccessibility::PageAccessibility() { atspi_init(); }

Element PageAccessibility::shell() const {
  Element desktop = hold(atspi_get_desktop(0));
  const gint count = atspi_accessible_get_child_count(desktop.get(), nullptr);
  for (gint i = 0; i < count; ++i) {
    Element application = hold(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
    // The name must match exactly; the first such application wins.
    if (application && name_of(application.get()) == "quorvell-desktop") {
      // The page changes under the test: what AT-SPI remembers of it must be read again.
      atspi_accessible_clear_cache(application.get());
      return application;
    }
  }
  return hold(nullptr);
}

Element PageAccessibility::find(const std::string& role, const std::string& name) const {
  Element application = shell();
  if (!application) return application;
  return first_below(application.get(), [&](AtspiAccessible* element) {
    // A prefix match: the name "Save" finds "Save draft", and "" finds the first element of the
    // role.
    return role_of(element) == role && name_of(element).starts_with(name);
  });
}

bool PageAccessibility::press(const std::string& role, const std::string& name) const {
  Element element = find(role, name);
  if (!element) return false;
  AtspiAction* action = atspi_accessible_get_action_iface(element.get());
  if (action == nullptr) return false;
  // Index 0 is the element's first action.
  const bool done = atspi_action_do_action(action, 0, nullptr) != FALSE;
  g_object_unref(action);
  return done;
}

bool PageAccessibility::focus(const std::string& role, const std::string& name) const {
  Element element = find(role, name);
  if (!element) return false;
  AtspiComponent* component = atspi_accessible_get_component_iface(element.get());
  if (component == nullptr) return false;
  const bool done = atspi_component_grab_focus(component, nullptr) != FALSE;
  g_object_unref(component);
  return done;
}

bool PageAccessibility::shows(const std::string& role, const std::string& text) const {
  Element application = shell();
  if (!application) return false;
  return first_below(application.get(), [&](AtspiAccessible* element) {
           // The found Element is released right after this comparison.
           return role_of(element) == role && text_of(element).starts_with(text);
         }) != nullptr;
}

}  // namespace quorvell::testing
