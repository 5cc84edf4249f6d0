/*
 * Pins down the wording of the shader exceptions and the defaults of a bare TengShaderPart. An
 * exception takes its position either from a part or from an explicit line, column and file name,
 * and Message() puts the class name and that position in front of the body that GetMessage()
 * returns. The last test covers what a part without a file or children answers, which is also
 * where the "unknown file" in the messages comes from.
 */
#include <gtest/gtest.h>

#include "shaderfile/shader_exceptions.h"
#include "shaderfile/shader_part.h"

namespace tsq {
namespace {

TEST(ShaderExceptions, BodiesAndPositions) {
  TengShaderPart orphan(nullptr);
  // Lines are stored from zero and printed from one, while columns are printed as stored: 11 and 3
  // appear as 12:3 in the messages below.
  orphan.SetPosition(11, 3);
  struct TCase {
    std::string message, expected;
  };
  // With a null part and no explicit position, the parenthesis after the class name is left out. A
  // maximum of -1 means no upper limit and gives "at least". A path is cut to its file name, so
  // /x/blur.shdr prints as blur.shdr, and an empty expected token drops the "(expected ...)"
  // ending.
  for (const TCase& c : std::vector<TCase>{
           {EengInvalidParamterCount("$INFO", 2, nullptr).Message(),
            "EengInvalidParamterCount: invalid parameter count in $INFO(expected 2parameter)"},
           {EengInvalidParamterCount("$META", 2, -1, nullptr).Message(),
            "EengInvalidParamterCount: invalid parameter count in $META(expected  at least 2parameter)"},
           {EengInvalidParamterCount("$VAR", 3, 4, &orphan).Message(),
            "EengInvalidParamterCount (unknown file 12:3): invalid parameter count in $VAR(expected 3 to 4parameter)"},
           {EengOutOfRange(0, 2, 5, nullptr).Message(), "EengOutOfRange: index (5) out of range (0:2)"},
           {EengInvalidToken("TengShaderPartProc", "$PROC.x", 4, 2, "/x/blur.shdr", nullptr).Message(),
            "EengInvalidToken (blur.shdr 5:2): invalid token: TengShaderPartProc <> $PROC.x"},
           {EengUnexpectedToken("$ELSE", "$END", 0, 1, "a.shdr", nullptr).Message(),
            "EengUnexpectedToken (a.shdr 1:1): unexpected token: $ELSE(expected $END)"},
           {EengUnexpectedToken("x", "", 0, 1, "a.shdr", nullptr).Message(),
            "EengUnexpectedToken (a.shdr 1:1): unexpected token: x"},
           {EengInvalidParamter("B", "$EXTENDS", 0, 12, "a.shdr", nullptr).Message(),
            "EengInvalidParamter (a.shdr 1:12): invalid parameter: B(expected $EXTENDS)"},
           {EengInvalidIdentifier("my name", &orphan).Message(),
            "EengInvalidIdentifier (unknown file 12:3): invalid identifier: my name"},
           {EengUnknownIdentifier("Missing", 1, 1, "a.shdr", nullptr).Message(),
            "EengUnknownIdentifier (a.shdr 2:1): unknown identifier: Missing"},
           {EengExpressionInternal(1, nullptr).Message(), "EengExpressionInternal: internal error: 1"},
           {EengShaderPart("unable to open file: x", nullptr).Message(), "EengShaderPart: unable to open file: x"},
       })
    EXPECT_EQ(c.message, c.expected);
}

TEST(ShaderExceptions, KeepTheirPositionAndBody) {
  TengShaderPart orphan(nullptr);
  orphan.SetPosition(2, 7);
  EengInvalidParamterCount e("$VAR", 3, 4, &orphan);
  EXPECT_EQ(e.Part(), &orphan);
  // The getter returns the stored zero-based line; the shift by one happens when the message is
  // put together.
  EXPECT_EQ(e.Line(), 2);
  EXPECT_EQ(e.Col(), 7);
  EXPECT_EQ(e.Filename(), "unknown file");
  EXPECT_EQ(e.GetMessage(), "invalid parameter count in $VAR(expected 3 to 4parameter)");
  // The kPlainMessage tag selects the constructor that takes the body as it stands, instead of
  // building "invalid token: ..." from two names.
  EengInvalidToken plain(kPlainMessage, "empty token", 0, 1, "a.shdr", nullptr);
  EXPECT_STREQ(plain.ClassName(), "EengInvalidToken");
  EXPECT_EQ(plain.Message(), "EengInvalidToken (a.shdr 1:1): empty token");
}

TEST(ShaderPartTree, BasePartHasNoChildrenFileOrParent) {
  TengShaderPart root(nullptr);
  TengShaderPart child(&root);
  EXPECT_EQ(child.Parent(), &root);
  EXPECT_EQ(child.GetFilename(), "unknown file");
  EXPECT_EQ(child.GetFileReader(), nullptr);
  EXPECT_EQ(child.GetCount(), 0);
  EXPECT_THROW(child.GetChild(0), EengShaderPartInternal);
  // The second argument decides whether the search starts at the part itself. The root has no
  // parent, so it matches its own class only when this is true.
  EXPECT_TRUE(child.HasParent(PartClassOf<TengShaderPart>(), false));
  EXPECT_FALSE(root.HasParent(PartClassOf<TengShaderPart>(), false));
  EXPECT_TRUE(root.HasParent(PartClassOf<TengShaderPart>(), true));
  int visited = 0;
  for (TengShaderPart* p : root) visited += p != nullptr;
  EXPECT_EQ(visited, 0);
}

}  // namespace
}  // namespace tsq
