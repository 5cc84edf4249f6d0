#pragma once
// What one load of a shader file may read and make, the files it includes counted with it. Every
// $INCLUDE parses its file again into a tree of its own, so a few hundred bytes of files that
// include each other twice each would read and build without end; the limits of one file
// (its size, its tokens, its nesting) cannot see that. The root file of a load keeps the one
// budget of the load; its included files and their parts draw on it.
#include <cstdint>
#include <string_view>

namespace tsq {

class TengParseArgs;
class TengShaderPart;

class TengLoadBudget {
public:
  // The files one load parses, the root file and every include, each time it is read.
  static constexpr int32_t kMaxFiles = 256;
  // The bytes of all those files together: as much as one file may hold.
  static constexpr int64_t kMaxBytes = 16 << 20;
  // The parts of all their trees: about 22 MB and a tenth of a second.
  static constexpr int64_t kMaxParts = 1 << 18;
  // The classes tested to find the parents of all classes: one a class for names that are
  // unique, more where many earlier classes bear the name (each is listed in a warning). The
  // parent classes that {$INHERITED} tokens name count too: one a token for a name that no class
  // bears, every ancestor walked for one that a class bears.
  static constexpr int64_t kMaxInheritedSearchSteps = 1 << 18;
  // The steps of the searches by name (the properties and statics that parts name, the
  // procedures that calls name): the parts a walk met and the candidates an index gave. Four a
  // part leaves room for every search that grows with the parts; a search per part over the
  // whole tree does not fit. The parse of a load has this many, and each generation run again.
  static constexpr int64_t kMaxSearchSteps = 4 * kMaxParts;

  // The properties that classes take from their parent classes and files from the files they
  // include: a class holds those of all its ancestors besides its own, the square of a deep
  // chain that declares one a class. About 20 MB of lists and a tenth of a second.
  static constexpr int64_t kMaxCopiedProperties = 1 << 19;

  // Starts the budget of a new load.
  void Reset() { *this = TengLoadBudget(); }

  // A file of text about to be parsed; raises at at (the $INCLUDE part, or nil for a root file)
  // when it would take the load beyond a limit: more files or bytes, or more lines than parts
  // are left (every line end becomes a part of its own).
  void ChargeFile(std::string_view text, const TengShaderPart* at);
  // A part that is about to parse at the cursor of args.
  void ChargePart(const TengParseArgs& args, const TengShaderPart* part);
  // The classes that the class index (class_index.h) or the walk gave to find classPart's parents,
  // or that an {$INHERITED} at classPart tested to find the parent class it names.
  void ChargeInheritedSearch(int64_t steps, const TengShaderPart* classPart);
  // The steps of a search by name while the load parses; raises at at beyond the limit.
  void ChargeSearch(int64_t steps, const TengShaderPart* at);
  // count properties that target takes from a parent class or an included file.
  void ChargeCopiedProperties(int64_t count, const TengShaderPart* target);
  // A generation run of a generator of this load begins: its searches count anew.
  void BeginGeneration() { generationSearchSteps_ = 0; }
  // The steps of a search by name of the current generation run; raises at at beyond the limit.
  void ChargeGenerationSearch(int64_t steps, const TengShaderPart* at);

  int32_t Files() const { return files_; }
  int64_t Bytes() const { return bytes_; }
  int64_t Parts() const { return parts_; }
  int64_t InheritedSearchSteps() const { return inheritedSearchSteps_; }
  int64_t SearchSteps() const { return searchSteps_; }
  int64_t CopiedProperties() const { return copiedProperties_; }
  // Those of the last generation run.
  int64_t GenerationSearchSteps() const { return generationSearchSteps_; }

private:
  int32_t files_ = 0;
  int64_t bytes_ = 0;
  int64_t parts_ = 0;
  int64_t inheritedSearchSteps_ = 0;
  int64_t searchSteps_ = 0;
  int64_t copiedProperties_ = 0;
  int64_t generationSearchSteps_ = 0;
};

}  // namespace tsq
