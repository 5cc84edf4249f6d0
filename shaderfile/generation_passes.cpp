// The steps of a generation run that need the parts it generates: the arguments bind to their
// generator and its load, register the parameters, and after the main pass generate the
// procedures that were called and the declaration blocks. The code stack and what the parts
// write into it are in generator_args.cpp, below the parts.
#include <algorithm>
#include <exception>
#include <map>

#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "foundation/scope_exit.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/load_state.h"
#include "shaderfile/parameter_parts.h"
#include "shaderfile/proc_index.h"
#include "shaderfile/proc_parts.h"
#include "shaderfile/shader_generator.h"

namespace tsq {

namespace {

std::string DuplicateWarning(const std::string& name, const TengShaderPart& newPart, const TengShaderPart& oldPart) {
  return Format("use of duplicate identifier: %s (%s %d:%d)", QuotedInput(name), newPart.GetFilename(), int64_t{newPart.Line()} + 1,
                newPart.Col()) +
         "\npreviously declared here:\n" +
         Format("  %s %d:%d", oldPart.GetFilename(), int64_t{oldPart.Line()} + 1, oldPart.Col()) + "\n";
}

}  // namespace

TengShaderGeneratorArgs::TengShaderGeneratorArgs(TengShaderGenerator* generator)
    : generator_(generator), generatorPart_(generator) {
  // A generator outside a tree with a root file draws on a budget of the run's own.
  if (generator != nullptr && generator->ShaderFile() != nullptr) budget_ = &generator->LoadState()->Budget();
  budget_->BeginGeneration();
  PushCode();
  PushFlags({TengGenerateFlag::gfAddProcedureItem, TengGenerateFlag::gfAddParameterItem});
}

// Here, where the procedure index is known.
TengShaderGeneratorArgs::~TengShaderGeneratorArgs() = default;

void TengShaderGeneratorArgs::AddParameter(TengShaderPartParameter* part) {
  auto it = parameters_.find(part->Name);
  if (it == parameters_.end()) {
    parameters_.emplace(part->Name, part);
    return;
  }
  if (it->second == part) return;
  if (generator_ != nullptr)
    generator_->LogMsg(TutlLogLevel::llWarning, DuplicateWarning(part->Name, *part, *it->second));
  it->second = part;
}

void TengShaderGeneratorArgs::GenerateParameterCode(const TengShaderPartClassList& classes) {
  TengCodeGuard code(*this, {TengPopCodeFlag::pcfPrepend, TengPopCodeFlag::pcfAddLineBreak});
  TengFlagsGuard flags(*this, Flags() + TengGenerateFlags{TengGenerateFlag::gfGenerateParameterCode} -
                                  TengGenerateFlags{TengGenerateFlag::gfAddParameterItem});
  maxParameterTypeLength_ = 0;
  // Keyed by the pair, so that "mat2" + "x3a" and "mat2x3" + "a" stay two declarations.
  std::map<std::pair<std::string, std::string>, TengShaderPartParameter*> sorted;
  for (const auto& [name, part] : parameters_) {
    if (!CheckPartClass(part, classes)) continue;
    maxParameterTypeLength_ = std::max(maxParameterTypeLength_, static_cast<int32_t>(part->Type.size()));
    sorted[{part->Type, part->Name}] = part;
  }
  for (const auto& [key, part] : sorted) {
    part->GenerateCodeIntern(*this);
    AddLineBreak();
  }
}

const TengSearchResults& TengShaderGeneratorArgs::FindCalledProcs(const std::string& name, const TengShaderPart* at) {
  if (!procIndex_) {
    procIndex_ = std::make_unique<TengProcIndex>(generator_);
    ChargeSearch(procIndex_->WalkSteps(), at);
  }
  const TengSearchResults& procs = procIndex_->Find(name);
  ChargeSearch(1 + static_cast<int64_t>(procs.size()), at);
  return procs;
}

void TengShaderGeneratorArgs::GenerateProcedureCode() {
  // Procedures registered while one is generated are generated in later passes. Each definition
  // goes in front of the code after its first piece, as a prepending pop puts it; the pieces are
  // put there once at the end, not moved along for every definition.
  std::vector<std::unique_ptr<TCodeStackItem>> definitions;
  for (size_t i = 0; i < procedures_.size(); ++i) {
    PushCode();
    {
      const int uncaught = std::uncaught_exceptions();
      const TScopeExit dropOnFailure([this, uncaught] {
        if (std::uncaught_exceptions() > uncaught) PopCode({});
      });
      TengFlagsGuard flags(*this, {TengGenerateFlag::gfGenerateProcedureCode, TengGenerateFlag::gfAddParameterItem});
      procedures_[i]->GenerateCodeIntern(*this);
    }
    definitions.push_back(std::move(codeStack_.back()));
    codeStack_.pop_back();
  }
  PrependDefinitions(definitions);
}

void TengShaderGeneratorArgs::PrependDefinitions(std::vector<std::unique_ptr<TCodeStackItem>>& definitions) {
  TCodeStackItem& below = Top();
  std::vector<TCodeStackItem*> inFront;  // in the order they were popped
  for (const auto& definition : definitions) {
    if (definition->IsEmpty()) continue;
    definition->Items.push_back(std::make_unique<TCodePart>(TCodePartType::cptLineBreak, ""));
    if (below.IsEmpty())
      below.Merge(*definition, 0);
    else
      inFront.push_back(definition.get());
  }
  if (inFront.empty()) return;
  std::vector<TCodePartPtr> items;
  items.push_back(std::move(below.Items.front()));
  for (auto it = inFront.rbegin(); it != inFront.rend(); ++it)
    for (TCodePartPtr& piece : (*it)->Items) items.push_back(std::move(piece));
  for (size_t i = 1; i < below.Items.size(); ++i) items.push_back(std::move(below.Items[i]));
  below.Items = std::move(items);
}

}  // namespace tsq
