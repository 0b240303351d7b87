/*
 * Turns the bytes of a text file into lines and lines back into bytes, and normalises line breaks.
 * Loading reads the file under a size limit, picks the encoding from the bytes and splits the
 * text; saving encodes everything in memory first and then replaces the file in one call. Whatever
 * encoding was loaded, the save is UTF-8.
 */
#include "shell/options/naming_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fontdata/ansi_code_page.h"
#include "foundation/format.h"
#include "foundation/streams.h"
#include "foundation/text_paths.h"
#include "shell/picture_encoders.h"

namespace glyphtide {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Strict UTF-8: no overlong forms, no surrogates, nothing above 10FFFF.
bool IsValidUtf8(std::string_view aBytes) {
  size_t i = 0;
  while (i < aBytes.size()) {
    const auto lead = static_cast<uint8_t>(aBytes[i]);
    int more = 0;
    uint32_t min = 0;
    uint32_t value = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // C0 and C1 are refused as leads because they could only start overlong forms. For E2 82 AC
    // the lead leaves 2, and two rounds of six bits give 0x20AC, which is above the minimum of
    // 0x800.
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1, min = 0x80, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2, min = 0x800, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3, min = 0x10000, value = lead & 0x07;
    } else {
      return false;
    }
    // The subtraction cannot wrap, since i is below the size here; a sequence cut off by the end
    // of the bytes is invalid.
    if (aBytes.size() - i - 1 < size_t(more)) return false;
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<uint8_t>(aBytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += size_t(more) + 1;
  }
  return true;
}

TText DecodeUtf16(std::string_view aBytes, bool aBigEndian) {
  if (aBytes.size() % 2 != 0) throw EReadError(u"The text file is not valid UTF-16: its length is odd.");
  TText text(aBytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    const auto first = static_cast<uint8_t>(aBytes[2 * i]);
    const auto second = static_cast<uint8_t>(aBytes[2 * i + 1]);
    // The bytes 41 00 give U+0041 in little-endian order and U+4100 in big-endian order.
    text[i] = aBigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
  }
  return text;
}

TText ErrorText(int aError) { return FromUtf8(std::strerror(aError)); }

std::string ReadBoundedRegularFile(const std::filesystem::path& aFileName) {
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer, which the regular-file test
  // then refuses.
  const int file = open(aFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) {
    throw EFOpenError(SafeFormat(u"Cannot open file \"%s\". %s", {FromPath(aFileName), ErrorText(errno)}));
  }
  struct stat status {};
  std::string bytes;
  TText problem;
  if (fstat(file, &status) != 0) {
    problem = ErrorText(errno);
  } else if (!S_ISREG(status.st_mode)) {
    problem = u"It is not a regular file.";
  } else if (uint64_t(status.st_size) > kMaxNamingTextFileSize) {
    problem = u"It is larger than 1 MiB.";
  } else {
    // One byte more than allowed shows a file that grew since fstat.
    bytes.resize(kMaxNamingTextFileSize + 1);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = read(file, bytes.data() + done, bytes.size() - done);
      // A signal may interrupt a read before any byte arrives; the read is simply repeated.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        problem = ErrorText(errno);
        break;
      }
      if (got == 0) break;
      done += size_t(got);
    }
    bytes.resize(done);
    if (problem.empty() && done > kMaxNamingTextFileSize) problem = u"It is larger than 1 MiB.";
  }
  // Problems are gathered in a text rather than thrown on the spot, so this one close serves them
  // all.
  close(file);
  if (!problem.empty()) throw EReadError(SafeFormat(u"Cannot read file \"%s\". %s", {FromPath(aFileName), problem}));
  return bytes;
}

}  // namespace

TText DecodeNamingText(std::string_view aBytes) {
  if (aBytes.starts_with(kUtf8Bom)) return FromUtf8(aBytes.substr(kUtf8Bom.size()));
  if (aBytes.starts_with("\xFF\xFE")) return DecodeUtf16(aBytes.substr(2), false);
  if (aBytes.starts_with("\xFE\xFF")) return DecodeUtf16(aBytes.substr(2), true);
  // UTF-8 is tried before the code page because the code page is the fallback for bytes that fail
  // the strict test. Plain ASCII and an empty file pass as UTF-8.
  if (IsValidUtf8(aBytes)) return FromUtf8(aBytes);
  return AnsiToText(aBytes);
}

// For example, a CR LF LF b gives "a", "" and "b"; a single LF gives one empty line, and an empty
// text gives no lines.
std::vector<TText> SplitTextLines(TTextView aText) {
  std::vector<TText> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < aText.size()) {
    const char16_t c = aText[i];
    if (c != u'\r' && c != u'\n') {
      ++i;
      continue;
    }
    lines.emplace_back(aText.substr(start, i - start));
    i += (c == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n') ? 2 : 1;
    start = i;
  }
  if (start < aText.size()) lines.emplace_back(aText.substr(start));
  return lines;
}

std::vector<TText> LoadNamingTextFile(const std::filesystem::path& aFileName) {
  return SplitTextLines(DecodeNamingText(ReadBoundedRegularFile(aFileName)));
}

// With no lines the result is the byte-order mark alone.
std::string EncodeNamingText(const std::vector<TText>& aLines) {
  std::string bytes(kUtf8Bom);
  for (const TText& line : aLines) {
    bytes += ToUtf8(line);
    bytes += "\r\n";
  }
  return bytes;
}

void SaveNamingTextFile(const std::filesystem::path& aFileName, const std::vector<TText>& aLines) {
  WriteFileReplacing(aFileName, EncodeNamingText(aLines));
}

TText FixLineBreaks(TTextView aText) {
  TText fixed;
  fixed.reserve(aText.size());
  for (size_t i = 0; i < aText.size(); ++i) {
    const char16_t c = aText[i];
    if (c == u'\r' || c == u'\n') {
      fixed += u"\r\n";
      // The LF of a pair is skipped, or it would add a second break: CR LF stays one break, while
      // LF CR becomes two.
      if (c == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n') ++i;
    } else {
      fixed += c;
    }
  }
  return fixed;
}

bool LineBreaksNeedFix(TTextView aText) { return FixLineBreaks(aText) != aText; }

}  // namespace glyphtide
