/*
 * Models a condition as a tree of nodes that a caller evaluates from the root through GetValue.
 * Groups pass the request on to what they hold, literals return their stored value, and variables
 * read the pair they point to. Operations are built without operands and receive them later
 * through SetFirstItem and SetSecondItem, so a parser can create an operator first and rearrange
 * the tree by GetWeight as it reads on. Parents own their operands; a variable does not own its
 * pair.
 */
#pragma once
// The expressions of conditions: a tree of quoted values, names of properties and statics, groups
// and operations, parsed once from the token's parameters and evaluated at every generation with
// the values the properties hold then. Items have no parent; they report "unknown file".
#include <memory>
#include <string>

#include "shaderfile/key_value_parts.h"
#include "shaderfile/parse_args.h"
#include "shaderfile/shader_part.h"
#include "shaderfile/variant.h"

namespace tsq {

// The default GetValue returns an empty variant, so a node class that leaves out the override
// still compiles and evaluates as empty. The position has to be passed in, because there is no
// parent to take it from.
class TengExpressionItem : public TengShaderPart {
  TSQ_SHADER_PART_CLASS(TengExpressionItem, "")

public:
  TengExpressionItem(int32_t line, int32_t col) : TengShaderPart(nullptr) { SetPosition(line, col); }
  virtual TengVariant GetValue() const { return {}; }
};

using TengExpressionItemPtr = std::unique_ptr<TengExpressionItem>;

class TengExpressionValue : public TengExpressionItem {
  TSQ_SHADER_PART_CLASS(TengExpressionValue, "")

public:
  TengExpressionValue(std::string text, int32_t line, int32_t col)
      : TengExpressionItem(line, col), Value(std::move(text)) {}
  TengVariant GetValue() const override { return Value; }
  // The quotes are not part of Value; they are put back here so that a literal can be told from a
  // variable in the printed text.
  std::string GetText() const override { return "'" + Value.AsString() + "'"; }

  TengVariant Value;
};

class TengExpressionVariable : public TengExpressionItem {
  TSQ_SHADER_PART_CLASS(TengExpressionVariable, "")

public:
  TengExpressionVariable(std::string name, TengShaderPartKeyValuePair* pair, int32_t line, int32_t col)
      : TengExpressionItem(line, col), Name(std::move(name)), KeyValuePair(pair) {}
  // The pair is read at the call and nothing is cached, so a value assigned after parsing is seen
  // by the next evaluation. Without a pair the result is an empty variant, not an error.
  TengVariant GetValue() const override { return KeyValuePair != nullptr ? KeyValuePair->Value : TengVariant(); }
  std::string GetText() const override { return Name; }

  std::string Name;
  // Not owned. The pair must outlive this node, since GetValue follows the pointer whenever it is
  // not null.
  TengShaderPartKeyValuePair* KeyValuePair;
};

class TengExpressionGroup : public TengExpressionItem {
  TSQ_SHADER_PART_CLASS(TengExpressionGroup, "")

public:
  using TengExpressionItem::TengExpressionItem;
  // The count is 1 even while Item is still null, so a walk over the children must be ready for an
  // unfilled group.
  int32_t GetCount() const override { return 1; }
  TengShaderPart* GetChild(int32_t index) const override;
  TengVariant GetValue() const override { return Item ? Item->GetValue() : TengVariant(); }
  // The parentheses are printed from the node itself, so explicit grouping survives in the text;
  // an empty group prints as "()".
  std::string GetText() const override { return "(" + (Item ? Item->GetText() : std::string()) + ")"; }

  TengExpressionItemPtr Item;
};

class TengExpressionOperation : public TengExpressionItem {
  TSQ_SHADER_PART_CLASS(TengExpressionOperation, "")

public:
  using TengExpressionItem::TengExpressionItem;
  virtual int32_t GetWeight() const { return -1; }
  // Store the operand and give back the one it replaced.
  virtual TengExpressionItemPtr SetFirstItem(TengExpressionItemPtr item) { return item; }
  // The base has no place for an operand, so the item comes straight back and the caller keeps
  // ownership of it.
  virtual TengExpressionItemPtr SetSecondItem(TengExpressionItemPtr item) { return item; }
  virtual bool HasFirstItem() const { return false; }
};

enum class TengExpressionUnaryOperator { opBinaryNot, opLogicalNot };

enum class TengExpressionBinaryOperator {
  opBinaryOr,
  opBinaryAnd,
  opBinaryXor,
  opMultiply,
  opDivide,
  opAdd,
  opSubtract,
  opLogicalOr,
  opLogicalAnd,
  opLogicalXor,
  opEquals,
  opLesser,
  opGreater,
  opLEquals,
  opGEquals,
  opUnequals,
};

const char* OperatorName(TengExpressionUnaryOperator op);
const char* OperatorName(TengExpressionBinaryOperator op);
int32_t OperatorWeight(TengExpressionBinaryOperator op);

class TengExpressionUnaryOperation : public TengExpressionOperation {
  TSQ_SHADER_PART_CLASS(TengExpressionUnaryOperation, "")

public:
  TengExpressionUnaryOperation(TengExpressionUnaryOperator op, int32_t line, int32_t col)
      : TengExpressionOperation(line, col), Operator(op) {}
  int32_t GetCount() const override { return 1; }
  TengShaderPart* GetChild(int32_t index) const override;
  TengVariant GetValue() const override;
  std::string GetText() const override;
  // A fixed weight, whereas binary operations look theirs up by operator; both are read through
  // GetWeight.
  int32_t GetWeight() const override { return 0; }
  TengExpressionItemPtr SetFirstItem(TengExpressionItemPtr item) override;
  // With a single operand both setters fill the same slot, so a second call replaces what the
  // first one stored.
  TengExpressionItemPtr SetSecondItem(TengExpressionItemPtr item) override { return SetFirstItem(std::move(item)); }
  bool HasFirstItem() const override { return Item != nullptr; }

  TengExpressionItemPtr Item;
  TengExpressionUnaryOperator Operator;
};

class TengExpressionBinaryOperation : public TengExpressionOperation {
  TSQ_SHADER_PART_CLASS(TengExpressionBinaryOperation, "")

public:
  TengExpressionBinaryOperation(TengExpressionBinaryOperator op, int32_t line, int32_t col)
      : TengExpressionOperation(line, col), Operator(op) {}
  int32_t GetCount() const override { return 2; }
  TengShaderPart* GetChild(int32_t index) const override;
  TengVariant GetValue() const override;
  std::string GetText() const override;
  int32_t GetWeight() const override { return OperatorWeight(Operator); }
  TengExpressionItemPtr SetFirstItem(TengExpressionItemPtr item) override;
  TengExpressionItemPtr SetSecondItem(TengExpressionItemPtr item) override;
  bool HasFirstItem() const override { return First != nullptr; }

  // Both are null after construction. HasFirstItem reports on First alone and says nothing about
  // Second.
  TengExpressionItemPtr First, Second;
  TengExpressionBinaryOperator Operator;
};

// The expression in params from firstIndex on; names are looked up from part, which also
// positions the errors.
TengExpressionItemPtr ParseExpression(TengShaderPart* part, const TengTokenParameterList& params,
                                      int32_t firstIndex);

}  // namespace tsq
