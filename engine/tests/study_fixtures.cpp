/*
 * Builds small input files for the study tests, either in memory or on disk. It makes a
 * hand-assembled PDF, a fixed PNG byte string, a .docx archive holding a single part, and raw
 * bytes written under directories it creates. pdf_with_pages and png_bytes return strings that
 * callers hand to write_bytes, while write_docx writes straight to disk through libzip.
 */
#include "study_fixtures.hpp"

#include <zip.h>

#include <fstream>

namespace quorvell::engine::testing {

namespace {

// Escapes only '<' and '&', which is enough for text between elements. Quotes and '>' pass through
// unchanged, so the result is not fit for attribute values.
std::string xml_escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

}  // namespace

// Objects are numbered from 1 in push order: 1 is the catalog, 2 the page tree and 3 the font,
// then page i gets a page object at 4+2i and its content stream at 5+2i. For two pages the kids
// are "4 0 R 6 0 R " and the contents are objects 5 and 7.
std::string pdf_with_pages(const std::vector<std::string>& page_texts) {
  const std::size_t pages = page_texts.size();
  std::vector<std::string> objects;
  std::string kids;
  for (std::size_t i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (std::size_t i = 0; i < pages; ++i) {
    // Page text goes unescaped into a PDF literal string, so it must avoid parentheses and
    // backslashes. An empty entry draws a filled square instead, which leaves the page with no
    // text operators at all.
    const std::string content = page_texts[i].empty() ? "0 0 1 rg 72 72 200 200 re f"
                                                      : "BT /F1 18 Tf 72 720 Td (" + page_texts[i] + ") Tj ET";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + std::to_string(5 + 2 * i) +
                      " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    // /Length counts only the content bytes, not the newlines that frame them between stream and
    // endstream.
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Each offset is taken before its object is appended, so it points at the "N 0 obj" line that
    // the xref table must locate.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // Entry 0 is the required free head of the xref list, hence a /Size of the object count plus
  // one.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const auto offset : offsets) {
    std::string number = std::to_string(offset);
    // Offsets are left-padded with zeros to ten digits and each entry ends in space-newline, which
    // keeps every xref entry twenty bytes long.
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return pdf;
}

std::string png_bytes() {
  static const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49,
      0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xFF, 0xFF, 0x3F, 0x00, 0x05, 0xFE, 0x02, 0xFE, 0xA7, 0x35, 0x81, 0x84,
      0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  // The length is passed explicitly so the embedded zero bytes are kept rather than ending the
  // string.
  return {reinterpret_cast<const char*>(png), sizeof(png)};
}

void write_docx(const std::filesystem::path& file, const std::vector<std::string>& paragraphs) {
  std::string body;
  for (const auto& paragraph : paragraphs) body += "<w:p><w:r><w:t>" + xml_escaped(paragraph) + "</w:t></w:r></w:p>";
  const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
             body + "</w:body></w:document>";
  int error = 0;
  // Unlike write_bytes this creates no directories, so the parent folder must already exist.
  // ZIP_TRUNCATE replaces any earlier archive at that path.
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // With freep 0, libzip does not free the buffer and reads it only when zip_close writes the
  // archive. The local document therefore has to outlive that call.
  zip_source_t* source = zip_source_buffer(archive, document.data(), document.size(), 0);
  zip_file_add(archive, "word/document.xml", source, ZIP_FL_OVERWRITE);
  zip_close(archive);
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  // Missing parent folders are created first, and the stream truncates any existing file; the
  // tests rely on this to change a file's contents between scans.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace quorvell::engine::testing
