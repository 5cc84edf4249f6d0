#pragma once
// A project file's configuration text, and the same with its run-dependent names made neutral, so
// that two saves of one project compare as text.
#include <map>
#include <string>

namespace tsq::test {

// The "config.mcf" of a project file; raises when the file holds none.
std::string ProjectConfig(const std::string& projectFile);

// The run-dependent names of a configuration and their neutral replacements. The item sections
// are named after the items' addresses, and so are the stage files a custom shader item stores;
// their replacements follow the captions, so one project saved twice gets the same names.
std::map<std::string, std::string> NeutralNames(const std::string& config);
// A text (a configuration or a member name of the project file) with those names replaced.
std::string Neutralised(std::string text, const std::map<std::string, std::string>& names);

// The configuration of a project file with neutral names, written again in the order of those
// names, which is the order the configuration file keeps its sections in.
std::string NormalisedConfig(const std::string& projectFile);

}  // namespace tsq::test
