#pragma once
// The context of one generation run: the code stack that parts write their pieces into, the flag
// stack that tells them what to write, the argument texts of the calls being generated, and what
// the generator needs after the main pass (meta data, parameters, called procedures). Every push
// has a guard below, so that every path pops it again. The steps that need the parts being
// generated (binding to the generator, the parameters, the passes after the main pass) are in
// generation_passes.cpp.
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shaderfile/code_part.h"
#include "shaderfile/flag_set.h"
#include "shaderfile/meta_data.h"
#include "shaderfile/load_budget.h"
#include "shaderfile/part_class.h"

namespace tsq {

class TengShaderGenerator;
class TengShaderPart;
class TengShaderPartParameter;
class TengShaderPartProc;
class TengShaderCodePart;
class TengProcIndex;
class TengSearchResults;

enum class TengGenerateFlag : uint32_t {
  gfGenerateProcedureMain = 1,
  gfGenerateProcedureCode = 2,
  gfGenerateProcedureCall = 4,
  gfGenerateInlineCode = 8,
  gfGenerateParameterCode = 16,
  gfAddProcedureItem = 32,
  gfAddParameterItem = 64,
};
using TengGenerateFlags = TengFlagSet<TengGenerateFlag>;

enum class TengPopCodeFlag : uint32_t { pcfAppend = 1, pcfPrepend = 2, pcfAddLineBreak = 4 };
using TengPopCodeFlags = TengFlagSet<TengPopCodeFlag>;

using TengProcParams = std::vector<std::string>;

class TengShaderGeneratorArgs {
public:
  // What one run may generate. Inlined calls copy a procedure's body to every call, so a few
  // procedures that each call the one before twice make code that doubles with each; twice what a
  // load may read and hold leaves room for every file that loads.
  static constexpr int64_t kMaxCodeBytes = 2 * TengLoadBudget::kMaxBytes;
  static constexpr int64_t kMaxCodePieces = 2 * TengLoadBudget::kMaxParts;

  explicit TengShaderGeneratorArgs(TengShaderGenerator* generator);
  ~TengShaderGeneratorArgs();
  TengShaderGeneratorArgs(const TengShaderGeneratorArgs&) = delete;
  TengShaderGeneratorArgs& operator=(const TengShaderGeneratorArgs&) = delete;

  TengShaderGenerator* Generator() const { return generator_; }

  TengGenerateFlags Flags() const { return flagStack_.back(); }
  void PushFlags(TengGenerateFlags flags) { flagStack_.push_back(flags); }
  void PopFlags() { flagStack_.pop_back(); }

  void PushCode() { codeStack_.push_back(std::make_unique<TCodeStackItem>()); }
  // Takes the top item off and merges its pieces into the item below (see the flags).
  void PopCode(TengPopCodeFlags flags);
  TCodeStackItem& Top() const { return *codeStack_.back(); }
  int32_t CodeStackCount() const { return static_cast<int32_t>(codeStack_.size()); }

  // The argument texts of the innermost call being generated ('' list when none).
  const TengProcParams& ProcParams() const;
  // caller, the $CALL or $INHERITED part that passes them, is where errors of the call stand.
  void PushProcParams(const TengProcParams* params, const TengShaderPart* caller = nullptr) {
    procParamsStack_.push_back({params, caller});
  }
  void PopProcParams() { procParamsStack_.pop_back(); }
  // The part of the innermost call being generated; nullptr when none.
  const TengShaderPart* Caller() const {
    return procParamsStack_.empty() ? nullptr : procParamsStack_.back().Caller;
  }

  TengShaderGeneratorArgs& AddText(const std::string& text);
  TengShaderGeneratorArgs& AddLineBreak();
  TengShaderGeneratorArgs& AddCommandEnd(const std::string& text);
  TengShaderGeneratorArgs& BeginBlock(int32_t indent = kNoIndent);
  TengShaderGeneratorArgs& EndBlock();
  TengShaderGeneratorArgs& JoinNextLine();
  TengShaderGeneratorArgs& IgnoreNextCommandEnd();
  TengShaderGeneratorArgs& AddToken(const std::string& text);

  void AddMeta(const TengMetaData* metaData) { metaData_.push_back(metaData); }
  // The later of two parts of one name wins, with a warning through the generator.
  void AddParameter(TengShaderPartParameter* part);
  void AddProcedure(TengShaderPartProc* proc);

  // One declaration block of the registered parameters of classes (all when empty), sorted by
  // type, then name, padded to the longest type; put in front of the code after its first piece.
  void GenerateParameterCode(const TengShaderPartClassList& classes);
  // The definition of every registered procedure, also of those registered meanwhile.
  void GenerateProcedureCode();
  // "#version", "#extension" and layout lines.
  void GenerateMetaCode();
  // Lays the top item out into code.
  void GenerateCode(TengShaderCode& code) const { Top().GenerateCode(code); }

  // Renames, in one pass over every piece of the top item, each whole identifier that is one of
  // oldNames to the text of newNames at the same place.
  void ReplaceIdents(const std::vector<std::string>& oldNames, const std::vector<std::string>& newNames);
  // Moves the unfinished statement at the end of the top item into item; its indentation. Raises
  // EengShaderPart at the caller when the top item holds no statement end before it (the first
  // statement of an inlined body) or the statement no text before the call.
  int32_t ExtractCurrentCommand(TCodeStackItem* item);
  // Turns the "return" statements of an inlined function body into the value of the call.
  void ReplaceReturns(TCodeStackItem& command, const std::string& retType, const std::string& procName);

  int32_t ReturnCounter() const { return returnCounter_; }
  int32_t MaxParameterTypeLength() const { return maxParameterTypeLength_; }
  const std::vector<const TengMetaData*>& MetaData() const { return metaData_; }
  const std::map<std::string, TengShaderPartParameter*>& Parameters() const { return parameters_; }
  const std::vector<TengShaderPartProc*>& Procedures() const { return procedures_; }

  // The procedures of name that a $CALL of this run finds (procedures registered ahead of any
  // call: the walk runs at the first); its steps are charged to the run's searches at at.
  const TengSearchResults& FindCalledProcs(const std::string& name, const TengShaderPart* at);
  // steps of a search by name of this run; raises at at when the run takes too many.
  void ChargeSearch(int64_t steps, const TengShaderPart* at) { budget_->ChargeGenerationSearch(steps, at); }

  // Procedures whose body is being inlined now; reaching one of them again would never end.
  bool IsInlining(const TengShaderPartProc* proc) const { return inlining_.count(proc) != 0; }
  void BeginInline(const TengShaderPartProc* proc) { inlining_.insert(proc); }
  void EndInline(const TengShaderPartProc* proc) { inlining_.erase(proc); }

private:
  TengShaderGeneratorArgs& Add(TCodePartType kind, const std::string& text, int32_t indent = kNoIndent);
  // Puts the procedure definitions, in the order they were generated, where one prepending pop
  // after the other would.
  void PrependDefinitions(std::vector<std::unique_ptr<TCodeStackItem>>& definitions);

  int32_t returnCounter_ = 0;
  // The text and the pieces added so far.
  int64_t codeBytes_ = 0;
  int64_t codePieces_ = 0;
  std::vector<std::unique_ptr<TCodeStackItem>> codeStack_;
  TengShaderGenerator* generator_;
  // The generator as a part: where the run's limits raise.
  const TengShaderPart* generatorPart_ = nullptr;
  std::vector<TengGenerateFlags> flagStack_;
  std::vector<const TengMetaData*> metaData_;
  std::map<std::string, TengShaderPartParameter*> parameters_;
  std::vector<TengShaderPartProc*> procedures_;
  std::set<const TengShaderPartProc*> registered_;
  std::unique_ptr<TengProcIndex> procIndex_;
  // The load's budget, or one of the run's own for a generator outside any file.
  TengLoadBudget ownBudget_;
  TengLoadBudget* budget_ = &ownBudget_;
  struct TProcParamsEntry {
    const TengProcParams* Params;
    const TengShaderPart* Caller;
  };
  std::vector<TProcParamsEntry> procParamsStack_;
  int32_t maxParameterTypeLength_ = 0;
  std::set<const TengShaderPartProc*> inlining_;
};

// Pushes flags for a scope and pops them when it ends.
class TengFlagsGuard {
public:
  TengFlagsGuard(TengShaderGeneratorArgs& args, TengGenerateFlags flags) : args_(args) { args_.PushFlags(flags); }
  ~TengFlagsGuard() { args_.PopFlags(); }
  TengFlagsGuard(const TengFlagsGuard&) = delete;
  TengFlagsGuard& operator=(const TengFlagsGuard&) = delete;

private:
  TengShaderGeneratorArgs& args_;
};

// Pushes a code item for a scope and pops it with flags when it ends, also on an exception.
class TengCodeGuard {
public:
  TengCodeGuard(TengShaderGeneratorArgs& args, TengPopCodeFlags flags) : args_(args), flags_(flags) {
    args_.PushCode();
  }
  ~TengCodeGuard() noexcept(false) {
    if (std::uncaught_exceptions() > uncaught_)
      args_.PopCode({});  // drop the pieces: the run is failing anyway
    else
      args_.PopCode(flags_);
  }
  TengCodeGuard(const TengCodeGuard&) = delete;
  TengCodeGuard& operator=(const TengCodeGuard&) = delete;

private:
  TengShaderGeneratorArgs& args_;
  TengPopCodeFlags flags_;
  int uncaught_ = std::uncaught_exceptions();
};

class TengProcParamsGuard {
public:
  TengProcParamsGuard(TengShaderGeneratorArgs& args, const TengProcParams* params,
                      const TengShaderPart* caller = nullptr)
      : args_(args) {
    args_.PushProcParams(params, caller);
  }
  ~TengProcParamsGuard() { args_.PopProcParams(); }
  TengProcParamsGuard(const TengProcParamsGuard&) = delete;
  TengProcParamsGuard& operator=(const TengProcParamsGuard&) = delete;

private:
  TengShaderGeneratorArgs& args_;
};

}  // namespace tsq
