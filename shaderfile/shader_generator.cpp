/*
 * Drives one generation run and keeps the property table that feeds it. Properties are gathered
 * after each parse, can be changed by name, and are applied when GenerateCode starts. The run then
 * collects the generator's own code, the main program, the procedures, the parameter declarations
 * and the meta code in one TengShaderGeneratorArgs object, and only its last step hands the result
 * to the caller's list.
 */
#include "shaderfile/shader_generator.h"

#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/load_state.h"
#include "shaderfile/parameter_parts.h"
#include "shaderfile/proc_parts.h"
#include "shaderfile/search_walker.h"

namespace tsq {

std::string TengShaderGenerator::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  std::string result = TengShaderPartScope::ParseIntern(parseArgs, params);
  // Must follow the container's parse, because the override in TengShaderFile searches the
  // children which that parse creates.
  UpdateProperties();
  return result;
}

void TengShaderGenerator::AddProperty(TengShaderPartProperty* property, bool warnDuplicates) {
  TengShaderPartPropertyList& list = PropertyMap.Get(property->Name);
  if (list.Contains(property)) {
    if (warnDuplicates && !list.Items.empty()) {
      const TengShaderPartProperty* last = list.Items.back();
      LogMsg(TutlLogLevel::llWarning,
             Format("use of duplicate identifier: %s (%s %d:%d)", QuotedInput(property->Name), property->GetFilename(),
                    int64_t{property->Line()} + 1, property->Col()) +
                 "\npreviously declared here:\n" +
                 Format("  %s %d:%d", last->GetFilename(), int64_t{last->Line()} + 1, last->Col()) + "\n");
    }
    return;
  }
  list.Items.push_back(property);
  // An assigned value replaces the one before it, so the last declaration with a value wins; one
  // without a value is listed but changes nothing else.
  if (!property->Value.IsUnassigned()) list.Value = property->Value;
}

void TengShaderGenerator::CopyPropertiesTo(TengShaderGenerator& target) const {
  if (TengLoadState* load = target.LoadState()) {
    int64_t parts = 0;
    for (const auto& [name, list] : PropertyMap.Lists()) parts += static_cast<int64_t>(list->Items.size());
    // Counts parts, not names: two lists of 3 and 1 items charge 4. The charge comes before the
    // copying, so if it throws, target keeps its properties as they were.
    load->Budget().ChargeCopiedProperties(parts, &target);
  }
  for (const auto& [name, list] : PropertyMap.Lists())
    for (TengShaderPartProperty* p : list->Items) target.AddProperty(p, false);
}

bool TengShaderGenerator::GetProperty(const std::string& name, TengVariant& value) const {
  if (TengShaderPartPropertyList* list = PropertyMap.Find(name)) {
    value = list->Value;
    return true;
  }
  value = TengVariant();
  return false;
}

bool TengShaderGenerator::SetProperty(const std::string& name, const TengVariant& value) {
  TengShaderPartPropertyList* list = PropertyMap.Find(name);
  if (list == nullptr) return false;
  list->Value = value;
  return true;
}

void TengShaderGenerator::GetPropertyNames(std::vector<std::string>& names) const {
  for (const auto& [name, list] : PropertyMap.Lists()) names.push_back(name);
}

void TengShaderGenerator::GenerateCode(TengShaderCode& code) {
  using G = TengGenerateFlag;
  using P = TengPopCodeFlag;
  TengShaderGeneratorArgs args(this);
  // Comes before any search or output, so that the run works with the values set through
  // SetProperty.
  PropertyMap.ApplyValues();
  GenerateCodeIntern(args);
  {
    TengCodeGuard mainProgram(args, {P::pcfAppend, P::pcfAddLineBreak});
    TengSearchResults results;
    TengSearchWalker walker(&results);
    walker.SearchFlags = {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfEvaluateIf,
                          TengSearchFlag::sfSearchInherited};
    walker.ResultTypes = {&PartClassOf<TengShaderPartMain>()};
    walker.ChildrenDoNotEnter = {&PartClassOf<TengShaderGenerator>()};
    // A shader file is itself a generator, so without this entry the line above would keep the
    // walk out of included files and a main program there would not be found.
    walker.ChildrenForceEnter = {&PartClassOf<TengShaderFile>()};
    walker.Run(this);
    args.ChargeSearch(walker.Steps, this);
    int flags = NeedsMain() ? kWarnDuplicates | kRaiseNotFound : 0;
    if (auto* main = static_cast<TengShaderPartMain*>(
            CheckSearchResult(this, std::string(TengShaderPartMain::kTokenName), results, flags))) {
      // The product is an intersection: of the current flags only the two item flags survive, if
      // they were set, and the two procedure flags are added. The guard limits this to the main
      // program.
      TengFlagsGuard mainFlags(args, (args.Flags() * TengGenerateFlags{G::gfAddProcedureItem, G::gfAddParameterItem}) +
                                         TengGenerateFlags{G::gfGenerateProcedureMain, G::gfGenerateProcedureCode});
      main->GenerateCodeIntern(args);
    }
    args.GenerateProcedureCode();
    args.GenerateParameterCode({&PartClassOf<TengShaderPartVar>()});
    args.GenerateParameterCode({&PartClassOf<TengShaderPartVarying>()});
    args.GenerateParameterCode({&PartClassOf<TengShaderPartUniform>()});
    // Constants last: their block stands above the uniforms, which may use them.
    args.GenerateParameterCode({&PartClassOf<TengShaderPartConst>()});
  }
  {
    // Generated last but prepended, so the meta code stands above what the block before it
    // produced.
    TengCodeGuard meta(args, {P::pcfPrepend, P::pcfAddLineBreak});
    args.GenerateMetaCode();
  }
  args.GenerateCode(code);
}

}  // namespace tsq
