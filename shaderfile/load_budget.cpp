/*
 * Counts what one load consumes and raises EengShaderPart as soon as a charge would go past its
 * limit. Each charge tests first and adds afterwards, so a refused one leaves the counters as they
 * were. ChargeFile looks ahead at the parts a text will need, while ChargePart does the actual
 * counting of parts.
 */
#include "shaderfile/load_budget.h"

#include "foundation/format.h"
#include "shaderfile/parse_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Line ends as the parse cursor counts them: CR, LF or CR LF.
int64_t LineEnds(std::string_view text) {
  // "a\r\nb\r" gives 2: the CR before the LF is skipped, the LF counts, and so does the last CR.
  int64_t ends = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++ends;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ++ends;
  }
  return ends;
}

constexpr const char* kLoad = "a shader file with its includes";

void ChargeSearchSteps(int64_t& count, int64_t steps, const TengShaderPart* at) {
  // Comparing with what is left avoids the sum count + steps, which could overflow. Using up the
  // rest exactly is allowed: at 1048570 of 1048576, 6 more steps pass and 7 raise.
  if (steps > TengLoadBudget::kMaxSearchSteps - count)
    throw EengShaderPart(
        Format("%s may take at most %d steps to find the names it uses", kLoad, TengLoadBudget::kMaxSearchSteps), at);
  count += steps;
}

}  // namespace

void TengLoadBudget::ChargeFile(std::string_view text, const TengShaderPart* at) {
  if (files_ >= kMaxFiles) throw EengShaderPart(Format("%s may load at most %d files", kLoad, kMaxFiles), at);
  const auto bytes = static_cast<int64_t>(text.size());
  if (bytes > kMaxBytes - bytes_) throw EengShaderPart(Format("%s may read at most %d bytes", kLoad, kMaxBytes), at);
  // Checked before the file is split into lines: a file of line ends alone costs a line and a
  // part for each of its bytes.
  if (LineEnds(text) > kMaxParts - parts_)
    throw EengShaderPart(Format("%s may hold at most %d parts", kLoad, kMaxParts), at);
  // parts_ stays untouched here, because ChargePart counts the parts one by one as they parse;
  // adding the line ends too would charge them twice.
  ++files_;
  bytes_ += bytes;
}

void TengLoadBudget::ChargePart(const TengParseArgs& args, const TengShaderPart* part) {
  if (parts_ >= kMaxParts)
    throw EengShaderPart(Format("%s may hold at most %d parts", kLoad, kMaxParts), args.Line(), args.Col(),
                         args.Filename(), part);
  ++parts_;
}

void TengLoadBudget::ChargeInheritedSearch(int64_t steps, const TengShaderPart* classPart) {
  if (steps > kMaxInheritedSearchSteps - inheritedSearchSteps_)
    throw EengShaderPart(
        Format("%s may test at most %d classes to find the parents of its classes", kLoad, kMaxInheritedSearchSteps),
        classPart);
  inheritedSearchSteps_ += steps;
}

void TengLoadBudget::ChargeCopiedProperties(int64_t count, const TengShaderPart* target) {
  if (count > kMaxCopiedProperties - copiedProperties_)
    throw EengShaderPart(Format("%s may give its classes and files at most %d properties of their parents and includes",
                                kLoad, kMaxCopiedProperties),
                         target);
  copiedProperties_ += count;
}

void TengLoadBudget::ChargeSearch(int64_t steps, const TengShaderPart* at) {
  ChargeSearchSteps(searchSteps_, steps, at);
}

void TengLoadBudget::ChargeGenerationSearch(int64_t steps, const TengShaderPart* at) {
  // Same limit as ChargeSearch but a counter of its own, so steps spent while parsing take nothing
  // from a generation run.
  ChargeSearchSteps(generationSearchSteps_, steps, at);
}

}  // namespace tsq
