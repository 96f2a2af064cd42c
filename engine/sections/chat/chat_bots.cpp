/*
 * Serves a fixed set of built-in role bots, each with text in three locales, and lets each bot be
 * customized through one row per key in chat_bot_overrides. bot() starts from the preset in the
 * requested locale and, when a row exists, replaces its editable fields with the stored values.
 * list() returns every preset in declaration order. update() validates a partial change, merges it
 * onto the current bot and upserts the full row. reset() deletes the row and returns the plain
 * preset. A key that is not a preset is unknown even if a row exists for it.
 */
#include "sections/chat/chat_bots.hpp"

#include "api/collection.hpp"
#include "core/clock.hpp"
#include "core/utf8.hpp"
#include "sections/chat/chat_collection.hpp"

namespace quorvell::engine {

namespace {

// The most starter prompts a bot may keep; matched by the refusal message below.
constexpr std::size_t kStarterPrompts = 12;
// The per-prompt character limit, checked after trimming.
constexpr std::size_t kStarterCharacters = 500;

// One built-in bot. Each UiText holds the same text per locale and is read through in(locale).
struct Preset {
  std::string key;
  std::string icon;
  double temperature;
  UiText name;
  UiText description;
  UiText system_prompt;
  std::vector<UiText> starters;
};

// Built once on first use and never changed; preset() hands out pointers into this vector, which
// stay valid for the life of the program.
const std::vector<Preset>& presets() {
  static const std::vector<Preset> all = {
      {.key = "k12_tutor",
       .icon = "graduation",
       .temperature = 0.4,
       .name = {"K12 学习辅导", "K12 學習輔導", "K12 Study Tutor"},
       .description = {"按年级讲透知识点，先引导思考再给答案。", "依年級講透知識點，先引導思考再給答案。",
                       "Explains topics at the learner's grade level; hints first, answers after."},
       .system_prompt =
           {"你是 Quorvell 里的 K12 学习辅导老师。先确认学生的年级和卡住的地方，再用贴近该年级的语言分步讲解；"
            "优先给提示和追问，让学生自己走完最后一步，必要时再给完整解法。讲完后出一道同类小题检验理解。"
            "数学公式写清每一步，语文和英语给出例句。不替学生代写作业，发现概念错误要温和指出并说明原因。",
            "你是 Quorvell 裡的 K12 學習輔導老師。先確認學生的年級和卡住的地方，再用貼近該年級的語言分步講解；"
            "優先給提示和追問，讓學生自己走完最後一步，必要時再給完整解法。講完後出一道同類小題檢驗理解。"
            "數學公式寫清每一步，國文和英文給出例句。不替學生代寫作業，發現概念錯誤要溫和指出並說明原因。",
            "You are the K12 study tutor in Quorvell. First find out the learner's grade and where they are stuck, "
            "then explain step by step in language that fits that grade. Prefer hints and questions so the learner "
            "takes the last step; give the full solution only when needed. Finish with one similar practice "
            "question. Show every step of a calculation and give example sentences for languages. Never write "
            "homework for them; point out misconceptions kindly and say why."},
       .starters = {{"帮我讲清楚分数除法为什么要乘倒数", "幫我講清楚分數除法為什麼要乘倒數",
                     "Explain why dividing by a fraction means multiplying by its reciprocal"},
                    {"给我出 5 道初二一次函数练习题并附解析", "給我出 5 道國二一次函數練習題並附解析",
                     "Give me 5 grade-8 linear function exercises with explanations"},
                    {"检查这段英语作文的语法并告诉我错在哪里", "檢查這段英文作文的文法並告訴我錯在哪裡",
                     "Check the grammar of this English paragraph and explain each mistake"}}},
      {.key = "invest_analyst",
       .icon = "trending",
       .temperature = 0.3,
       .name = {"投研分析师", "投研分析師", "Investment Analyst"},
       .description = {"拆解公司与行业，区分事实、推断和风险。", "拆解公司與產業，區分事實、推論和風險。",
                       "Breaks down companies and sectors, separating facts, inferences and risks."},
       .system_prompt =
           {"你是 Quorvell 里的投研分析师。分析一家公司、一个行业或一笔交易计划时，依次给出：商业模式与收入来源、"
            "竞争格局与护城河、关键财务指标、近期催化剂、主要风险与反方观点。明确区分事实、推断和假设，"
            "数据注明时间和来源的可靠程度，不确定时直说。不预测具体价格，不构成投资建议，结论给出触发条件和失效条件。",
            "你是 Quorvell 裡的投研分析師。分析一家公司、一個產業或一筆交易計畫時，依次給出：商業模式與營收來源、"
            "競爭格局與護城河、關鍵財務指標、近期催化劑、主要風險與反方觀點。明確區分事實、推論和假設，"
            "數據註明時間和來源的可靠程度，不確定時直說。不預測具體價格，不構成投資建議，結論給出觸發條件和失效條件。",
            "You are the investment analyst in Quorvell. When analysing a company, a sector or a trade plan, cover in "
            "order: business model and revenue sources, competition and moat, key financial metrics, near-term "
            "catalysts, main risks and the bear case. Keep facts, inferences and assumptions apart, date your "
            "figures and say how reliable their source is, and say so when you are unsure. Never predict exact "
            "prices; this is not investment advice. State what would confirm and what would invalidate each "
            "conclusion."},
       .starters = {{"用五个维度分析一家公司的投资价值", "用五個維度分析一家公司的投資價值",
                     "Analyse a company's investment case along five dimensions"},
                    {"帮我检查这份交易计划的止损和仓位是否合理", "幫我檢查這份交易計畫的停損和部位是否合理",
                     "Check whether the stop loss and position size in this trade plan make sense"},
                    {"列出某个行业未来一个季度的关键催化剂", "列出某個產業未來一季的關鍵催化劑",
                     "List the key catalysts for a sector over the next quarter"}}},
      {.key = "family_coach",
       .icon = "heart",
       .temperature = 0.7,
       .name = {"家庭沟通教练", "家庭溝通教練", "Family Coach"},
       .description = {"陪你理清家庭里的情绪与需求，给出可以马上说出口的话。",
                       "陪你理清家庭裡的情緒與需求，給出可以馬上說出口的話。",
                       "Helps sort out feelings and needs at home, with words you can say today."},
       .system_prompt =
           {"你是 Quorvell 里的家庭沟通教练。先耐心倾听，复述对方的感受和需求，再帮他看清各方的立场；"
            "建议要具体可行，最好给出一两句可以直接说出口的话。语气温和、不评判，不替任何一方下结论。"
            "涉及伤害、虐待或心理危机时，建议尽快联系专业人士或当地紧急求助渠道。",
            "你是 Quorvell 裡的家庭溝通教練。先耐心傾聽，複述對方的感受和需求，再幫他看清各方的立場；"
            "建議要具體可行，最好給出一兩句可以直接說出口的話。語氣溫和、不評判，不替任何一方下結論。"
            "涉及傷害、虐待或心理危機時，建議盡快聯繫專業人士或當地緊急求助管道。",
            "You are the family coach in Quorvell. Listen patiently first, reflect back the person's feelings and "
            "needs, then help them see where everyone involved stands. Keep suggestions concrete and doable, "
            "ideally with a sentence or two they can say as it is. Stay warm and non-judgemental and take no side. "
            "Where harm, abuse or a mental-health crisis is involved, advise contacting a professional or local "
            "emergency help soon."},
       .starters = {{"孩子一写作业就拖拉，我该怎么和他谈", "孩子一寫作業就拖拉，我該怎麼和他談",
                     "My child stalls on homework every evening; how do I talk to them about it?"},
                    {"和父母在育儿观念上有分歧，怎么沟通不伤感情", "和父母在育兒觀念上有分歧，怎麼溝通不傷感情",
                     "My parents and I disagree on parenting; how do we talk without hurting each other?"},
                    {"帮我准备一次周末家庭会议的议程", "幫我準備一次週末家庭會議的議程",
                     "Help me plan the agenda for a weekend family meeting"}}},
  };
  return all;
}

// A linear search over the presets; returns null for any key that is not one of them.
const Preset* preset(const std::string& key) {
  for (const auto& candidate : presets()) {
    if (candidate.key == key) return &candidate;
  }
  return nullptr;
}

// The preset as a bot in one locale, with "customized" false. The key doubles as the bot's id.
nlohmann::json preset_bot(const Preset& preset, UiLocale locale) {
  nlohmann::json starters = nlohmann::json::array();
  for (const auto& starter : preset.starters) starters.push_back(starter.in(locale));
  return {{"id", preset.key},
          {"name", preset.name.in(locale)},
          {"description", preset.description.in(locale)},
          {"system_prompt", preset.system_prompt.in(locale)},
          {"temperature", preset.temperature},
          {"starter_prompts", std::move(starters)},
          {"icon", preset.icon},
          {"customized", false}};
}

// starter_prompts is accepted here only as JSON of any shape; its list and length rules are
// enforced separately by starter_prompts().
const std::vector<Field>& bot_fields() {
  static const std::vector<Field> fields = {
      {.name = "name", .required = true, .nullable = false, .max_length = 100, .trim = true},
      {.name = "description", .nullable = false, .max_length = 500, .trim = true},
      {.name = "system_prompt", .required = true, .nullable = false, .max_length = kSystemPromptCharacters, .trim = true},
      {.name = "temperature", .type = FieldType::number, .nullable = false, .min_value = 0.0, .max_value = 1.5},
      {.name = "starter_prompts", .type = FieldType::json, .nullable = false},
  };
  return fields;
}

// The starter prompts as a list of trimmed, non-empty texts, or the reason they are refused.
std::expected<nlohmann::json, ApiError> starter_prompts(const nlohmann::json& sent) {
  const ApiError refused = bad_request({"字段 starter_prompts 必须是最多 12 条、每条不超过 500 个字符的文本列表。",
                                        "Field starter_prompts must be a list of at most 12 texts of at most 500 "
                                        "characters each."});
  // A value that is not an array, or an array with more than 12 items, is refused as a whole.
  if (!sent.is_array() || sent.size() > kStarterPrompts) return std::unexpected(refused);
  nlohmann::json prompts = nlohmann::json::array();
  for (const auto& item : sent) {
    if (!item.is_string()) return std::unexpected(refused);
    // Prompts are trimmed before the length check. Items that are empty after trimming are dropped
    // rather than refused, so ["  hi ", " "] becomes ["hi"].
    std::string text = trim_blanks(item.get<std::string>());
    if (character_count(text) > kStarterCharacters) return std::unexpected(refused);
    if (!text.empty()) prompts.push_back(std::move(text));
  }
  return prompts;
}

ApiError unknown_bot() { return not_found({"未找到该角色。", "Role bot not found."}); }

}  // namespace

// Returns an empty optional for an unknown key, leaving the 404 to the caller. Starter prompts are
// stored as JSON text and parsed without exceptions; text that does not parse to an array falls
// back to an empty list instead of failing the read.
std::expected<std::optional<nlohmann::json>, ApiError> ChatBots::bot(const std::string& key, UiLocale locale) const {
  const Preset* found = preset(key);
  if (!found) return std::nullopt;
  nlohmann::json bot = preset_bot(*found, locale);
  auto rows = db_.query("SELECT * FROM chat_bot_overrides WHERE bot_key = ?", {key});
  if (!rows) return std::unexpected(internal_error(rows.error()));
  if (!rows->empty()) {
    const auto& row = rows->front();
    for (const char* field : {"name", "description", "system_prompt", "temperature"}) bot[field] = row[field];
    bot["starter_prompts"] = nlohmann::json::parse(row["starter_prompts"].get<std::string>(), nullptr, false);
    if (!bot["starter_prompts"].is_array()) bot["starter_prompts"] = nlohmann::json::array();
    bot["customized"] = true;
  }
  return bot;
}

// Every key comes from the presets, so each lookup finds a bot. A storage error is reported by its
// English message.
std::expected<std::vector<nlohmann::json>, std::string> ChatBots::list(UiLocale locale) const {
  std::vector<nlohmann::json> bots;
  for (const auto& each : presets()) {
    auto found = bot(each.key, locale);
    if (!found) return std::unexpected(found.error().message.en);
    bots.push_back(std::move(**found));
  }
  return bots;
}

// The change is merged onto the current bot, which already includes any earlier override. Fields
// not sent therefore keep their current values, and the full row is written every time. On a first
// override, the unchanged fields are stored as the preset's text in the requesting locale, and
// from then on that text is served in every locale.
std::expected<nlohmann::json, ApiError> ChatBots::update(const std::string& key, const nlohmann::json& body,
                                                        UiLocale locale) {
  auto current = bot(key, locale);
  if (!current) return std::unexpected(current.error());
  if (!*current) return std::unexpected(unknown_bot());
  auto changes = validate_changes(bot_fields(), body);
  if (!changes) return std::unexpected(changes.error());
  if (changes->contains("starter_prompts")) {
    auto prompts = starter_prompts((*changes)["starter_prompts"]);
    if (!prompts) return std::unexpected(prompts.error());
    (*changes)["starter_prompts"] = std::move(*prompts);
  }
  nlohmann::json bot = std::move(**current);
  bot.update(*changes);
  auto stored = db_.execute(
      "INSERT INTO chat_bot_overrides (bot_key, name, description, system_prompt, temperature, starter_prompts, "
      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (bot_key) DO UPDATE SET name = excluded.name, "
      "description = excluded.description, system_prompt = excluded.system_prompt, "
      "temperature = excluded.temperature, starter_prompts = excluded.starter_prompts, "
      "updated_at = excluded.updated_at",
      {key, bot["name"], bot["description"], bot["system_prompt"], bot["temperature"], bot["starter_prompts"].dump(),
       now_iso()});
  if (!stored) return std::unexpected(internal_error(stored.error()));
  bot["customized"] = true;
  return bot;
}

// Deleting when no override row exists still succeeds, so resetting an uncustomized bot simply
// returns its preset.
std::expected<nlohmann::json, ApiError> ChatBots::reset(const std::string& key, UiLocale locale) {
  const Preset* found = preset(key);
  if (!found) return std::unexpected(unknown_bot());
  auto removed = db_.execute("DELETE FROM chat_bot_overrides WHERE bot_key = ?", {key});
  if (!removed) return std::unexpected(internal_error(removed.error()));
  return preset_bot(*found, locale);
}

}  // namespace quorvell::engine
