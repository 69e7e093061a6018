/*
 * Searches and decodes page markup by plain scanning, without building a tree. Both searches
 * compare through MatchesAt() and fold only ASCII letters, so the locale has no effect.
 * PlainText() hands entities to Entity(), and AttributeBefore() looks backwards with
 * FindLastNoCase(). No state is kept, and text is returned as a new string that does not depend on
 * the page's bytes.
 */
#include "site/markup.h"

#include <limits>

namespace citewalk::site {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool MatchesAt(std::string_view haystack, std::string_view needle, size_t at) {
  // Testing `at` first keeps the unsigned subtraction from wrapping round.
  if (at > haystack.size() || haystack.size() - at < needle.size()) return false;
  for (size_t i = 0; i < needle.size(); ++i) {
    if (Lower(haystack[at + i]) != Lower(needle[i])) return false;
  }
  return true;
}

// The character an entity (the text after '&', up to and without ';')
// stands for; 0 when it is none this reader knows.
char Entity(std::string_view name) {
  if (name == "amp") return '&';
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  if (name == "nbsp") return ' ';
  if (name.size() < 2 || name[0] != '#') return 0;
  uint32_t code = 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  for (size_t i = hex ? 2 : 1; i < name.size(); ++i) {
    char c = Lower(name[i]);
    uint32_t digit;
    if (IsDigit(c)) {
      digit = static_cast<uint32_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else {
      return 0;
    }
    // `code` is at most 255 here, so the step cannot overflow however many digits follow: 255 * 16
    // + 15 is 4095. "&#8217;" stops at 821 and gives 0.
    code = code * (hex ? 16 : 10) + digit;
    if (code > 255) return 0;
  }
  if (code == 0xA0) return ' ';
  // Codes from 128 to 255 come back as one byte, not as UTF-8.
  return code == 0 ? 0 : static_cast<char>(code);
}

}  // namespace

size_t FindNoCase(std::string_view haystack, std::string_view needle, size_t from) {
  if (needle.empty() || needle.size() > haystack.size()) return std::string_view::npos;
  const char first = Lower(needle[0]);
  for (size_t at = from; at + needle.size() <= haystack.size(); ++at) {
    if (Lower(haystack[at]) == first && MatchesAt(haystack, needle, at)) return at;
  }
  return std::string_view::npos;
}

size_t FindLastNoCase(std::string_view haystack, std::string_view needle, size_t before) {
  if (needle.empty() || needle.size() > haystack.size()) return std::string_view::npos;
  size_t at = before < haystack.size() ? before : haystack.size();
  // The test comes before the decrement, so the first position tried is `before` - 1 and the last
  // is 0. Only the start has to lie before `before`; the match may run past it.
  while (at-- > 0) {
    if (MatchesAt(haystack, needle, at)) return at;
  }
  return std::string_view::npos;
}

uint64_t SaturatingNumber(std::string_view text, size_t* used) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  uint64_t value = 0;
  size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) {
    const uint64_t digit = static_cast<uint64_t>(text[digits] - '0');
    // Checked before multiplying, since afterwards the overflow could not be seen. With
    // 1844674407370955161 read so far, a 5 still fits exactly and a 6 gives kMax. Once there the
    // value stays there, while the digits go on being counted so that a caller can step past the
    // whole number.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    ++digits;
  }
  if (used != nullptr) *used = digits;
  return value;
}

std::string WithoutCommas(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c != ',') kept += c;
  }
  return kept;
}

std::string ComparableNumber(std::string_view number) {
  std::string kept;
  for (char c : number) {
    if (c != ',') kept += Upper(c);
  }
  return kept;
}

std::string PlainText(std::string_view markup) {
  std::string plain;
  bool blank = false;
  // A blank is only noted, and written when the next visible character comes, so a run gives one
  // and a trailing one is never written. While `plain` is empty it is not even noted, which drops
  // leading blanks.
  auto put = [&](char c) {
    if (IsBlank(c)) {
      blank = !plain.empty();
      return;
    }
    if (blank) plain += ' ';
    blank = false;
    plain += c;
  };
  for (size_t i = 0; i < markup.size(); ++i) {
    const char c = markup[i];
    if (c == '<') {
      size_t close = markup.find('>', i);
      if (close == std::string_view::npos) break;  // a tag cut off: nothing after it is text
      i = close;
      // A tag counts as a blank, so "one<BR>two" gives "one two" and not a single word.
      put(' ');
      continue;
    }
    if (c == '&') {
      size_t semicolon = markup.find(';', i);
      // Names of up to seven characters are tried; an ampersand that starts no known entity stays
      // in the text.
      if (semicolon != std::string_view::npos && semicolon - i <= 8) {
        char decoded = Entity(markup.substr(i + 1, semicolon - i - 1));
        if (decoded != 0) {
          // The decoded character is not scanned again: "&amp;lt;" gives the text "&lt;".
          put(decoded);
          i = semicolon;
          continue;
        }
      }
    }
    put(c);
  }
  return plain;
}

std::string AttributeBefore(std::string_view markup, std::string_view name, size_t at) {
  // `name` has to include its "=", because the value is taken from right after it.
  size_t start = FindLastNoCase(markup, name, at);
  if (start == std::string_view::npos) return "";
  std::string_view value = markup.substr(start + name.size());
  if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
    size_t close = value.find(value[0], 1);
    // `close` counts from the opening quote, hence the minus one. Without a closing quote, npos
    // takes the rest of the markup.
    return std::string(value.substr(1, close == std::string_view::npos ? close : close - 1));
  }
  size_t end = 0;
  while (end < value.size() && value[end] != '>' && !IsBlank(value[end])) ++end;
  return std::string(value.substr(0, end));
}

}  // namespace citewalk::site
