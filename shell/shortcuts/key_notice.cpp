/*
 * Builds the texts the user sees about quick-capture key trouble, in three languages. texts_for
 * picks a fixed table of sentence templates, and filled puts a value in place of one named
 * placeholder. key_notice chooses the reason sentence from the KeyTrouble flags and appends the
 * advice sentence that names the config file. quick_capture_menu_label builds the tray item's text
 * from the active key's label.
 */
#include "shortcuts/key_notice.h"

namespace quorvell::shortcuts {
namespace {

constexpr std::string_view kDefaultLabel = "Alt+Space";

// Each field is a template; "{name}" marks the spot where filled inserts a value.
struct Texts {
  const char* cannot_use;           // {key}
  const char* unreadable_replaced;  // {setting}
  const char* unreadable_default_taken;
  const char* how_to;  // {file}
};

const Texts& texts_for(Language language) {
  static const Texts simplified{
      "快捷键 {key} 已被桌面占用或无法使用，快速记录无法通过它打开。",
      "快捷键设置“{setting}”无法识别，已改用 Alt+Space。",
      "快捷键设置“{setting}”无法识别，默认的 Alt+Space 又已被桌面占用。",
      "可在 {file} 中把 quick_capture_shortcut 改为其他按键（例如 <Control><Alt>space），"
      "或在桌面的键盘设置中为命令 quorvell-desktop --toggle-quick-capture 绑定快捷键。"};
  static const Texts traditional{
      "快捷鍵 {key} 已被桌面佔用或無法使用，快速記錄無法透過它開啟。",
      "快捷鍵設定「{setting}」無法識別，已改用 Alt+Space。",
      "快捷鍵設定「{setting}」無法識別，預設的 Alt+Space 又已被桌面佔用。",
      "可在 {file} 中將 quick_capture_shortcut 改為其他按鍵（例如 <Control><Alt>space），"
      "或在桌面的鍵盤設定中為指令 quorvell-desktop --toggle-quick-capture 綁定快捷鍵。"};
  static const Texts english{
      "The shortcut {key} is taken by the desktop or cannot be used, so it does not open Quick "
      "Capture.",
      "The shortcut setting \"{setting}\" is not a key combination; Alt+Space is used instead.",
      "The shortcut setting \"{setting}\" is not a key combination, and the default Alt+Space is "
      "taken by the desktop.",
      "Choose another key as quick_capture_shortcut in {file} (for example "
      "<Control><Alt>space), or bind a key to the command quorvell-desktop "
      "--toggle-quick-capture in your desktop's keyboard settings."};
  // Any value not matched by a case, simplified Chinese included, falls through to the simplified
  // table.
  switch (language) {
    case Language::traditional_chinese:
      return traditional;
    case Language::english:
      return english;
    case Language::simplified_chinese:
      break;
  }
  return simplified;
}

std::string filled(std::string text, std::string_view name, std::string_view value) {
  // Built by appending: GCC 12 at -O3 misreads `"{" + name + "}"` as an overlapping copy.
  std::string placeholder("{");
  placeholder.append(name).append("}");
  // Only the first occurrence is replaced, and a template without the placeholder comes back
  // unchanged.
  if (const auto at = text.find(placeholder); at != std::string::npos) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

}  // namespace

Language language_of_locale(std::string_view locale) {
  // These are prefix tests only: "en_US.UTF-8" gives English, "zh_TW.UTF-8" gives traditional
  // Chinese, and anything else, "C" or "zh_CN" included, gives simplified Chinese.
  if (locale.starts_with("en")) return Language::english;
  if (locale.starts_with("zh_TW") || locale.starts_with("zh_HK")) {
    return Language::traditional_chinese;
  }
  return Language::simplified_chinese;
}

platform::Notification key_notice(const KeyTrouble& trouble, Language language,
                                  const std::filesystem::path& config_file) {
  const Texts& texts = texts_for(language);
  std::string reason;
  // A readable setting that failed to register names the key that was tried. An unreadable one
  // names the setting as written, and active tells whether the fallback to the default then
  // worked.
  if (!trouble.unreadable) {
    reason = filled(texts.cannot_use, "key", trouble.tried_label);
  } else {
    reason = filled(trouble.active ? texts.unreadable_replaced : texts.unreadable_default_taken,
                    "setting", trouble.configured);
  }
  // Chinese sentences follow each other without a space.
  const std::string gap = language == Language::english ? " " : "";
  return platform::Notification{
      .title = "Quorvell",
      .body = reason + gap + filled(texts.how_to, "file", config_file.string()),
      .sound = ""};
}

std::string quick_capture_menu_label(std::string_view active_label) {
  if (active_label == kDefaultLabel) return "快速记录 (Option+Space)";
  if (active_label.empty()) return "快速记录 (未设置快捷键)";
  // Any other working key is shown by its label in parentheses, e.g. "Ctrl+Alt+K".
  return "快速记录 (" + std::string(active_label) + ")";
}

}  // namespace quorvell::shortcuts
