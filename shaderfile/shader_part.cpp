/*
 * Climbs from a part towards its root to answer what the part cannot answer itself. File name,
 * reader, writer and messages pass through virtual calls, so the nearest ancestor that overrides
 * one decides; parent searches follow the stored links instead. A part without a parent ends the
 * climb with a default.
 */
#include "shaderfile/shader_part.h"

#include "shaderfile/shader_exceptions.h"

namespace tsq {

// An empty list sets no restriction and accepts even null; with a list, null fails in IsOneOf.
bool CheckPartClass(const TengShaderPart* part, const TengShaderPartClassList& classes) {
  return classes.empty() || IsOneOf(part, classes);
}

bool IsOneOf(const TengShaderPart* part, const TengShaderPartClassList& classes) {
  if (part == nullptr) return false;
  for (const TengShaderPartClassRef* c : classes)
    if (c->IsInstance(part)) return true;
  return false;
}

// Root file and load state are copied once, so setting them on the parent later does not reach
// children already built.
TengShaderPart::TengShaderPart(TengShaderPart* parent)
    : parent_(parent),
      shaderFile_(parent != nullptr ? parent->shaderFile_ : nullptr),
      loadState_(parent != nullptr ? parent->loadState_ : nullptr) {}

TengShaderPart* TengShaderPart::GetChild(int32_t index) const {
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

// sender stays the part that raised the message while the receiver changes; without an override up
// to the root the message is dropped.
void TengShaderPart::LogMsg(TengShaderPart* sender, TutlLogLevel level, const std::string& msg) {
  if (parent_ != nullptr) parent_->LogMsg(sender, level, msg);
}

const TengShaderPartClassRef& TengShaderPart::PartClass() const { return PartClassOf<TengShaderPart>(); }

bool TengShaderPart::HasParent(const TengShaderPartClassRef& partClass, bool includeSelf) const {
  if (includeSelf && partClass.IsInstance(this)) return true;
  TengShaderPart* found = nullptr;
  return TryGetParent(partClass, found);
}

bool TengShaderPart::TryGetParent(const TengShaderPartClassRef& partClass, TengShaderPart*& part) const {
  for (TengShaderPart* p = parent_; p != nullptr; p = p->parent_) {
    if (partClass.IsInstance(p)) {
      part = p;
      return true;
    }
  }
  // Overwrites whatever the caller passed in, so a failed search leaves no old pointer behind.
  part = nullptr;
  return false;
}

TengShaderPart* TengShaderPart::GetParent(const TengShaderPartClassRef& partClass) const {
  TengShaderPart* found = nullptr;
  if (!TryGetParent(partClass, found))
    throw EengShaderPartInternal(GetTokenName() + " has no parent of type " + std::string(partClass.TokenName), this);
  return found;
}

}  // namespace tsq
