#pragma once
// The base of every element of a parsed shader file. A part knows its parent, the root file of
// its tree, the state of the load it belongs to and where it stood in its file; containers own
// their children, every other link is an observing pointer. Messages and file access climb the
// tree to its root.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/logger.h"
#include "foundation/named_file.h"
#include "shaderfile/flag_set.h"
#include "shaderfile/part_class.h"

namespace tsq {

class TengLoadState;
class TengShaderFile;

class TengShaderPart {
public:
  static constexpr const char* kClassName = "TengShaderPart";
  static constexpr std::string_view kTokenName = "";
  static void Validate(TengParseArgs& parseArgs, TengShaderPart* parent) {}

  explicit TengShaderPart(TengShaderPart* parent);
  virtual ~TengShaderPart() = default;
  TengShaderPart(const TengShaderPart&) = delete;
  TengShaderPart& operator=(const TengShaderPart&) = delete;

  virtual int32_t GetCount() const { return 0; }
  // Raises EengShaderPartInternal: the base has no children.
  virtual TengShaderPart* GetChild(int32_t index) const;
  virtual std::string GetText() const { return {}; }
  virtual std::string GetFilename() const;
  virtual IutlFileReaderPtr GetFileReader() const;
  virtual IutlFileWriterPtr GetFileWriter() const;
  virtual void LogMsg(TengShaderPart* sender, TutlLogLevel level, const std::string& msg);
  void LogMsg(TutlLogLevel level, const std::string& msg) { LogMsg(this, level, msg); }

  virtual const char* ClassName() const { return kClassName; }
  virtual std::string GetTokenName() const { return std::string(kTokenName); }
  virtual const TengShaderPartClassRef& PartClass() const;

  TengShaderPart* Parent() const { return parent_; }
  TengShaderFile* ShaderFile() const { return shaderFile_; }
  // What the load of this part's tree keeps (load_state.h), copied from the parent like the root
  // file: the root's, or in a tree without a root the outermost file's. Nil outside every file.
  TengLoadState* LoadState() const { return loadState_; }
  int32_t Line() const { return line_; }
  int32_t Col() const { return col_; }
  void SetPosition(int32_t line, int32_t col) {
    line_ = line;
    col_ = col;
  }

  bool HasParent(const TengShaderPartClassRef& partClass, bool includeSelf) const;
  bool TryGetParent(const TengShaderPartClassRef& partClass, TengShaderPart*& part) const;
  // Raises EengShaderPartInternal "<token> has no parent of type <token>" when there is none.
  TengShaderPart* GetParent(const TengShaderPartClassRef& partClass) const;

  template <typename T>
  T* TryGetParent() const {
    for (TengShaderPart* p = parent_; p != nullptr; p = p->parent_)
      if (auto* t = dynamic_cast<T*>(p)) return t;
    return nullptr;
  }

  // Walks the children, asking GetCount again at every step, so a container may grow meanwhile.
  class TEnumerator {
  public:
    TEnumerator(const TengShaderPart* part, int32_t index) : part_(part), index_(index) {}
    TengShaderPart* operator*() const { return part_->GetChild(index_); }
    TEnumerator& operator++() {
      ++index_;
      return *this;
    }
    bool operator!=(const TEnumerator&) const { return index_ < part_->GetCount(); }

  private:
    const TengShaderPart* part_;
    int32_t index_;
  };
  TEnumerator begin() const { return TEnumerator(this, 0); }
  TEnumerator end() const { return TEnumerator(this, 0); }

protected:
  // The shader file makes itself the root of its tree.
  void SetShaderFile(TengShaderFile* file) { shaderFile_ = file; }
  // A shader file outside every other file keeps the state of its load.
  void SetLoadState(TengLoadState* state) { loadState_ = state; }

private:
  TengShaderPart* parent_;
  TengShaderFile* shaderFile_;
  TengLoadState* loadState_;
  int32_t line_ = 0;
  int32_t col_ = 0;
};

enum class TengSearchFlag : uint32_t {
  sfSearchChildren = 0x01,
  sfEvaluateIf = 0x02,
  sfIgnoreIf = 0x04,
  sfSearchChildrenLazy = 0x08,
  sfSearchParents = 0x10,
  sfSearchInherited = 0x20,
  sfIgnoreOwner = 0x40,
};

using TengSearchFlags = TengFlagSet<TengSearchFlag>;

// A visitor over parts; flags is empty at the start of a walk.
class TengShaderPartWalker {
public:
  virtual ~TengShaderPartWalker() = default;
  virtual void Visit(TengShaderPart* part, TengShaderPart* from, std::optional<TengSearchFlags> flags) {}
  void Run(TengShaderPart* part) { Visit(part, nullptr, std::nullopt); }
};

}  // namespace tsq
