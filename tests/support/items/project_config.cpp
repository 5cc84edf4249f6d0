/*
 * Reads the configuration out of a project archive and rewrites it under names that do not depend
 * on the run. NeutralNames parses the text once to build the replacement map, Neutralised applies
 * that map to plain text, and NormalisedConfig parses the result again and saves it.
 */
#include "tests/support/items/project_config.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/mcf_file.h"
#include "foundation/stream.h"
#include "items/tar_file_reader.h"

namespace tsq::test {
namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched name
  // is not replaced again. The searched name must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

void ReadInto(TMemoryStream& stream, const std::string& text) {
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  // Writing leaves the position at the end; the parser has to start at the beginning.
  stream.SetPosition(0);
}

}  // namespace

std::string ProjectConfig(const std::string& projectFile) {
  TFileStream file(projectFile, fmOpenRead);
  TTarFileReader reader(file);
  TMemoryStream config;
  if (!reader.LoadStream("config.mcf", config))
    throw std::runtime_error(projectFile + " holds no config.mcf");
  return config.ToString();
}

std::map<std::string, std::string> NeutralNames(const std::string& config) {
  TMemoryStream stream;
  ReadInto(stream, config);
  TutlMCFFile file(&stream, 1);
  TutlMCFSection& items = file.Section("Items");
  std::vector<std::pair<std::string, std::string>> byCaption;  // caption, section name
  for (int32_t i = 0; i < items.GetSectionCount(); ++i)
    byCaption.emplace_back(items.GetSectionByIndex(i).GetString("Caption", ""), items.GetSectionName(i));
  std::sort(byCaption.begin(), byCaption.end());
  std::map<std::string, std::string> names;
  for (size_t i = 0; i < byCaption.size(); ++i) {
    // Counting from 100 keeps the text order equal to the caption order for up to 900 items:
    // ItemN100, ItemN101, up to ItemN999.
    const std::string neutral = "ItemN" + std::to_string(100 + i);
    names[byCaption[i].second] = neutral;
    TutlMCFSection& item = items.Section(byCaption[i].second);
    if (!item.SectionExists("Shaders")) continue;
    // A stored stage file is named after its shader file object's address.
    TutlMCFSection& shaders = item.Section("Shaders");
    for (int32_t s = 0; s < shaders.GetSectionCount(); ++s) {
      const std::string saved = shaders.GetSectionByIndex(s).GetString("SaveFilename", "");
      const size_t prefix = saved.find('_');
      // Only the part before the first underscore is mapped: in item ItemN100, "SFPF12_a" under
      // section "X" gives the entry SFPF12 to SFPF_ItemN100_X, and "_a" stays in the text.
      if (saved.rfind("SFPF", 0) == 0 && prefix != std::string::npos)
        names[saved.substr(0, prefix)] = "SFPF_" + neutral + "_" + shaders.GetSectionName(s);
    }
  }
  return names;
}

std::string Neutralised(std::string text, const std::map<std::string, std::string>& names) {
  for (const auto& [name, neutral] : names) ReplaceAll(text, name, neutral);
  return text;
}

std::string NormalisedConfig(const std::string& projectFile) {
  const std::string config = ProjectConfig(projectFile);
  TMemoryStream renamed;
  ReadInto(renamed, Neutralised(config, NeutralNames(config)));
  TutlMCFFile file(&renamed, 1);
  TMemoryStream out;
  file.SaveToStream(out);
  return out.ToString();
}

}  // namespace tsq::test
