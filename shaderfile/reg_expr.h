#pragma once
// A compiled PCRE2 expression over byte strings: letter case counts, "." matches every character
// (line feeds too), "^" and "$" anchor at the ends of the whole text. Matching is bounded by a
// match limit, so a pathological text ends in an error instead of a hang; a bad expression or a
// hit limit raises EengShaderPartInternal.
#include <functional>
#include <string>
#include <vector>

namespace tsq {

class TengRegExpr {
public:
  explicit TengRegExpr(const std::string& pattern);
  ~TengRegExpr();
  TengRegExpr(const TengRegExpr&) = delete;
  TengRegExpr& operator=(const TengRegExpr&) = delete;

  // The first match anywhere in text; groups receives the whole match and every group
  // (an unset group as '').
  bool Exec(const std::string& text, std::vector<std::string>& groups) const;
  bool Matches(const std::string& text) const;
  // Every match, left to right and without overlap, replaced by what replace returns for its
  // groups; the result is inserted literally.
  std::string ReplaceEach(const std::string& text,
                          const std::function<std::string(const std::vector<std::string>&)>& replace) const;

  // text with every character that could be pattern syntax escaped.
  static std::string Quote(const std::string& text);

private:
  struct TImpl;
  TImpl* impl_;
};

}  // namespace tsq
