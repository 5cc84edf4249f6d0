/*
 * Wraps PCRE2 compilation and matching. The constructor compiles the pattern once and sets the
 * limits in a match context that later matches use; Exec, Matches and ReplaceEach all go through
 * MatchAt, which makes and frees its own match data per call. Failures other than "no match"
 * become exceptions.
 */
#include "shaderfile/reg_expr.h"

// PCRE2 requires this before its header is included; it selects the functions for 8-bit code
// units.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

constexpr uint32_t kMatchLimit = 10000000;

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  pcre2_get_error_message(code, buffer, sizeof buffer);
  return reinterpret_cast<const char*>(buffer);
}

}  // namespace

struct TengRegExpr::TImpl {
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
};

TengRegExpr::TengRegExpr(const std::string& pattern) : impl_(new TImpl) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_DOTALL,
                              &error, &offset, nullptr);
  if (impl_->code == nullptr) {
    // The destructor does not run when a constructor throws, so impl_ has to be freed here.
    delete impl_;
    throw EengShaderPartInternal("invalid regular expression: " + ErrorText(error), nullptr);
  }
  impl_->context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(impl_->context, kMatchLimit);
  pcre2_set_depth_limit(impl_->context, kMatchLimit);
}

TengRegExpr::~TengRegExpr() {
  pcre2_match_context_free(impl_->context);
  pcre2_code_free(impl_->code);
  delete impl_;
}

namespace {

// One match from start; false when there is none. groups gets the offsets of every group.
bool MatchAt(pcre2_code* code, pcre2_match_context* context, const std::string& text, size_t start,
             std::vector<std::string>& groups, size_t& begin, size_t& end) {
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0, data, context);
  if (rc == PCRE2_ERROR_NOMATCH) {
    pcre2_match_data_free(data);
    return false;
  }
  // Covers errors such as a reached match limit. A result of 0, meaning too few offset pairs,
  // cannot occur because the match data was sized from the pattern.
  if (rc < 0) {
    pcre2_match_data_free(data);
    throw EengShaderPartInternal("regular expression failed: " + ErrorText(rc), nullptr);
  }
  PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  uint32_t pairs = pcre2_get_ovector_count(data);
  groups.assign(pairs, std::string());
  // rc is one more than the highest group that was set. For (a)|(b)|(c) on "b" there are 4 pairs
  // and rc is 3: group 1 is unset, group 3 lies beyond rc, and both stay empty.
  for (uint32_t i = 0; i < pairs && i < static_cast<uint32_t>(rc); ++i)
    if (ovector[2 * i] != PCRE2_UNSET) groups[i] = text.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]);
  // The offsets live inside the match data, so they are copied out before it is freed.
  begin = ovector[0];
  end = ovector[1];
  pcre2_match_data_free(data);
  return true;
}

}  // namespace

bool TengRegExpr::Exec(const std::string& text, std::vector<std::string>& groups) const {
  size_t begin = 0, end = 0;
  return MatchAt(impl_->code, impl_->context, text, 0, groups, begin, end);
}

bool TengRegExpr::Matches(const std::string& text) const {
  std::vector<std::string> groups;
  return Exec(text, groups);
}

std::string TengRegExpr::ReplaceEach(
    const std::string& text, const std::function<std::string(const std::vector<std::string>&)>& replace) const {
  std::string result;
  std::vector<std::string> groups;
  size_t position = 0, begin = 0, end = 0;
  // position may equal the size, so that an empty match at the very end counts too. Replacing x*
  // by "-" in "ab" gives "-a-b-"; the last step sets position to 3, which ends the loop.
  while (position <= text.size() && MatchAt(impl_->code, impl_->context, text, position, groups, begin, end)) {
    result.append(text, position, begin - position);
    result += replace(groups);
    if (end == begin) {  // an empty match: keep one character and go on after it
      if (end < text.size()) result += text[end];
      end += 1;
    }
    position = end;
  }
  if (position < text.size()) result.append(text, position, std::string::npos);
  return result;
}

std::string TengRegExpr::Quote(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    bool plain = c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // The braces close the number, so a digit that follows in text cannot be read as part of the
    // escape.
    if (c == '\0') {
      quoted += "\\x{0}";
      continue;
    }
    // Letters and digits must stay bare, since a backslash would give them a meaning, as in \d.
    // Bytes from 0x80 up are literals already.
    if (!plain && static_cast<unsigned char>(c) < 0x80) quoted += '\\';
    quoted += c;
  }
  return quoted;
}

}  // namespace tsq
