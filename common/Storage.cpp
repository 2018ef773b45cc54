// Small texts kept one per file in the data directory's Documents and Caches.
#include "common/Storage.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/Utf8Text.h"
#include "platform/files/Files.h"
#include "platform/system/Console.h"
#include "platform/system/ConsoleWarning.h"
#include "platform/ui/Text.h"

namespace {

std::optional<std::string> pathOf(const std::string& fileName, StorageDirectory directory) {
  auto dir = Storage::directoryUrl(directory);
  if (!dir) return std::nullopt;
  return (std::filesystem::path(*dir) / fileName).string();
}

// The text of a file that is exactly one well-formed JSON string value with nothing but JSON
// whitespace around it, decoded in one pass; nothing for any other content (the full JSON reader
// then decides, and names the fault). It accepts only what that reader accepts, with the same
// result: the day cache is megabytes long and is read at start-up, where the general reader's
// character-by-character decoding took hundreds of milliseconds.
std::optional<std::string> decodeStoredString(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (p < end && isSpace(*p)) ++p;
  if (p == end || *p != '"') return std::nullopt;
  ++p;
  // Bytes copied as they stand: printable ASCII other than the quote and the backslash.
  static const auto plain = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c) table[c] = c != '"' && c != '\\';
    return table;
  }();
  auto hex4 = [&](const unsigned char* at) -> std::optional<uint32_t> {
    if (end - at < 4) return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = at[i];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= c - '0';
      else if (c >= 'a' && c <= 'f')
        value |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        value |= c - 'A' + 10;
      else
        return std::nullopt;
    }
    return value;
  };
  std::string out;
  out.reserve(static_cast<size_t>(end - p));
  for (;;) {
    const unsigned char* run = p;
    while (p < end && plain[*p]) ++p;
    out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
    if (p == end) return std::nullopt;
    const unsigned char c = *p;
    if (c == '"') {
      ++p;
      break;
    }
    if (c == '\\') {
      if (end - p < 2) return std::nullopt;
      const unsigned char e = p[1];
      p += 2;
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          auto unit = hex4(p);
          if (!unit) return std::nullopt;
          p += 4;
          uint32_t cp = *unit;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate must be followed at once by an escaped low one.
            if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return std::nullopt;
            auto low = hex4(p + 2);
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
            p += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
          }
          ui::appendUtf8(out, cp);
          break;
        }
        default:
          return std::nullopt;
      }
      continue;
    }
    if (c < 0x80) return std::nullopt;  // a control character
    // A well-formed UTF-8 sequence (no overlong forms, no surrogates, nothing above U+10FFFF).
    const size_t length = utf8SequenceLength(
        std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)));
    if (length == 0) return std::nullopt;
    out.append(reinterpret_cast<const char*>(p), length);
    p += length;
  }
  while (p < end && isSpace(*p)) ++p;
  if (p != end) return std::nullopt;
  return out;
}

// What the general JSON reader makes of a file that is not in save's own form: its string value,
// the offset where it stops being JSON, or neither when its value is no string. It stops at the
// first value that is no string, without building or even reading that value: junk of hundreds of
// megabytes is turned away at once, and nothing nested deeply is held.
struct StoredTextReader : nlohmann::json_sax<nlohmann::json> {
  std::optional<std::string> text;
  std::optional<size_t> errorByte;

  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return false; }
  bool start_array(std::size_t) override { return false; }
  bool key(string_t&) override { return false; }
  bool end_object() override { return false; }
  bool end_array() override { return false; }
  bool string(string_t& value) override {
    text = std::move(value);
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    text.reset();
    errorByte = position;
    return false;
  }
};

}  // namespace

std::optional<std::string> Storage::directoryUrl(StorageDirectory directory) {
  const std::string dir = directory == StorageDirectory::caches
                              ? platform::files::cachesDirectory()
                              : platform::files::documentsDirectory();
  if (const auto problem = platform::files::directoryProblem(dir)) {
    platform::consoleWarning("Could not create URL for specified directory!");
    // The data directory itself when that is what cannot be had, so Documents and Caches give
    // the same line (shown once).
    const std::string data = platform::files::dataDirectory();
    if (const auto dataProblem = platform::files::directoryProblem(data))
      platform::consoleError(data + ": " + *dataProblem);
    else
      platform::consoleError(dir + ": " + *problem);
    return std::nullopt;
  }
  return dir;
}

bool Storage::exists(const std::string& fileName, StorageDirectory directory) {
  auto path = pathOf(fileName, directory);
  return path && platform::files::fileExists(*path);
}

std::optional<std::string> Storage::load(const std::string& fileName, StorageDirectory directory) {
  auto path = pathOf(fileName, directory);
  if (!path) return std::nullopt;
  if (!platform::files::fileExists(*path)) {
    platform::consoleWarning("File at path " + *path + " does not exist!");
    return std::nullopt;
  }
  std::string error;
  auto bytes = platform::files::readFile(*path, &error, kMaxStoredFileBytes);
  if (!bytes) {
    // A file larger than any copy the app writes is damaged: it goes aside, so it is not read
    // again at each start.
    std::error_code ec;
    const bool tooLarge = std::filesystem::is_regular_file(*path, ec) &&
                          std::filesystem::file_size(*path, ec) > kMaxStoredFileBytes && !ec;
    const auto aside = tooLarge ? platform::files::moveAside(*path) : std::nullopt;
    platform::consoleError(platform::files::displayPath(*path) + ": " + error +
                           (aside ? "; moved it to " + platform::files::displayPath(*aside) : ""));
    return std::nullopt;
  }
  if (bytes->empty()) {
    platform::consoleWarning("No data at " + *path + "!");
    return std::nullopt;
  }
  if (auto text = decodeStoredString(*bytes)) return text;
  // A damaged file is named with its first offending offset; its bytes are never shown.
  const std::string name = platform::files::displayPath(*path);
  StoredTextReader reader;
  nlohmann::json::sax_parse(*bytes, &reader);
  if (reader.errorByte) {
    // nlohmann counts from 1 and points one past the offending byte.
    platform::consoleError(name + ": damaged at byte " +
                           std::to_string(*reader.errorByte > 0 ? *reader.errorByte - 1 : 0));
    return std::nullopt;
  }
  if (!reader.text) {
    platform::consoleError(name + ": not a stored text (at byte 0)");
    return std::nullopt;
  }
  return std::move(reader.text);
}

bool Storage::save(const std::string& text, const std::string& fileName,
                   StorageDirectory directory) {
  auto path = pathOf(fileName, directory);
  if (!path) return false;
  std::string encoded;
  try {
    encoded = nlohmann::json(text).dump();
  } catch (const nlohmann::json::exception&) {
    platform::consoleError(platform::files::displayPath(*path) +
                           ": not saved, the text is not valid UTF-8");
    return false;
  }
  return saveFileForm(encoded, fileName, directory);
}

bool Storage::saveFileForm(const std::string& fileText, const std::string& fileName,
                           StorageDirectory directory) {
  auto path = pathOf(fileName, directory);
  if (!path) return false;
  if (auto error = platform::files::writeFileAtomically(*path, fileText)) {
    platform::consoleError(platform::files::displayPath(*path) + ": " + *error);
    return false;
  }
  return true;
}
