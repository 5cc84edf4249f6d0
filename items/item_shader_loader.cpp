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

IShaderOwner& OwnerOf(TglcShaderProgram& program) {
  TShader* shader = nullptr;
  if (!TryCastObject(&program, shader)) throw Exception("invalid shader class");
  if (!shader->Owner()) throw Exception("no item assigned");
  return *shader->Owner();
}

void WriteLines(TStream& stream, const TengShaderCode& code) {
  for (const std::string& line : code) {
    const std::string text = line + "\n";
    stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  }
}

}  // namespace

TShaderLoader::TShaderLoader() {
  UseVfs = true;
  stageCount.store(0);
}

int32_t TShaderLoader::StageCount() { return stageCount.load(); }

std::string TShaderLoader::CacheFileName(int32_t number) { return Format("data/cache/%.16d", number); }

void TShaderLoader::SetGeneratorArgs(TglcShaderProgram& program, TengShaderGenerator& generator) {
  OwnerOf(program).ApplyShaderProperties(generator);
}

void TShaderLoader::SetUniforms(TglcShaderProgram& program) { OwnerOf(program).ApplyUniforms(); }

void TShaderLoader::ShaderObjectCreated(TglcShaderProgram& program, TglcShaderObject& shaderObject,
                                        TengShaderGenerator& generator, const TengShaderCode& code) {
  std::lock_guard<std::mutex> lock(cacheWrite);
  try {
    IStreamHandlePtr handle;
    if (!VfsManager().CreateFile(CacheFileName(stageCount.load()), handle) || !handle) return;
    stageCount.fetch_add(1);
    WriteLines(handle->GetStream(), code);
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

void ShaderLogCallback(const TglcShaderLogSender* sender, const std::string& msg) {
  ShaderLoader().LogShaderMessage(sender, msg);
}

}  // namespace tsq
