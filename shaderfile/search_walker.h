#pragma once
// The engine finds things by name by walking the part tree: one walker, configured per search
// with flags and class lists, collects the parts it meets; CheckSearchResult then picks the last,
// warns about duplicates and raises when nothing was found. The walkers that add a name test
// stand beside the parts they look for. Also the parse helpers that several part classes share.
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "shaderfile/parse_args.h"
#include "shaderfile/shader_part.h"

namespace tsq {

// A condition ($IF, $ELIF): the branch it would generate with the current values (may be nil).
class IengConditionPart {
public:
  virtual ~IengConditionPart() = default;
  virtual TengShaderPart* SelectedBranch() = 0;
};

// A class: its name and its resolved parent classes, in order.
class IengClassPart {
public:
  virtual ~IengClassPart() = default;
  virtual const std::string& ClassPartName() const = 0;
  virtual std::vector<TengShaderPart*> ParentClassParts() const = 0;
};

// The nearest enclosing class of part (not part itself), or nil.
IengClassPart* EnclosingClass(const TengShaderPart* part);

class TengSearchResults : public std::vector<TengShaderPart*> {
public:
  int32_t Count() const { return static_cast<int32_t>(size()); }
  // Searches over a whole load can meet thousands of parts: past a few, a set beside the list
  // keeps this from costing the square of the results.
  void AddUnique(TengShaderPart* part);
  void clear() {
    std::vector<TengShaderPart*>::clear();
    held_.clear();
  }

private:
  std::unordered_set<const TengShaderPart*> held_;
};

class TengSearchWalker : public TengShaderPartWalker {
public:
  explicit TengSearchWalker(TengSearchResults* results) : Results(results) {}

  void Visit(TengShaderPart* part, TengShaderPart* from, std::optional<TengSearchFlags> askedFlags) override;
  virtual bool CheckPart(TengShaderPart* part);

  TengShaderPart* Owner = nullptr;
  TengSearchResults* Results;
  TengSearchFlags SearchFlags;
  TengShaderPartClassList ResultTypes;
  TengShaderPartClassList ChildrenDoNotEnter;
  TengShaderPartClassList ParentsDoNotLeave;
  TengShaderPartClassList ChildrenForceEnter;
  TengShaderPartClassList ParentsForceLeave;
  // The parts visited and tested so far, and the candidates an index gave: what the search cost.
  int64_t Steps = 0;

protected:
  // Tests part's children, come from from, without walking them, when an index knows what the
  // walk would find there; false leaves them to the walk.
  virtual bool CheckChildrenIndexed(TengShaderPart* part, TengShaderPart* from) { return false; }

private:
  bool MayLeave(TengShaderPart* part, TengShaderPart* from) const;
  bool MayEnter(TengShaderPart* child, TengShaderPart* from) const;

  // Parent classes already walked: a class shared by several parents is walked once.
  std::set<TengShaderPart*> walkedClasses_;
};

// The flags of CheckSearchResult.
constexpr int kWarnDuplicates = 1;
constexpr int kRaiseNotFound = 2;

// The last result; warns about duplicates and raises EengUnknownIdentifier as flags ask. A
// negative line or column and an empty file name are taken from sender.
TengShaderPart* CheckSearchResult(TengShaderPart* sender, const std::string& ident,
                                  const TengSearchResults& results, int flags, int32_t line = -1,
                                  int32_t col = -1, const std::string& givenFilename = {});

// Letters A to Z and a to z, digits and "_" only; the first character is not special.
bool IsValidIdentifier(const std::string& ident);

// token, which stopped a body, must be an {$END} token without parameters; it is consumed.
std::string CheckEndToken(const std::string& token, TengParseArgs& parseArgs, TengShaderPart* part);

}  // namespace tsq
