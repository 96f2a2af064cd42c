#pragma once
// The page in the shell's web view as assistive technology sees it (AT-SPI on the session's
// accessibility bus): a test finds controls by role and name, as a person reads them, and
// presses or focuses them, instead of clicking at guessed coordinates.

#include <atspi/atspi.h>

#include <memory>
#include <string>

namespace quorvell::testing {

class PageAccessibility {
 public:
  using Element = std::unique_ptr<AtspiAccessible, void (*)(AtspiAccessible*)>;

  PageAccessibility();

  // The first element of the shell's window with this role (AT-SPI's role name, e.g.
  // "push button", "entry") whose name starts with `name`; null when there is none.
  [[nodiscard]] Element find(const std::string& role, const std::string& name) const;
  // Runs the element's first action (press, activate); false when it is not there.
  [[nodiscard]] bool press(const std::string& role, const std::string& name) const;
  // Gives the element the keyboard focus; false when it is not there.
  [[nodiscard]] bool focus(const std::string& role, const std::string& name) const;
  // True when an element with this role shows a text starting with `text`.
  [[nodiscard]] bool shows(const std::string& role, const std::string& text) const;

 private:
  [[nodiscard]] Element shell() const;
};

}  // namespace quorvell::testing
