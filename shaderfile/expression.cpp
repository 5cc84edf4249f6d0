#include "shaderfile/expression.h"

#include "foundation/quoted_input.h"
#include "foundation/format.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Expressions are trees built, evaluated, written back and freed by recursion: their size and
// nesting stay far below what the stack holds.
constexpr int32_t kMaxExpressionParameters = 1024;
constexpr int32_t kMaxExpressionNesting = 256;

struct TUnaryInfo {
  const char* name;
};
constexpr TUnaryInfo kUnaryOperators[] = {{"!"}, {"$NOT"}};

struct TBinaryInfo {
  const char* name;
  int32_t weight;
};
constexpr TBinaryInfo kBinaryOperators[] = {{"|", 1},     {"&", 2},     {"^", 3},     {"*", 4},  {"/", 5},  {"+", 6},
                                   {"-", 7},     {"$OR", 14},  {"$AND", 15}, {"$XOR", 16}, {"=", 8}, {"<", 9},
                                   {">", 10},    {"<=", 11},   {">=", 12},   {"<>", 13}};

constexpr char kQuote = '"';

}  // namespace

const char* OperatorName(TengExpressionUnaryOperator aOperator) { return kUnaryOperators[static_cast<int>(aOperator)].name; }
const char* OperatorName(TengExpressionBinaryOperator aOperator) { return kBinaryOperators[static_cast<int>(aOperator)].name; }
int32_t OperatorWeight(TengExpressionBinaryOperator aOperator) { return kBinaryOperators[static_cast<int>(aOperator)].weight; }

TengShaderPart* TengExpressionGroup::GetChild(int32_t aIndex) const {
  if (aIndex != 0) throw EengOutOfRange(0, 0, aIndex, this);
  return Item.get();
}

TengShaderPart* TengExpressionUnaryOperation::GetChild(int32_t aIndex) const {
  if (aIndex != 0) throw EengOutOfRange(0, 0, aIndex, this);
  return Item.get();
}

TengExpressionItemPtr TengExpressionUnaryOperation::SetFirstItem(TengExpressionItemPtr aItem) {
  std::swap(Item, aItem);
  return aItem;
}

std::string TengExpressionUnaryOperation::GetText() const {
  return std::string(OperatorName(Operator)) + " " + (Item ? Item->GetText() : std::string());
}

TengVariant TengExpressionUnaryOperation::GetValue() const {
  if (!Item) throw EengExpression("no child assigned", this);
  TengVariant value = Item->GetValue();
  try {
    if (Operator == TengExpressionUnaryOperator::opBinaryNot) return VariantBitNot(value);
    return TengVariant(!value.AsBoolean());
  } catch (const Exception& e) {
    throw EengInvalidParamter(kPlainMessage,
                              e.Message() + "(" + kQuote + GetText() + kQuote + " ==> " + OperatorName(Operator) + " " +
                                  value.AsString() + kQuote + ")",
                              Line(), Col(), GetFilename(), this);
  }
}

TengShaderPart* TengExpressionBinaryOperation::GetChild(int32_t aIndex) const {
  if (aIndex == 0) return First.get();
  if (aIndex == 1) return Second.get();
  throw EengOutOfRange(0, 1, aIndex, this);
}

TengExpressionItemPtr TengExpressionBinaryOperation::SetFirstItem(TengExpressionItemPtr aItem) {
  std::swap(First, aItem);
  return aItem;
}

TengExpressionItemPtr TengExpressionBinaryOperation::SetSecondItem(TengExpressionItemPtr aItem) {
  std::swap(Second, aItem);
  return aItem;
}

std::string TengExpressionBinaryOperation::GetText() const {
  return (First ? First->GetText() : std::string()) + " " + OperatorName(Operator) + " " +
         (Second ? Second->GetText() : std::string());
}

TengVariant TengExpressionBinaryOperation::GetValue() const {
  using O = TengExpressionBinaryOperator;
  if (!First || !Second) throw EengExpression("first or second item not assigned", nullptr);
  TengVariant a = First->GetValue(), b = Second->GetValue();
  try {
    switch (Operator) {
      case O::opBinaryOr: return VariantBitOr(a, b);
      case O::opBinaryAnd: return VariantBitAnd(a, b);
      case O::opBinaryXor: return VariantBitXor(a, b);
      case O::opMultiply: return VariantMultiply(a, b);
      case O::opDivide: return VariantDivide(a, b);
      case O::opAdd: return VariantAdd(a, b);
      case O::opSubtract: return VariantSubtract(a, b);
      case O::opLogicalOr: return TengVariant(a.AsBoolean() || b.AsBoolean());
      case O::opLogicalAnd: return TengVariant(a.AsBoolean() && b.AsBoolean());
      case O::opLogicalXor: return TengVariant(a.AsBoolean() != b.AsBoolean());
      case O::opEquals: return TengVariant(VariantCompare(a, b) == 0);
      case O::opLesser: return TengVariant(VariantCompare(a, b) < 0);
      case O::opGreater: return TengVariant(VariantCompare(a, b) > 0);
      case O::opLEquals: return TengVariant(VariantCompare(a, b) <= 0);
      case O::opGEquals: return TengVariant(VariantCompare(a, b) >= 0);
      case O::opUnequals: return TengVariant(VariantCompare(a, b) != 0);
    }
  } catch (const Exception& e) {
    throw EengInvalidParamter(kPlainMessage,
                              e.Message() + " (" + kQuote + GetText() + kQuote + " ==> " + kQuote + a.AsString() + " " +
                                  OperatorName(Operator) + " " + b.AsString() + kQuote + ")",
                              Line(), Col(), GetFilename(), this);
  }
  return {};
}

namespace {

enum TKinds : unsigned {
  kVariable = 1,
  kValue = 2,
  kGroupBegin = 4,
  kUnary = 8,
  kBinary = 16,
  kGroupEnd = 32,
};
constexpr unsigned kFirstKinds = kVariable | kValue | kGroupBegin | kUnary;
constexpr unsigned kNextKinds = kBinary | kGroupEnd;

class TExpressionParser {
public:
  TExpressionParser(TengShaderPart* aPart, const TengTokenParameterList& aParams, int32_t aFirstIndex)
      : part_(aPart), params_(aParams), index_(aFirstIndex - 1) {}

  TengExpressionItemPtr Run() {
    if (params_.Count() - (index_ + 1) > kMaxExpressionParameters)
      throw EengExpression(Format("expression too long (more than %d parameters)", kMaxExpressionParameters),
                           params_[static_cast<size_t>(index_ + 1)].Line, params_[static_cast<size_t>(index_ + 1)].Col,
                           params_.Filename, part_);
    return Level();
  }

private:
  TengExpressionItemPtr Level() {
    TengExpressionItemPtr root;
    unsigned allowed = kFirstKinds;
    while (TengExpressionItemPtr item = ReadItem(allowed)) {
      root = Merge(std::move(root), std::move(item));
      allowed = kNextKinds;
    }
    return root;
  }

  [[noreturn]] void Unexpected(const std::string& aWhat, const TengTokenParameter& aParam) const {
    throw EengExpression(aWhat + " " + QuotedInput(aParam.Name), aParam.Line, aParam.Col, params_.Filename, part_);
  }

  // Nested groups and operands of unary operations recurse: counted against the nesting limit.
  struct TDepth {
    TDepth(TExpressionParser& aParser, const TengTokenParameter& aParam) : parser(aParser) {
      if (++parser.depth_ > kMaxExpressionNesting)
        throw EengExpression(Format("expression nested too deeply (more than %d levels)", kMaxExpressionNesting),
                             aParam.Line, aParam.Col, parser.params_.Filename, parser.part_);
    }
    ~TDepth() { --parser.depth_; }
    TExpressionParser& parser;
  };

  TengExpressionItemPtr ReadItem(unsigned aAllowed) {
    ++index_;
    if (index_ >= params_.Count()) {
      if (!(aAllowed & kGroupEnd)) throw EengExpression("unexpected end", 0, 0, params_.Filename, part_);
      return nullptr;
    }
    const TengTokenParameter& p = params_[static_cast<size_t>(index_)];
    if (!p.Quoted && p.Name == "(") {
      if (!(aAllowed & kGroupBegin)) Unexpected("unexpected", p);
      TDepth depth(*this, p);
      auto group = std::make_unique<TengExpressionGroup>(p.Line, p.Col);
      group->Item = Level();
      return group;
    }
    if (!p.Quoted && p.Name == ")") {
      if (!(aAllowed & kGroupEnd)) Unexpected("unexpected", p);
      return nullptr;
    }
    if (!p.Quoted)
      for (int op = 0; op < 2; ++op)
        if (p.Name == kUnaryOperators[op].name) {
          if (!(aAllowed & kUnary)) Unexpected("unexpected operation:", p);
          TDepth depth(*this, p);
          auto unary =
              std::make_unique<TengExpressionUnaryOperation>(static_cast<TengExpressionUnaryOperator>(op), p.Line, p.Col);
          unary->Item = ReadItem(kFirstKinds);
          return unary;
        }
    if (!p.Quoted)
      for (int op = 0; op < 16; ++op)
        if (p.Name == kBinaryOperators[op].name) {
          if (!(aAllowed & kBinary)) Unexpected("unexpected operation:", p);
          auto binary = std::make_unique<TengExpressionBinaryOperation>(static_cast<TengExpressionBinaryOperator>(op),
                                                                        p.Line, p.Col);
          binary->Second = ReadItem(kFirstKinds);
          return binary;
        }
    if (!IsValidIdentifier(p.Name))
      throw EengExpression("invalid parameter: " + QuotedInput(p.Name), p.Line, p.Col, params_.Filename, part_);
    if (p.Quoted) {
      if (!(aAllowed & kValue)) Unexpected("unexpected value:", p);
      return std::make_unique<TengExpressionValue>(p.Name, p.Line, p.Col);
    }
    if (!(aAllowed & kVariable)) Unexpected("unexpected variable:", p);
    TengShaderPartKeyValuePair* pair = FindKeyValuePair(
        part_, p.Name, {&PartClassOf<TengShaderPartProperty>(), &PartClassOf<TengShaderPartStatic>()},
        {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfSearchParents, TengSearchFlag::sfSearchInherited}, part_,
        p.Line, p.Col);
    return std::make_unique<TengExpressionVariable>(p.Name, pair, p.Line, p.Col);
  }

  TengExpressionItemPtr Merge(TengExpressionItemPtr aRoot, TengExpressionItemPtr aItem) {
    if (!aRoot) return aItem;
    if (!aItem) return aRoot;
    auto* root = dynamic_cast<TengExpressionOperation*>(aRoot.get());
    auto* item = dynamic_cast<TengExpressionOperation*>(aItem.get());
    if (root != nullptr && item != nullptr && item->GetWeight() < root->GetWeight()) {
      if (item->HasFirstItem()) throw EengExpressionInternal(1, item);
      item->SetFirstItem(root->SetSecondItem(nullptr));
      root->SetSecondItem(std::move(aItem));
      return aRoot;
    }
    if (item != nullptr) {
      if (item->HasFirstItem()) throw EengExpressionInternal(1, item);
      item->SetFirstItem(std::move(aRoot));
      return aItem;
    }
    root->SetSecondItem(std::move(aItem));
    return aRoot;
  }

  TengShaderPart* part_;
  const TengTokenParameterList& params_;
  int32_t index_;
  int32_t depth_ = 0;
};

}  // namespace

TengExpressionItemPtr ParseExpression(TengShaderPart* aPart, const TengTokenParameterList& aParams,
                                      int32_t aFirstIndex) {
  return TExpressionParser(aPart, aParams, aFirstIndex).Run();
}

}  // namespace tsq
