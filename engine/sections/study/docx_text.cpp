/*
 * Pulls the plain text out of a .docx file. docx_text opens the archive read-only, document_xml
 * reads word/document.xml in full after checking its declared size, and libxml2 parses it without
 * network access. collect then walks the parsed tree, appending text runs and turning tabs, breaks
 * and paragraph ends into tab and newline characters. Each failure becomes an English message in
 * the error result.
 */
#include "sections/study/docx_text.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <memory>

namespace quorvell::engine::study {

namespace {

// The document part a .docx holds may not unpack to more than this.
constexpr zip_uint64_t kLargestDocumentXml = 64u << 20;

// The archive is only read, so it is closed with zip_discard, which writes nothing back.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

bool named(const xmlNode* node, const char* name) {
  // Compares local names only, so "t" matches w:t whatever its namespace prefix.
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Word keeps a paragraph's text in runs of w:t, with w:tab and w:br between them.
void collect(const xmlNode* node, std::string& text) {
  // Walks this node and all its following siblings, going down into children, so one call on the
  // root covers the whole document.
  for (const xmlNode* child = node; child != nullptr; child = child->next) {
    if (named(child, "t")) {
      if (xmlChar* content = xmlNodeGetContent(child); content != nullptr) {
        text += reinterpret_cast<const char*>(content);
        xmlFree(content);
      }
      // A text run's content is taken whole and its children are not visited again.
      continue;
    }
    if (named(child, "tab")) text += '\t';
    if (named(child, "br") || named(child, "cr")) text += '\n';
    collect(child->children, text);
    // The newline is added after the paragraph's children, ending each paragraph's text.
    if (named(child, "p")) text += '\n';
  }
}

std::expected<std::string, std::string> document_xml(zip_t* archive) {
  zip_stat_t info;
  zip_stat_init(&info);
  // An archive without a known size for word/document.xml is treated as not a Word document.
  if (zip_stat(archive, "word/document.xml", 0, &info) != 0 || (info.valid & ZIP_STAT_SIZE) == 0) {
    return std::unexpected("the file is not a Word document (word/document.xml is missing)");
  }
  // The declared size is checked before the buffer is allocated.
  if (info.size > kLargestDocumentXml) return std::unexpected("the Word document's text part is too large");
  std::unique_ptr<zip_file_t, ZipFileCloser> part(zip_fopen(archive, "word/document.xml", 0));
  if (!part) return std::unexpected("the Word document's text part cannot be opened");
  std::string xml(static_cast<std::size_t>(info.size), '\0');
  zip_int64_t got = 0;
  // Reads until the declared size is reached; a read that fails or ends early means the part is
  // damaged.
  while (static_cast<zip_uint64_t>(got) < info.size) {
    const zip_int64_t read = zip_fread(part.get(), xml.data() + got, info.size - static_cast<zip_uint64_t>(got));
    if (read <= 0) return std::unexpected("the Word document is damaged");
    got += read;
  }
  return xml;
}

}  // namespace

std::expected<std::string, std::string> docx_text(const std::filesystem::path& file) {
  int error = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(file.c_str(), ZIP_RDONLY, &error));
  if (!archive) return std::unexpected("the file is not a Word document (not a zip archive)");
  auto xml = document_xml(archive.get());
  if (!xml) return std::unexpected(xml.error());
  // No network, no external entities, no entity expansion: the file is someone else's.
  std::unique_ptr<xmlDoc, XmlDocFree> doc(xmlReadMemory(xml->data(), static_cast<int>(xml->size()), "document.xml",
                                                        nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc) return std::unexpected("the Word document's text part is not valid XML");
  std::string text;
  // A document with no root element gives empty text, since collect stops at a null node.
  collect(xmlDocGetRootElement(doc.get()), text);
  return text;
}

}  // namespace quorvell::engine::study
