/*
 * Collects generated code as pieces on a stack of items and reworks the top item when a call is
 * inlined. Parts append through Add, which enforces the run's limits, and PopCode merges a
 * finished item into the one below or drops it. For an inlined function, ExtractCurrentCommand
 * first takes the caller's unfinished statement away, the body is then generated, and
 * ReplaceReturns puts the statement back in front of the returned value. The editing methods work
 * on the top item, so the right one must be on top when they are called.
 */
#include "shaderfile/generator_args.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "foundation/format.h"
#include "shaderfile/reg_expr.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

constexpr const char* kIdentChars = "A-Za-z0-9_";

// Group 1: the text before "return" (ending in a blank), group 2: the returned expression.
const TengRegExpr& ReturnExpression() {
  // The lookahead keeps words such as "returned" from matching, and at least one blank must stand
  // before the keyword. "  return a + b" gives the groups "  " and "a + b". Being anchored at the
  // start, it matches at most once in a piece.
  static const TengRegExpr expr(std::string("^(.*?\\s+)return(?![") + kIdentChars + "])\\s*(.*)$");
  return expr;
}

bool IsCommandEnd(const TCodePart& part) { return part.Kind == TCodePartType::cptCommandEnd; }

}  // namespace

void TengShaderGeneratorArgs::PopCode(TengPopCodeFlags flags) {
  // The item is taken off before Top() is asked, so that below is the item underneath. A stack
  // whose last item holds pieces can therefore not be popped.
  std::unique_ptr<TCodeStackItem> item = std::move(codeStack_.back());
  codeStack_.pop_back();
  // Leaving here for an empty item also avoids a line break with nothing to separate. With neither
  // append nor prepend set, the pieces are simply destroyed.
  if (item->IsEmpty()) return;
  TCodeStackItem& below = Top();
  if (flags.Contains(TengPopCodeFlag::pcfPrepend)) {
    if (flags.Contains(TengPopCodeFlag::pcfAddLineBreak))
      item->Items.push_back(std::make_unique<TCodePart>(TCodePartType::cptLineBreak, ""));
    // The first piece below keeps its place: prepending X with a line break to A, B gives A, X,
    // break, B. Here the break follows the popped pieces, while appending puts it before them.
    below.Merge(*item, below.IsEmpty() ? 0 : 1);
  } else if (flags.Contains(TengPopCodeFlag::pcfAppend)) {
    if (flags.Contains(TengPopCodeFlag::pcfAddLineBreak))
      below.Items.push_back(std::make_unique<TCodePart>(TCodePartType::cptLineBreak, ""));
    below.Merge(*item, below.Count());
  }
}

const TengProcParams& TengShaderGeneratorArgs::ProcParams() const {
  // A static empty list gives the returned reference something to refer to when no call is active
  // or its list is null.
  static const TengProcParams kNone;
  if (procParamsStack_.empty() || procParamsStack_.back().Params == nullptr) return kNone;
  return *procParamsStack_.back().Params;
}

TengShaderGeneratorArgs& TengShaderGeneratorArgs::Add(TCodePartType kind, const std::string& text,
                                                      int32_t indent) {
  // Both totals grow for the whole run and are not lowered when an item is dropped, so discarded
  // code counts too. The checks come before the piece is stored; reaching a limit exactly is still
  // allowed.
  if (++codePieces_ > kMaxCodePieces)
    throw EengShaderPart(Format("generated code may have at most %d pieces", kMaxCodePieces), generatorPart_);
  codeBytes_ += static_cast<int64_t>(text.size());
  if (codeBytes_ > kMaxCodeBytes)
    throw EengShaderPart(Format("generated code may be at most %d bytes", kMaxCodeBytes), generatorPart_);
  Top().Items.push_back(std::make_unique<TCodePart>(kind, text, indent));
  return *this;
}

TengShaderGeneratorArgs& TengShaderGeneratorArgs::AddText(const std::string& text) {
  return Add(TCodePartType::cptText, text);
}
TengShaderGeneratorArgs& TengShaderGeneratorArgs::AddLineBreak() { return Add(TCodePartType::cptLineBreak, ""); }
TengShaderGeneratorArgs& TengShaderGeneratorArgs::AddCommandEnd(const std::string& text) {
  return Add(TCodePartType::cptCommandEnd, text);
}
TengShaderGeneratorArgs& TengShaderGeneratorArgs::BeginBlock(int32_t indent) {
  return Add(TCodePartType::cptBeginBlock, "", indent);
}
TengShaderGeneratorArgs& TengShaderGeneratorArgs::EndBlock() { return Add(TCodePartType::cptEndBlock, ""); }
TengShaderGeneratorArgs& TengShaderGeneratorArgs::JoinNextLine() { return Add(TCodePartType::cptJoinNextLine, ""); }
TengShaderGeneratorArgs& TengShaderGeneratorArgs::IgnoreNextCommandEnd() {
  return Add(TCodePartType::cptIgnoreCommandEnd, "");
}
TengShaderGeneratorArgs& TengShaderGeneratorArgs::AddToken(const std::string& text) {
  return Add(TCodePartType::cptToken, text);
}

void TengShaderGeneratorArgs::AddProcedure(TengShaderPartProc* proc) {
  // The set filters repeats while the vector keeps the order of first registration.
  // GenerateProcedureCode walks the vector by index, so appending during that walk is expected.
  if (registered_.insert(proc).second) procedures_.push_back(proc);
}

void TengShaderGeneratorArgs::GenerateMetaCode() {
  TengCodeGuard code(*this, {TengPopCodeFlag::pcfPrepend, TengPopCodeFlag::pcfAddLineBreak});
  int32_t version = 0;
  bool compatibility = false;
  std::vector<std::string> layouts;
  for (const TengMetaData* meta : metaData_) {
    const auto& values = meta->Values;
    switch (meta->MetaType) {
      case TengMetaData::kVersion: {
        if (!values.empty()) {
          const std::string& first = values[0].Text;
          int32_t number = 0;
          auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), number);
          // The whole text must be a number, so "330" counts and "330x" is ignored. Of several
          // versions the highest wins: 330 and 450 give 450.
          if (first == "compatibility")
            compatibility = true;
          else if (ec == std::errc() && end == first.data() + first.size())
            version = std::max(version, number);
        }
        if (values.size() >= 2 && values[1].Text == "compatibility") compatibility = true;
        break;
      }
      case TengMetaData::kExtension:
        if (values.size() >= 2) AddText(Format("#extension %s : %s", values[0].Text, values[1].Text)).AddLineBreak();
        break;
      case TengMetaData::kLayout:
        // Layouts are held back because the highest version is known only after the loop. The text
        // brings its own parentheses: "(points) in" becomes "layout(points) in;".
        if (!values.empty()) layouts.push_back("layout" + values[0].Text + ";");
        break;
      default: break;
    }
  }
  // Below 150, or without any version, the layouts are left out.
  if (version >= 150)
    for (const std::string& line : layouts) AddText(line).AddLineBreak();
  if (version > 0) {
    TCodeStackItem head;
    head.Items.push_back(std::make_unique<TCodePart>(
        TCodePartType::cptText, "#version " + std::to_string(version) + (compatibility ? " compatibility" : "")));
    head.Items.push_back(std::make_unique<TCodePart>(TCodePartType::cptLineBreak, ""));
    // Inserted at 0 because the extension and layout lines are already in this item and the
    // version has to precede them.
    Top().Merge(head, 0);
  }
}

void TengShaderGeneratorArgs::ReplaceIdents(const std::vector<std::string>& oldNames,
                                           const std::vector<std::string>& newNames) {
  if (oldNames.size() != newNames.size())
    throw EengShaderPartInternal("old and new ident must have the same size", nullptr);
  std::map<std::string, std::string> renames;
  // An empty name would match between characters, so it is skipped. For a repeated old name the
  // first pair stays, since emplace does not overwrite.
  for (size_t i = 0; i < oldNames.size(); ++i)
    if (!oldNames[i].empty()) renames.emplace(oldNames[i], newNames[i]);
  if (renames.empty()) return;
  // Longer names first, so that a name is never cut short by one that begins it.
  std::vector<std::string> names;
  for (const auto& [name, value] : renames) names.push_back(name);
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  // The lookarounds on both sides restrict matches to whole identifiers: renaming "a" leaves
  // "data" and "a1" alone.
  std::string pattern = std::string("(?<![") + kIdentChars + "])(?:";
  for (size_t i = 0; i < names.size(); ++i) pattern += (i ? "|" : "") + TengRegExpr::Quote(names[i]);
  pattern += std::string(")(?![") + kIdentChars + "])";
  TengRegExpr expr(pattern);
  // Replaced text is not searched again, so names can be swapped: with a to b and b to a, "a + b"
  // becomes "b + a". Pieces are searched separately, so a name split over two of them is not
  // found.
  for (auto& part : Top().Items)
    part->Text = expr.ReplaceEach(part->Text, [&](const std::vector<std::string>& g) { return renames.at(g[0]); });
}

int32_t TengShaderGeneratorArgs::ExtractCurrentCommand(TCodeStackItem* item) {
  if (item == nullptr) return 0;
  TCodeStackItem& top = Top();
  // The pieces are counted first and moved at once: moved one by one to the front, a statement
  // of many pieces cost the square of its pieces.
  auto& pieces = top.Items;
  // Ends up just behind the last statement end, or at 0 when there is none.
  size_t start = pieces.size();
  while (start > 0 && !IsCommandEnd(*pieces[start - 1])) --start;
  // An inlined body starts a code item of its own, without the "{" of a function before it.
  if (start == 0)
    throw EengShaderPart(
        "an inline function can not be called in the first statement of an inline procedure or function", Caller());
  item->Items.insert(item->Items.begin(), std::make_move_iterator(pieces.begin() + static_cast<ptrdiff_t>(start)),
                      std::make_move_iterator(pieces.end()));
  // The moved pieces have left null pointers behind, which must go before anything reads the top
  // item again.
  pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(start), pieces.end());

  auto isStatementText = [](const TCodePart& p) { return p.Kind == TCodePartType::cptText && !IsBlankText(p.Text); };
  auto& command = item->Items;
  // Line breaks, block marks and blank text ahead of the statement are not part of it. They go
  // back to the top item, so that they stay in front of the inlined body.
  size_t lead = 0;
  while (lead < command.size() && !isStatementText(*command[lead])) ++lead;
  if (lead == command.size())
    throw EengShaderPart("the value of an inline function must be used: nothing stands before the call", Caller());
  pieces.insert(pieces.end(), std::make_move_iterator(command.begin()),
                std::make_move_iterator(command.begin() + static_cast<ptrdiff_t>(lead)));
  command.erase(command.begin(), command.begin() + static_cast<ptrdiff_t>(lead));
  std::string& s = item->Items.front()->Text;
  size_t n = 0;
  while (n < s.size() && (s[n] == ' ' || s[n] == '\t')) ++n;
  // The indentation stays behind as a piece of its own, so the body starts in the statement's
  // column. "  x = " leaves "  " on top, keeps "x = " in item and returns 2; a tab counts as one.
  top.Items.push_back(std::make_unique<TCodePart>(TCodePartType::cptText, s.substr(0, n)));
  s.erase(0, n);
  return static_cast<int32_t>(n);
}

void TengShaderGeneratorArgs::ReplaceReturns(TCodeStackItem& command, const std::string& retType,
                                            const std::string& procName) {
  const TengRegExpr& expr = ReturnExpression();
  TCodeStackItem& top = Top();
  std::vector<std::string> groups;
  int32_t count = 0;
  for (const auto& part : top.Items) count += expr.Matches(part->GetText()) ? 1 : 0;
  if (count == 0) throw EengShaderPartInternal("expected \"return\" token in function", nullptr);

  auto text = [](const std::string& t) { return std::make_unique<TCodePart>(TCodePartType::cptText, t); };
  // Several returns cannot become one expression, so they assign to a variable that then stands
  // for the call. It is declared right after the first block begin, which the body must contain.
  if (count > 1) {
    int32_t i = 0;
    while (top.Item(i).Kind != TCodePartType::cptBeginBlock) ++i;
    ++i;
    // The counter runs through the whole generation, so two inlinings of one function get
    // different names; "calc" with counter 3 gives "calc_ret0003".
    std::string name = Format("%s_ret%.4d", procName, returnCounter_++);
    top.Items.insert(top.Items.begin() + i, text(retType + " " + name));
    top.Items.insert(top.Items.begin() + i + 1, std::make_unique<TCodePart>(TCodePartType::cptCommandEnd, ";"));
    top.Items.insert(top.Items.begin() + i + 2, std::make_unique<TCodePart>(TCodePartType::cptLineBreak, ""));
    for (auto& part : top.Items)
      part->Text = expr.ReplaceEach(part->Text, [&](const auto& g) { return g[1] + name + " = " + g[2]; });
    // The caller's statement follows the complete body, when the variable has been assigned: "x =
    // " and then the name. Whatever the caller generates next continues that statement.
    top.Merge(command, top.Count());
    AddText(name);
    return;
  }
  for (int32_t i = top.Count() - 1; i >= 1; --i) {
    if (!expr.Exec(top.Item(i).GetText(), groups)) continue;
    // The insertion moves the return statement to i + 1, which is why it is fetched from there.
    // The text before "return" becomes a separate piece so that the caller's statement can go
    // between the two.
    top.Items.insert(top.Items.begin() + i, text(groups[1]));
    TCodePart& statement = top.Item(i + 1);
    // The parentheses keep the value together inside the caller's expression: "2 * " before a
    // returned "a + b" gives "2 * (a + b)".
    statement.Text = expr.ReplaceEach(statement.Text, [](const auto& g) { return "(" + g[2]; });
    int32_t j = top.Count() - 1;
    while (j > i && !IsCommandEnd(top.Item(j))) --j;
    if (j > i) top.Items[static_cast<size_t>(j)] = text(")");
    // Runs backwards so that erasing does not shift the indexes still to be visited. Text, breaks
    // and statement ends behind the value would cut into the caller's statement; other kinds, such
    // as block ends, remain.
    for (int32_t k = top.Count() - 1; k > j; --k) {
      TCodePartType kind = top.Item(k).Kind;
      if (kind == TCodePartType::cptText || kind == TCodePartType::cptLineBreak || kind == TCodePartType::cptCommandEnd)
        top.Items.erase(top.Items.begin() + k);
    }
    top.Merge(command, i + 1);
    return;
  }
}

}  // namespace tsq
