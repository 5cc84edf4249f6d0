/*
 * Checks $IF expressions from source text to value: how they parse into a tree, what the tree
 * evaluates to, and which errors parsing and evaluation raise. Most tests put an expression behind
 * the shared Declarations() line, parse the whole source, and pick the resulting TengShaderPartIf
 * out of the root. Parsing already resolves names, so a property must be declared ahead of the
 * condition that uses it. Errors of the operands' values, by contrast, appear only when GetValue()
 * or SelectedBranch() runs on the finished tree.
 */
#include <gtest/gtest.h>

#include "foundation/variant_error.h"
#include "shader_test_util.h"
#include "shaderfile/if_parts.h"
#include "shaderfile/shader_generator.h"

namespace tsq {
namespace {

using test::ErrorOf;
using test::ParseSource;

// Properties a, b, c, d ... that the expressions of a test refer to, with their values.
std::string Declarations() {
  return "{$PROPERTY a '1'}{$PROPERTY b '2'}{$PROPERTY c '3'}{$PROPERTY d '4'}{$PROPERTY s 'x'}"
         "{$PROPERTY t 'True'}{$PROPERTY f 'false'}{$PROPERTY n}{$STATIC BlurType '2'}\n";
}

// Looks at the direct children only and returns the first condition, or null if there is none. The
// part belongs to the tree, so the root must outlive the pointer.
TengShaderPartIf* ConditionOf(TengShaderPartCntr& aRoot) {
  for (TengShaderPart* p : aRoot)
    if (auto* condition = dynamic_cast<TengShaderPartIf*>(p)) return condition;
  return nullptr;
}

struct TExprCase {
  std::string expression, tree, value;
};

TEST(Expression, TreesAndValues) {
  // GetText() adds no parentheses to show grouping, so the value column has to reveal it. For "!a
  // = b", ! applies to a alone: ! 1 is -2, which differs from 2, hence False. In the last row (3 |
  // 1) & 4 is 0, and 0 ^ 2 gives 2, whereas C precedence would give 3. An unclosed "(a" is
  // accepted and written back with its parenthesis closed.
  for (const TExprCase& c : std::vector<TExprCase>{
           {"a + b * c", "a + b * c", "7"},
           {"a * b + c", "a * b + c", "5"},
           {"a - b + c", "a - b + c", "-22"},  // a - (b + c), and b + c joins the strings "2" and "3"
           {"a + b - c", "a + b - c", "9"},  // "12" - 3
           {"a = b + c * d", "a = b + c * d", "False"},
           {"(a) + (b)", "(a) + (b)", "12"},
           {"(a", "(a)", "1"},
           {"! '5'", "! '5'", "-6"},
           {"'3' + '4'", "'3' + '4'", "34"},
           {"s + a", "s + a", "x1"},
           {"$NOT n $AND t", "$NOT n $AND t", "True"},
           {"!a = b", "! a = b", "False"},
           {"BlurType = '2'", "BlurType = '2'", "True"},
           {"a < '10'", "a < '10'", "True"},
           {"'a' < '10'", "'a' < '10'", "False"},
           {"a <> b $OR f", "a <> b $OR f", "True"},
           {"t $XOR f", "t $XOR f", "True"},
           {"d / b", "d / b", "2"},
           {"c | a & d ^ b", "c | a & d ^ b", "2"},  // ((c | a) & d) ^ b
       }) {
    auto root = ParseSource(Declarations() + "{$IF " + c.expression + "}{$END}");
    TengShaderPartIf* condition = ConditionOf(*root);
    ASSERT_NE(condition, nullptr) << c.expression;
    EXPECT_EQ(condition->Expression->GetText(), c.tree) << c.expression;
    EXPECT_EQ(condition->Expression->GetValue().AsString(), c.value) << c.expression;
  }
}

// Inspects the nodes themselves, because the text of an expression reads the same however it is
// grouped. In a = b + c * d the product takes "b + c" as its left operand, so the right side
// evaluates as "23" * 4 = 92.
TEST(Expression, OperatorsBindAsTheirWeightsSay) {
  auto root = ParseSource(Declarations() + "{$IF a - b + c}{$END}{$IF a = b + c * d}{$END}");
  std::vector<TengShaderPartIf*> conditions;
  for (TengShaderPart* p : *root)
    if (auto* condition = dynamic_cast<TengShaderPartIf*>(p)) conditions.push_back(condition);
  ASSERT_EQ(conditions.size(), 2u);
  auto* minus = dynamic_cast<TengExpressionBinaryOperation*>(conditions[0]->Expression.get());
  ASSERT_NE(minus, nullptr);
  EXPECT_EQ(minus->Operator, TengExpressionBinaryOperator::opSubtract);
  EXPECT_EQ(minus->Second->GetText(), "b + c");
  auto* equals = dynamic_cast<TengExpressionBinaryOperation*>(conditions[1]->Expression.get());
  ASSERT_NE(equals, nullptr);
  EXPECT_EQ(equals->Operator, TengExpressionBinaryOperator::opEquals);
  auto* times = dynamic_cast<TengExpressionBinaryOperation*>(equals->Second.get());
  ASSERT_NE(times, nullptr);
  EXPECT_EQ(times->Operator, TengExpressionBinaryOperator::opMultiply);
  EXPECT_EQ(times->First->GetText(), "b + c");
}

TEST(Expression, ParseErrors) {
  struct TCase {
    std::string expression, error;
  };
  // An unexpected end has no token to point at and reports 1:0. A stray closing parenthesis after
  // a complete expression is accepted. An unquoted 2 is looked up as an identifier, so numbers
  // must be quoted, and '0.5' is refused even in quotes.
  for (const TCase& c : std::vector<TCase>{
           {"a +", "EengExpression: EengExpression (unknown file 1:0): unexpected end"},
           {"a b", "EengExpression: EengExpression (unknown file 2:8): unexpected variable: b"},
           {"a (b)", "EengExpression: EengExpression (unknown file 2:8): unexpected ("},
           {"a )", "no error"},
           {"a = '0.5'", "EengExpression: EengExpression (unknown file 2:10): invalid parameter: 0.5"},
           {"BlurType = 2", "EengUnknownIdentifier: EengUnknownIdentifier (unknown file 2:17): unknown identifier: 2"},
           {"a 'x'", "EengExpression: EengExpression (unknown file 2:8): unexpected value: x"},
           {"+ a", "EengExpression: EengExpression (unknown file 2:6): unexpected operation: +"},
           {"a !", "EengExpression: EengExpression (unknown file 2:8): unexpected operation: !"},
       }) {
    EXPECT_EQ(ErrorOf([&] { ParseSource(Declarations() + "{$IF " + c.expression + "}{$END}"); }), c.error)
        << c.expression;
  }
  // The token name counts as a parameter, so "at least 2" means $IF plus one more.
  EXPECT_EQ(ErrorOf([] { ParseSource("{$IF}{$END}"); }),
            "EengInvalidParamterCount: EengInvalidParamterCount (unknown file 1:1): invalid parameter count in "
            "$IF(expected  at least 2parameter)");
  // At the end of the source the unexpected token is empty, which leaves nothing between the colon
  // and "(expected $END)".
  EXPECT_EQ(ErrorOf([] { ParseSource(Declarations() + "{$IF a}\nx\n"); }),
            "EengUnexpectedToken: EengUnexpectedToken (unknown file 4:1): unexpected token: (expected $END)");
  EXPECT_EQ(ErrorOf([] { ParseSource(Declarations() + "{$IF a}{$ELIF b}{$ELSE}{$ELIF c}{$END}"); }),
            "EengUnexpectedToken: EengUnexpectedToken (unknown file 2:24): unexpected token: $ELIF(expected $END)");
}

TEST(Expression, EvaluationErrorsNameTheOperation) {
  struct TCase {
    std::string expression, error;
  };
  // The message shows the expression twice, first as written and then with the values put in for
  // the names. The number 99999999999 fits into 64 bits but not into 32, and ! raises an overflow
  // for it.
  for (const TCase& c : std::vector<TCase>{
           {"! '99999999999'",
            "EengInvalidParamter: EengInvalidParamter (unknown file 2:6): Arithmetic overflow(\"! '99999999999'\" ==> ! "
            "99999999999\")"},
           {"s * a",
            "EengInvalidParamter: EengInvalidParamter (unknown file 2:8): Could not convert variant of type (String) "
            "into type (Double): x (\"s * a\" ==> \"x * 1\")"},
       }) {
    auto root = ParseSource(Declarations() + "{$IF " + c.expression + "}{$END}");
    EXPECT_EQ(ErrorOf([&] { ConditionOf(*root)->Expression->GetValue(); }), c.error) << c.expression;
  }
  auto root = ParseSource(Declarations() + "{$IF s}{$END}");
  // The string "x" has no Boolean value. Here the variant's own exception comes through, not one
  // that names the expression.
  EXPECT_THROW(ConditionOf(*root)->SelectedBranch(), EVariantTypeCastError);
}

TEST(Expression, HugeExpressionsEndInAPositionedError) {
  std::string parens(300, '('), nots, manyParens(10000, '(');
  for (int i = 0; i < 300; ++i) nots += "! ";
  std::string chain = "a";
  for (int i = 0; i < 100000; ++i) chain += " + a";
  // The two limits are separate: 300 levels pass the length limit and fail on depth, while 10000
  // parentheses are reported as too long although they are too deep as well. The flat chain shows
  // that length alone is enough to be refused.
  for (const auto& [expression, message] : std::vector<std::pair<std::string, std::string>>{
           {parens + "a", "expression nested too deeply (more than 256 levels)"},
           {nots + "a", "expression nested too deeply (more than 256 levels)"},
           {manyParens + "a", "expression too long (more than 1024 parameters)"},
           {chain, "expression too long (more than 1024 parameters)"},
       }) {
    const std::string source = Declarations() + "{$IF " + expression + "}{$END}";
    std::string error = ErrorOf([&] { ParseSource(source); });
    // The compared prefix is exactly 32 characters long and ends at the opening parenthesis, so
    // the error must carry a position.
    EXPECT_EQ(error.substr(0, 32), "EengExpression: EengExpression (") << error.substr(0, 200);
    EXPECT_NE(error.find(message), std::string::npos) << error.substr(0, 300);
  }
  std::string nested;
  for (int i = 0; i < 10000; ++i) nested += "{$IF a}\n";
  // None of these conditions is closed, yet the nesting limit is reported and not a missing $END.
  EXPECT_NE(ErrorOf([&] { ParseSource(Declarations() + nested); }).find("parts nested too deeply"), std::string::npos);
}

TEST(Condition, WritesBackItsChain) {
  for (const std::string& source : {std::string("{$IF HasAlpha}a{$ELSE}b{$END}"),
                                    std::string("{$IF A}x{$ELIF B}y{$ELSE}z{$END}"),
                                    std::string("{$IF A}{$ECHO X}{$END}")}) {
    // The names are declared first because a condition on an unknown name does not parse. The
    // expected text has one more line feed than the source, as the parser ends the last line
    // itself.
    auto root = ParseSource("{$PROPERTY HasAlpha}{$PROPERTY A}{$PROPERTY B}{$PROPERTY X}" + source);
    EXPECT_EQ(root->GetText(), "{$PROPERTY HasAlpha}{$PROPERTY A}{$PROPERTY B}{$PROPERTY X}" + source + "\n");
  }
  auto root = ParseSource("{$PROPERTY A}{$PROPERTY X}{$IF A}{$ECHO X}{$END}");
  TengShaderPartIf* condition = ConditionOf(*root);
  // The branch holds just the echo; the closing $END is not counted among its children.
  ASSERT_EQ(condition->IfPart->GetCount(), 1);
  EXPECT_STREQ(condition->IfPart->GetChild(0)->ClassName(), "TengShaderPartEcho");
}

}  // namespace
}  // namespace tsq
