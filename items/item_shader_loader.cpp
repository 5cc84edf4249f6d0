#include "items/item_shader_loader.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "foundation/exception.h"
#include "foundation/format.h"
#include "foundation/try_cast.h"
#include "foundation/vfs_manager.h"
#include "items/shader.h"
#include "items/shader_owner.h"

namespace tsq {
namespace {

std::atomic<int32_t> stageCount{0};
// Two threads that generate at once must not both take the same free number.
std::mutex cacheWrite;

IShaderOwner& OwnerOf(TglcShaderProgram& aProgram) {
  TShader* shader = nullptr;
  if (!TryCastObject(&aProgram, shader)) throw Exception("invalid shader class");
  if (!shader->Owner()) throw Exception("no item assigned");
  return *shader->Owner();
}

void WriteLines(TStream& aStream, const TengShaderCode& aCode) {
  for (const std::string& line : aCode) {
    const std::string text = line + "\n";
    aStream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  }
}

}  // namespace

TShaderLoader::TShaderLoader() {
  UseVfs = true;
  stageCount.store(0);
}

int32_t TShaderLoader::StageCount() { return stageCount.load(); }

std::string TShaderLoader::CacheFileName(int32_t aNumber) { return Format("data/cache/%.16d", aNumber); }

void TShaderLoader::SetGeneratorArgs(TglcShaderProgram& aProgram, TengShaderGenerator& aGenerator) {
  OwnerOf(aProgram).ApplyShaderProperties(aGenerator);
}

void TShaderLoader::SetUniforms(TglcShaderProgram& aProgram) { OwnerOf(aProgram).ApplyUniforms(); }

void TShaderLoader::ShaderObjectCreated(TglcShaderProgram& aProgram, TglcShaderObject& aShaderObject,
                                        TengShaderGenerator& aGenerator, const TengShaderCode& aCode) {
  std::lock_guard<std::mutex> lock(cacheWrite);
  try {
    IStreamHandlePtr handle;
    if (!VfsManager().CreateFile(CacheFileName(stageCount.load()), handle) || !handle) return;
    stageCount.fetch_add(1);
    WriteLines(handle->GetStream(), aCode);
  } catch (const std::exception&) {
    // The cache only mirrors what was generated; the program does not depend on it.
  }
}

TShaderLoader& ShaderLoader() {
  static std::once_flag once;
  static std::unique_ptr<TShaderLoader> loader;
  std::call_once(once, [] { loader = std::make_unique<TShaderLoader>(); });
  return *loader;
}

TglcLinkedProgramCache& ItemProgramCache() {
  // Never freed: a program that an item kept past the end (its release timed out) still finds
  // it.
  static auto* cache = new TglcLinkedProgramCache();
  return *cache;
}

void ShaderLogCallback(const TglcShaderLogSender* aSender, const std::string& aMsg) {
  ShaderLoader().LogShaderMessage(aSender, aMsg);
}

}  // namespace tsq
