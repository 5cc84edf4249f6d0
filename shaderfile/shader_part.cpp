#include "shaderfile/shader_part.h"

#include "shaderfile/shader_exceptions.h"

namespace tsq {

bool CheckPartClass(const TengShaderPart* aPart, const TengShaderPartClassList& aClasses) {
  return aClasses.empty() || IsOneOf(aPart, aClasses);
}

bool IsOneOf(const TengShaderPart* aPart, const TengShaderPartClassList& aClasses) {
  if (aPart == nullptr) return false;
  for (const TengShaderPartClassRef* c : aClasses)
    if (c->IsInstance(aPart)) return true;
  return false;
}

TengShaderPart::TengShaderPart(TengShaderPart* aParent)
    : parent_(aParent),
      shaderFile_(aParent != nullptr ? aParent->shaderFile_ : nullptr),
      loadState_(aParent != nullptr ? aParent->loadState_ : nullptr) {}

TengShaderPart* TengShaderPart::GetChild(int32_t aIndex) const {
  throw EengShaderPartInternal("this part does not have any children", this);
}

std::string TengShaderPart::GetFilename() const {
  return parent_ != nullptr ? parent_->GetFilename() : std::string("unknown file");
}

IutlFileReaderPtr TengShaderPart::GetFileReader() const {
  return parent_ != nullptr ? parent_->GetFileReader() : nullptr;
}

IutlFileWriterPtr TengShaderPart::GetFileWriter() const {
  return parent_ != nullptr ? parent_->GetFileWriter() : nullptr;
}

void TengShaderPart::LogMsg(TengShaderPart* aSender, TutlLogLevel aLevel, const std::string& aMsg) {
  if (parent_ != nullptr) parent_->LogMsg(aSender, aLevel, aMsg);
}

const TengShaderPartClassRef& TengShaderPart::PartClass() const { return PartClassOf<TengShaderPart>(); }

bool TengShaderPart::HasParent(const TengShaderPartClassRef& aClass, bool aIncludeSelf) const {
  if (aIncludeSelf && aClass.IsInstance(this)) return true;
  TengShaderPart* found = nullptr;
  return TryGetParent(aClass, found);
}

bool TengShaderPart::TryGetParent(const TengShaderPartClassRef& aClass, TengShaderPart*& aPart) const {
  for (TengShaderPart* p = parent_; p != nullptr; p = p->parent_) {
    if (aClass.IsInstance(p)) {
      aPart = p;
      return true;
    }
  }
  aPart = nullptr;
  return false;
}

TengShaderPart* TengShaderPart::GetParent(const TengShaderPartClassRef& aClass) const {
  TengShaderPart* found = nullptr;
  if (!TryGetParent(aClass, found))
    throw EengShaderPartInternal(GetTokenName() + " has no parent of type " + std::string(aClass.TokenName), this);
  return found;
}

}  // namespace tsq
