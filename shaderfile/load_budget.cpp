#include "shaderfile/load_budget.h"

#include "foundation/format.h"
#include "shaderfile/parse_args.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Line ends as the parse cursor counts them: CR, LF or CR LF.
int64_t LineEnds(std::string_view aText) {
  int64_t ends = 0;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] == '\n') ++ends;
    if (aText[i] == '\r' && (i + 1 == aText.size() || aText[i + 1] != '\n')) ++ends;
  }
  return ends;
}

constexpr const char* kLoad = "a shader file with its includes";

void ChargeSearchSteps(int64_t& aCount, int64_t aSteps, const TengShaderPart* aAt) {
  if (aSteps > TengLoadBudget::kMaxSearchSteps - aCount)
    throw EengShaderPart(
        Format("%s may take at most %d steps to find the names it uses", kLoad, TengLoadBudget::kMaxSearchSteps), aAt);
  aCount += aSteps;
}

}  // namespace

void TengLoadBudget::ChargeFile(std::string_view aText, const TengShaderPart* aAt) {
  if (files_ >= kMaxFiles) throw EengShaderPart(Format("%s may load at most %d files", kLoad, kMaxFiles), aAt);
  const auto bytes = static_cast<int64_t>(aText.size());
  if (bytes > kMaxBytes - bytes_) throw EengShaderPart(Format("%s may read at most %d bytes", kLoad, kMaxBytes), aAt);
  // Checked before the file is split into lines: a file of line ends alone costs a line and a
  // part for each of its bytes.
  if (LineEnds(aText) > kMaxParts - parts_)
    throw EengShaderPart(Format("%s may hold at most %d parts", kLoad, kMaxParts), aAt);
  ++files_;
  bytes_ += bytes;
}

void TengLoadBudget::ChargePart(const TengParseArgs& aArgs, const TengShaderPart* aPart) {
  if (parts_ >= kMaxParts)
    throw EengShaderPart(Format("%s may hold at most %d parts", kLoad, kMaxParts), aArgs.Line(), aArgs.Col(),
                         aArgs.Filename(), aPart);
  ++parts_;
}

void TengLoadBudget::ChargeInheritedSearch(int64_t aSteps, const TengShaderPart* aClass) {
  if (aSteps > kMaxInheritedSearchSteps - inheritedSearchSteps_)
    throw EengShaderPart(
        Format("%s may test at most %d classes to find the parents of its classes", kLoad, kMaxInheritedSearchSteps),
        aClass);
  inheritedSearchSteps_ += aSteps;
}

void TengLoadBudget::ChargeCopiedProperties(int64_t aCount, const TengShaderPart* aTarget) {
  if (aCount > kMaxCopiedProperties - copiedProperties_)
    throw EengShaderPart(Format("%s may give its classes and files at most %d properties of their parents and includes",
                                kLoad, kMaxCopiedProperties),
                         aTarget);
  copiedProperties_ += aCount;
}

void TengLoadBudget::ChargeSearch(int64_t aSteps, const TengShaderPart* aAt) {
  ChargeSearchSteps(searchSteps_, aSteps, aAt);
}

void TengLoadBudget::ChargeGenerationSearch(int64_t aSteps, const TengShaderPart* aAt) {
  ChargeSearchSteps(generationSearchSteps_, aSteps, aAt);
}

}  // namespace tsq
