/*
 * Creates the SQL tables and indexes for study materials, their extracted texts and quizzes when
 * they are absent. Every statement uses IF NOT EXISTS, so it can run on each start without
 * touching existing data.
 */
#include "sections/study/study_schema.hpp"

namespace quorvell::engine::study {

std::expected<void, std::string> ensure_study_tables(Database& db) {
  // UNIQUE (profile_id, rel_path) allows one materials row per file path per profile, and the
  // texts table holds at most one text per material id. New materials start with parse_status
  // 'pending' and new quizzes with status 'pending'. topics, source_titles and questions default
  // to the text '[]'. Both indexes lead with profile_id, so per-profile lookups stay within one
  // range.
  return db.exec(R"sql(
    CREATE TABLE IF NOT EXISTS study_materials (
      id TEXT PRIMARY KEY,
      profile_id TEXT NOT NULL,
      subject TEXT NOT NULL,
      title TEXT NOT NULL,
      rel_path TEXT NOT NULL,
      file_ext TEXT NOT NULL,
      file_size INTEGER NOT NULL,
      file_mtime INTEGER NOT NULL,
      page_count INTEGER,
      text_length INTEGER NOT NULL DEFAULT 0,
      parse_status TEXT NOT NULL DEFAULT 'pending',
      parse_error TEXT,
      text_source TEXT,
      topics TEXT NOT NULL DEFAULT '[]',
      summary TEXT,
      excluded INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL,
      UNIQUE (profile_id, rel_path));
    CREATE INDEX IF NOT EXISTS study_materials_by_status ON study_materials (profile_id, excluded, parse_status);
    CREATE TABLE IF NOT EXISTS study_material_texts (
      material_id TEXT PRIMARY KEY,
      text TEXT NOT NULL);
    CREATE TABLE IF NOT EXISTS study_quizzes (
      id TEXT PRIMARY KEY,
      profile_id TEXT NOT NULL,
      title TEXT NOT NULL,
      subject TEXT NOT NULL,
      difficulty TEXT NOT NULL,
      used_mistakes INTEGER NOT NULL DEFAULT 0,
      status TEXT NOT NULL DEFAULT 'pending',
      correct_count INTEGER NOT NULL DEFAULT 0,
      total_count INTEGER NOT NULL DEFAULT 0,
      source_titles TEXT NOT NULL DEFAULT '[]',
      questions TEXT NOT NULL DEFAULT '[]',
      generated_by_llm INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL);
    CREATE INDEX IF NOT EXISTS study_quizzes_by_profile ON study_quizzes (profile_id, created_at);
  )sql");
}

}  // namespace quorvell::engine::study
