#pragma once
// {$CLASS name [$EXTENDS base ...]} ... {$END}: a generator of its own that inherits the code
// outside procedures, the parameters, properties, main and procedures of its parent classes;
// its own declarations of the same names win. Parents are classes that stand earlier in the tree.
#include <set>
#include <string>
#include <vector>

#include "shaderfile/search_walker.h"
#include "shaderfile/shader_generator.h"

namespace tsq {

class TengShaderPartClass : public TengShaderGenerator, public IengClassPart {
  TSQ_SHADER_PART_CLASS(TengShaderPartClass, "$CLASS")

public:
  // Classes cannot be nested, also not through a procedure or a condition inside a class.
  static void Validate(TengParseArgs& parseArgs, TengShaderPart* parent);

  using TengShaderGenerator::TengShaderGenerator;

  std::string GetText() const override;
  std::string ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) override;
  // As the run's generator: each ancestor's code once, parents first, then its own. Reached as
  // an ordinary child of another generator it only leaves its token marks.
  void GenerateCodeIntern(TengShaderGeneratorArgs& args) override;
  void UpdateProperties() override;
  // Resolves Extends into Parents.
  void UpdateInherited();

  const std::string& ClassPartName() const override { return Name; }
  std::vector<TengShaderPart*> ParentClassParts() const override;

  std::string Name;
  std::vector<std::string> Extends;
  std::vector<TengShaderPartClass*> Parents;

private:
  // The earlier classes of that name that the search meets, from the index of this class's file
  // or, for a class in a scope, by walking the tree.
  TengSearchResults IndexedClasses(const TengShaderPart& file, const std::string& name);
  TengSearchResults WalkedClasses(const std::string& name);
  void ChargeInheritedSearch(int64_t steps);
  void GenerateWithParents(TengShaderGeneratorArgs& args, std::set<const TengShaderPartClass*>& done);
};

// The parent class of an $INHERITED by its name, among the parents of owner.
class TengInheritedSearchWalker : public TengSearchWalker {
public:
  TengInheritedSearchWalker(TengShaderPart* owner, TengSearchResults* results);
  bool CheckPart(TengShaderPart* part) override;
  std::string Name;
};

}  // namespace tsq
