/*
 * Runs a single search walk when constructed and files each procedure found under its name, so
 * that Find is a hash lookup and walks nothing.
 */
#include "shaderfile/proc_index.h"

#include "shaderfile/proc_parts.h"
#include "shaderfile/shader_generator.h"

namespace tsq {

TengProcIndex::TengProcIndex(TengShaderGenerator* generator) {
  TengSearchResults procs;
  TengSearchWalker walker(&procs);
  walker.ResultTypes = {&PartClassOf<TengShaderPartProc>()};
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfEvaluateIf,
                        TengSearchFlag::sfSearchInherited};
  // A child that matches both this list and the force list is entered, since MayEnter lets the
  // force list override the refusal.
  walker.ChildrenDoNotEnter = {&PartClassOf<TengShaderGenerator>()};
  walker.ChildrenForceEnter = {&PartClassOf<TengShaderFile>()};
  walker.Run(generator);
  walkSteps_ = walker.Steps;
  // Each name's procedures keep the order of the walk, which met every part once.
  for (TengShaderPart* p : procs) byName_[static_cast<TengShaderPartProc*>(p)->Name].push_back(p);
}

const TengSearchResults& TengProcIndex::Find(const std::string& name) const {
  // Find returns a reference, so a miss needs a list that outlives the call.
  static const TengSearchResults kNone;
  auto it = byName_.find(name);
  return it == byName_.end() ? kNone : it->second;
}

}  // namespace tsq
