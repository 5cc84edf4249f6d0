#pragma once
// Named values: $PROPERTY (set by the program before it generates code), $STATIC (given by the
// file only) and $ECHO, which writes a value into the code. They write no GLSL themselves;
// conditions, expressions and calls read their values.
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "shaderfile/search_walker.h"
#include "shaderfile/shader_code_part.h"
#include "shaderfile/variant.h"

namespace tsq {

class TengKeyValueIndex;

class TengShaderPartKeyValuePair : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartKeyValuePair, "")

public:
  using TengShaderCodePart::TengShaderCodePart;
  std::string GetText() const override;
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;

  std::string Name;
  // The static that gave the value, '' when none.
  std::string ValueName;
  TengVariant DefaultValue;
  TengVariant Value;
};

class TengShaderPartProperty : public TengShaderPartKeyValuePair {
  TSQ_SHADER_PART_CLASS(TengShaderPartProperty, "$PROPERTY")

public:
  using TengShaderPartKeyValuePair::TengShaderPartKeyValuePair;
};

class TengShaderPartStatic : public TengShaderPartKeyValuePair {
  TSQ_SHADER_PART_CLASS(TengShaderPartStatic, "$STATIC")

public:
  using TengShaderPartKeyValuePair::TengShaderPartKeyValuePair;
};

class TengShaderPartEcho : public TengShaderCodePart {
  TSQ_SHADER_PART_CLASS(TengShaderPartEcho, "$ECHO")

public:
  using TengShaderCodePart::TengShaderCodePart;
  std::string GetText() const override { return "{" + GetTokenName() + " " + Name + "}"; }
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;

  std::string Name;
  TengShaderPartKeyValuePair* KeyValuePair = nullptr;
};

// The $PROPERTY parts of one name across a generated class, and the value they share.
class TengShaderPartPropertyList {
public:
  void ApplyValue() {
    for (TengShaderPartProperty* p : Items) p->Value = Value;
  }
  bool Contains(const TengShaderPartProperty* part) const;

  std::vector<TengShaderPartProperty*> Items;
  TengVariant Value;

private:
  // A class of a deep chain holds the parts of one name of all its ancestors: past a few, a
  // scan of Items for every part added would cost the square of the chain.
  mutable std::unordered_set<const TengShaderPartProperty*> held_;
};

class TengShaderPartPropertyMap {
public:
  void ApplyValues() {
    for (auto& [name, list] : lists_) list->ApplyValue();
  }
  TengShaderPartPropertyList* Find(const std::string& name) const;
  TengShaderPartPropertyList& Get(const std::string& name);
  void Clear() { lists_.clear(); }
  const std::map<std::string, std::unique_ptr<TengShaderPartPropertyList>>& Lists() const { return lists_; }

private:
  std::map<std::string, std::unique_ptr<TengShaderPartPropertyList>> lists_;
};

class TengKeyValuePairSearchWalker : public TengSearchWalker {
public:
  using TengSearchWalker::TengSearchWalker;
  bool CheckPart(TengShaderPart* part) override;
  std::string Name;
  // The load's index; only for the lists of the key-value searches (no scope entered, included
  // files entered) and without conditions evaluated or ignored. Nil: the walk alone.
  const TengKeyValueIndex* Index = nullptr;

protected:
  bool CheckChildrenIndexed(TengShaderPart* part, TengShaderPart* from) override;
};

// The property or static of name visible from from, as the key-value searches look for it.
TengShaderPartKeyValuePair* FindKeyValuePair(TengShaderPart* from, const std::string& name,
                                             const TengShaderPartClassList& types, TengSearchFlags flags,
                                             TengShaderPart* sender, int32_t line = -1, int32_t col = -1);

}  // namespace tsq
