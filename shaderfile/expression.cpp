/*
 * Parses the parameters of a token into an expression tree and evaluates it. ParseExpression runs
 * a TExpressionParser: Level asks ReadItem for one item after the other, passing the kinds that
 * may stand there, and Merge hangs each into the tree by operator weight. GetValue then works from
 * the operands up, and an error in an operation is raised again with the expression's text and the
 * values involved.
 */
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
// In both operator tables the position is the enumerator's value, for OperatorName as for the
// parser's casts. A new operator needs the same place in table and enum, and the parser's loop
// bound must grow with it.
constexpr TUnaryInfo kUnaryOperators[] = {{"!"}, {"$NOT"}};

struct TBinaryInfo {
  const char* name;
  int32_t weight;
};
// A lower weight binds tighter in Merge. The weight isn't the position: "$OR" stands eighth but
// weighs 14.
constexpr TBinaryInfo kBinaryOperators[] = {{"|", 1},     {"&", 2},     {"^", 3},     {"*", 4},  {"/", 5},  {"+", 6},
                                   {"-", 7},     {"$OR", 14},  {"$AND", 15}, {"$XOR", 16}, {"=", 8}, {"<", 9},
                                   {">", 10},    {"<=", 11},   {">=", 12},   {"<>", 13}};

constexpr char kQuote = '"';

}  // namespace

const char* OperatorName(TengExpressionUnaryOperator op) { return kUnaryOperators[static_cast<int>(op)].name; }
const char* OperatorName(TengExpressionBinaryOperator op) { return kBinaryOperators[static_cast<int>(op)].name; }
int32_t OperatorWeight(TengExpressionBinaryOperator op) { return kBinaryOperators[static_cast<int>(op)].weight; }

TengShaderPart* TengExpressionGroup::GetChild(int32_t index) const {
  if (index != 0) throw EengOutOfRange(0, 0, index, this);
  return Item.get();
}

TengShaderPart* TengExpressionUnaryOperation::GetChild(int32_t index) const {
  if (index != 0) throw EengOutOfRange(0, 0, index, this);
  return Item.get();
}

TengExpressionItemPtr TengExpressionUnaryOperation::SetFirstItem(TengExpressionItemPtr item) {
  std::swap(Item, item);
  return item;
}

std::string TengExpressionUnaryOperation::GetText() const {
  return std::string(OperatorName(Operator)) + " " + (Item ? Item->GetText() : std::string());
}

TengVariant TengExpressionUnaryOperation::GetValue() const {
  if (!Item) throw EengExpression("no child assigned", this);
  // Stands outside the try, so an error from the operand keeps its own message and isn't wrapped
  // once more at each level above.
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

TengShaderPart* TengExpressionBinaryOperation::GetChild(int32_t index) const {
  if (index == 0) return First.get();
  if (index == 1) return Second.get();
  throw EengOutOfRange(0, 1, index, this);
}

TengExpressionItemPtr TengExpressionBinaryOperation::SetFirstItem(TengExpressionItemPtr item) {
  std::swap(First, item);
  return item;
}

// Hands back the operand that was there; Merge passes null to detach it without freeing it.
TengExpressionItemPtr TengExpressionBinaryOperation::SetSecondItem(TengExpressionItemPtr item) {
  std::swap(Second, item);
  return item;
}

std::string TengExpressionBinaryOperation::GetText() const {
  return (First ? First->GetText() : std::string()) + " " + OperatorName(Operator) + " " +
         (Second ? Second->GetText() : std::string());
}

TengVariant TengExpressionBinaryOperation::GetValue() const {
  using O = TengExpressionBinaryOperator;
  if (!First || !Second) throw EengExpression("first or second item not assigned", nullptr);
  // Both sides are evaluated before the operator is looked at, so a failing right side raises even
  // where the left one already decides an $OR or $AND.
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
      // Only the conversion is cut short: with a true left side, b isn't turned into a Boolean and
      // can't fail here.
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
    // Shows the expression's text and then the values in place of the operands, since the text
    // alone doesn't tell what a variable held.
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
// After a complete operand comes a binary operator or the end; running out of parameters counts as
// kGroupEnd too.
constexpr unsigned kNextKinds = kBinary | kGroupEnd;

class TExpressionParser {
public:
  // Starts one before the first parameter because ReadItem steps forward before it reads.
  TExpressionParser(TengShaderPart* part, const TengTokenParameterList& params, int32_t firstIndex)
      : part_(part), params_(params), index_(firstIndex - 1) {}

  TengExpressionItemPtr Run() {
    // Counts from the first parameter to read, not the whole list: 1026 parameters with firstIndex
    // 2 leave 1024 and pass, while 1027 raise.
    if (params_.Count() - (index_ + 1) > kMaxExpressionParameters)
      throw EengExpression(Format("expression too long (more than %d parameters)", kMaxExpressionParameters),
                           params_[static_cast<size_t>(index_ + 1)].Line, params_[static_cast<size_t>(index_ + 1)].Col,
                           params_.Filename, part_);
    return Level();
  }

private:
  // Reads one nesting level. The first item must start an operand, so an empty expression or "()"
  // raises in ReadItem and the returned root isn't null.
  TengExpressionItemPtr Level() {
    TengExpressionItemPtr root;
    unsigned allowed = kFirstKinds;
    while (TengExpressionItemPtr item = ReadItem(allowed)) {
      root = Merge(std::move(root), std::move(item));
      allowed = kNextKinds;
    }
    return root;
  }

  [[noreturn]] void Unexpected(const std::string& what, const TengTokenParameter& param) const {
    throw EengExpression(what + " " + QuotedInput(param.Name), param.Line, param.Col, params_.Filename, part_);
  }

  // Nested groups and operands of unary operations recurse: counted against the nesting limit.
  struct TDepth {
    // 256 levels pass and the next one raises. Once constructed, the object gives its level back
    // on every way out of ReadItem, also when an error passes through.
    TDepth(TExpressionParser& owner, const TengTokenParameter& param) : parser(owner) {
      if (++parser.depth_ > kMaxExpressionNesting)
        throw EengExpression(Format("expression nested too deeply (more than %d levels)", kMaxExpressionNesting),
                             param.Line, param.Col, parser.params_.Filename, parser.part_);
    }
    ~TDepth() { --parser.depth_; }
    TExpressionParser& parser;
  };

  // Null means that the level ends, at a closing bracket or after the last parameter; it is
  // returned only where kGroupEnd is allowed.
  TengExpressionItemPtr ReadItem(unsigned allowed) {
    ++index_;
    if (index_ >= params_.Count()) {
      if (!(allowed & kGroupEnd)) throw EengExpression("unexpected end", 0, 0, params_.Filename, part_);
      return nullptr;
    }
    const TengTokenParameter& p = params_[static_cast<size_t>(index_)];
    // A quoted parameter passes by the bracket and operator tests, so its text isn't read as
    // syntax.
    if (!p.Quoted && p.Name == "(") {
      if (!(allowed & kGroupBegin)) Unexpected("unexpected", p);
      TDepth depth(*this, p);
      auto group = std::make_unique<TengExpressionGroup>(p.Line, p.Col);
      group->Item = Level();
      return group;
    }
    if (!p.Quoted && p.Name == ")") {
      if (!(allowed & kGroupEnd)) Unexpected("unexpected", p);
      return nullptr;
    }
    if (!p.Quoted)
      for (int op = 0; op < 2; ++op)
        if (p.Name == kUnaryOperators[op].name) {
          if (!(allowed & kUnary)) Unexpected("unexpected operation:", p);
          TDepth depth(*this, p);
          auto unary =
              std::make_unique<TengExpressionUnaryOperation>(static_cast<TengExpressionUnaryOperator>(op), p.Line, p.Col);
          // kFirstKinds has no kGroupEnd, so this returns an operand or raises. It takes a single
          // item, which may be a group or another unary operator.
          unary->Item = ReadItem(kFirstKinds);
          return unary;
        }
    if (!p.Quoted)
      for (int op = 0; op < 16; ++op)
        if (p.Name == kBinaryOperators[op].name) {
          if (!(allowed & kBinary)) Unexpected("unexpected operation:", p);
          auto binary = std::make_unique<TengExpressionBinaryOperation>(static_cast<TengExpressionBinaryOperator>(op),
                                                                        p.Line, p.Col);
          // The right operand is read at once; the left one stays empty until Merge sets it.
          binary->Second = ReadItem(kFirstKinds);
          return binary;
        }
    if (!IsValidIdentifier(p.Name))
      throw EengExpression("invalid parameter: " + QuotedInput(p.Name), p.Line, p.Col, params_.Filename, part_);
    if (p.Quoted) {
      if (!(allowed & kValue)) Unexpected("unexpected value:", p);
      return std::make_unique<TengExpressionValue>(p.Name, p.Line, p.Col);
    }
    if (!(allowed & kVariable)) Unexpected("unexpected variable:", p);
    // The name is looked up here, while parsing, and the node is made with the pair found.
    TengShaderPartKeyValuePair* pair = FindKeyValuePair(
        part_, p.Name, {&PartClassOf<TengShaderPartProperty>(), &PartClassOf<TengShaderPartStatic>()},
        {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfSearchParents, TengSearchFlag::sfSearchInherited}, part_,
        p.Line, p.Col);
    return std::make_unique<TengExpressionVariable>(p.Name, pair, p.Line, p.Col);
  }

  TengExpressionItemPtr Merge(TengExpressionItemPtr rootItem, TengExpressionItemPtr nextItem) {
    if (!rootItem) return nextItem;
    if (!nextItem) return rootItem;
    auto* root = dynamic_cast<TengExpressionOperation*>(rootItem.get());
    auto* item = dynamic_cast<TengExpressionOperation*>(nextItem.get());
    // The new operator binds tighter and takes over the root's right operand: for 1 + 2 * 3 the *
    // (4 < 6) gets 2 as its left side and becomes the right side of +, giving 7.
    if (root != nullptr && item != nullptr && item->GetWeight() < root->GetWeight()) {
      if (item->HasFirstItem()) throw EengExpressionInternal(1, item);
      item->SetFirstItem(root->SetSecondItem(nullptr));
      root->SetSecondItem(std::move(nextItem));
      return rootItem;
    }
    // With equal or greater weight the tree so far becomes the left side: 8 - 2 - 1 is read as (8
    // - 2) - 1, which gives 5.
    if (item != nullptr) {
      if (item->HasFirstItem()) throw EengExpressionInternal(1, item);
      item->SetFirstItem(std::move(rootItem));
      return nextItem;
    }
    root->SetSecondItem(std::move(nextItem));
    return rootItem;
  }

  TengShaderPart* part_;
  const TengTokenParameterList& params_;
  int32_t index_;
  int32_t depth_ = 0;
};

}  // namespace

// The caller owns the returned tree. Parameters before firstIndex are left unread.
TengExpressionItemPtr ParseExpression(TengShaderPart* part, const TengTokenParameterList& params,
                                      int32_t firstIndex) {
  return TExpressionParser(part, params, firstIndex).Run();
}

}  // namespace tsq
