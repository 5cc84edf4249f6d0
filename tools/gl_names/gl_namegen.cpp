// Writes the GL loader's entry-point variables and name tables from the system's GL headers.
//
//   gl_namegen NAMES_FILE GL_INCLUDE_DIR OUTPUT_DIR
//
// NAMES_FILE lists the GLX and GLU entry points, the core names after OpenGL 2.1 and the extension
// flags. The headers give the rest: the OpenGL 1.0 to 2.1 entry points, and for every extension (or
// core version block from 3.0 on) the entry points its reader resolves. The function types come from
// the headers' own prototypes through decltype, so a variable always matches its declaration.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct NamesFile {
  std::vector<std::string> glx, glu, coreLate, extensions;
};

// One "#ifndef GL_x / #define GL_x 1 ... #endif" block of a header and the functions it declares.
struct HeaderBlock {
  std::string name;
  std::vector<std::string> functions;
};

struct Header {
  std::vector<HeaderBlock> blocks;  // in header order; functions outside any block go to a block ""
};

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "gl_namegen: " << message << "\n";
  std::exit(1);
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

NamesFile ReadNamesFile(const std::string& path) {
  NamesFile names;
  std::vector<std::string>* section = nullptr;
  for (std::string line : ReadLines(path)) {
    line.erase(std::remove_if(line.begin(), line.end(), ::isspace), line.end());
    if (line.empty() || line[0] == '#') continue;
    if (line == "[glx]") section = &names.glx;
    else if (line == "[glu]") section = &names.glu;
    else if (line == "[core-late]") section = &names.coreLate;
    else if (line == "[extensions]") section = &names.extensions;
    else if (!section) Fail("name outside a section: " + line);
    else section->push_back(line);
  }
  return names;
}

// Finds the functions every line declares. Typedefs and macros are skipped, so the
// PFN... pointer types never count as names.
Header ParseHeader(const std::string& path) {
  static const std::regex blockStart(R"(^#ifndef\s+(GLX?U?_\w+)\s*$)");
  static const std::regex blockEnd(R"(^#endif\s*/\*\s*(GLX?U?_\w+)\s*\*/)");
  static const std::regex function(R"(\b((?:gl|glX|glu)[A-Z0-9]\w*)\s*\()");
  const std::vector<std::string> lines = ReadLines(path);
  Header header;
  header.blocks.push_back({"", {}});
  std::vector<std::string> open;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::smatch m;
    if (std::regex_search(line, m, blockStart) && i + 1 < lines.size() &&
        lines[i + 1].rfind("#define " + m[1].str(), 0) == 0) {
      open.push_back(m[1]);
      header.blocks.push_back({m[1], {}});
      continue;
    }
    if (std::regex_search(line, m, blockEnd) && !open.empty() && open.back() == m[1].str()) {
      open.pop_back();
      header.blocks.push_back({open.empty() ? "" : open.back(), {}});
      continue;
    }
    if (line.find("typedef") != std::string::npos || line.rfind("#", 0) == 0) continue;
    if (std::regex_search(line, m, function)) header.blocks.back().functions.push_back(m[1]);
  }
  return header;
}

void AppendUnique(std::vector<std::string>& list, std::set<std::string>& seen, const std::string& name) {
  if (seen.insert(name).second) list.push_back(name);
}

// Everything the generator produces, before it is written out.
struct Tables {
  std::vector<std::string> glx, glu, core;
  std::vector<std::pair<std::string, std::vector<std::string>>> readers;
  std::vector<std::string> extensions;
  std::set<std::string> declared;  // names with a prototype in the headers
};

bool IsCoreVersionBlock(const std::string& name, int fromMajor, int fromMinor, int toMajor, int toMinor) {
  int major = 0, minor = 0;
  if (std::sscanf(name.c_str(), "GL_VERSION_%d_%d", &major, &minor) != 2) return false;
  const int v = major * 10 + minor;
  return v >= fromMajor * 10 + fromMinor && v <= toMajor * 10 + toMinor;
}

Tables BuildTables(const NamesFile& names, const std::string& includeDir) {
  const Header gl = ParseHeader(includeDir + "/gl.h");
  const Header glext = ParseHeader(includeDir + "/glext.h");
  const Header glx = ParseHeader(includeDir + "/glx.h");
  const Header glxext = ParseHeader(includeDir + "/glxext.h");
  const Header glu = ParseHeader(includeDir + "/glu.h");
  Tables t;
  for (const Header* h : {&gl, &glext, &glx, &glxext, &glu})
    for (const HeaderBlock& b : h->blocks) t.declared.insert(b.functions.begin(), b.functions.end());
  t.glx = names.glx;
  t.glu = names.glu;
  t.extensions = names.extensions;

  // gl.h declares OpenGL 1.0 to 1.3 outside any block; glext.h adds 1.4 to 2.1 in version blocks.
  std::set<std::string> coreSeen;
  for (const HeaderBlock& b : gl.blocks)
    if (b.name.empty())
      for (const std::string& f : b.functions) AppendUnique(t.core, coreSeen, f);
  for (const HeaderBlock& b : glext.blocks)
    if (IsCoreVersionBlock(b.name, 1, 0, 2, 1))
      for (const std::string& f : b.functions) AppendUnique(t.core, coreSeen, f);
  for (const std::string& f : names.coreLate) AppendUnique(t.core, coreSeen, f);

  // Readers: the core blocks from 3.0 on (the ARB extensions that came without suffix) and every
  // listed extension whose block declares functions.
  const std::set<std::string> flagged(names.extensions.begin(), names.extensions.end());
  std::map<std::string, size_t> readerIndex;
  for (const Header* h : {&gl, &glext}) {
    for (const HeaderBlock& b : h->blocks) {
      const bool wanted = IsCoreVersionBlock(b.name, 3, 0, 9, 9) || flagged.count(b.name);
      if (!wanted || b.functions.empty()) continue;
      auto [it, inserted] = readerIndex.try_emplace(b.name, t.readers.size());
      if (inserted) t.readers.push_back({b.name, {}});
      auto& list = t.readers[it->second].second;
      for (const std::string& f : b.functions)
        if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
    }
  }
  return t;
}

std::string EntryPointType(const Tables& t, const std::string& name) {
  if (t.declared.count(name)) return "TglEntryPoint<decltype(::" + name + ")>";
  std::cerr << "gl_namegen: warning: no prototype for " << name << ", typed void()\n";
  return "TglEntryPoint<void()>";
}

const char* kVersionFlags[] = {"GL_VERSION_1_0", "GL_VERSION_1_1", "GL_VERSION_1_2", "GL_VERSION_1_3",
                               "GL_VERSION_1_4", "GL_VERSION_1_5", "GL_VERSION_2_0", "GL_VERSION_2_1",
                               "GL_VERSION_3_0", "GL_VERSION_3_1", "GL_VERSION_3_2", "GL_VERSION_3_3",
                               "GL_VERSION_4_0", "GL_VERSION_4_1", "GL_VERSION_4_2", "GL_VERSION_4_3",
                               "GL_VERSION_4_4", "GL_VERSION_4_5", "GLU_VERSION_1_1", "GLU_VERSION_1_2",
                               "GLU_VERSION_1_3"};

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) Fail("cannot write " + path);
  out << text;
}

const char* kBanner = "// Generated by tools/gl_names/gl_namegen from the system's GL headers; do not edit.\n";

std::string GlHeader(const Tables& t, const std::set<std::string>& glxNames) {
  std::ostringstream out;
  out << "#pragma once\n" << kBanner
      << "// Every GL and GLU entry point the loader resolves, and its version and extension flags.\n"
      << "#include \"gl/gl_function_pointer.h\"\n\n";
  // The headers define a macro per version and extension; the flags of the same names replace them.
  for (const char* f : kVersionFlags) out << "#undef " << f << "\n";
  for (const std::string& f : t.extensions) out << "#undef " << f << "\n";
  out << "\nnamespace tsq::gl {\n\n";
  std::set<std::string> written;
  auto declare = [&](const std::string& name) {
    if (glxNames.count(name) || !written.insert(name).second) return;
    out << "extern " << EntryPointType(t, name) << " " << name << ";\n";
  };
  for (const std::string& n : t.glu) declare(n);
  for (const std::string& n : t.core) declare(n);
  for (const auto& reader : t.readers)
    for (const std::string& n : reader.second) declare(n);
  out << "\n";
  for (const char* f : kVersionFlags) out << "extern TglFlag " << f << ";\n";
  for (const std::string& f : t.extensions) out << "extern TglFlag " << f << ";\n";
  out << "\n}  // namespace tsq::gl\n";
  return out.str();
}

std::string GlxHeader(const Tables& t) {
  std::ostringstream out;
  out << "#pragma once\n" << kBanner
      << "// The GLX entry points the loader resolves. Kept apart because GLX brings in Xlib.\n"
      << "#include \"gl/gl_entry_points.h\"\n#include <GL/glx.h>\n\n";
  for (const std::string& f : t.extensions)
    if (f.rfind("GLX_", 0) == 0) out << "#undef " << f << "\n";
  out << "\nnamespace tsq::gl {\n\n";
  for (const std::string& n : t.glx) out << "extern " << EntryPointType(t, n) << " " << n << ";\n";
  out << "\n}  // namespace tsq::gl\n";
  return out.str();
}

void WriteTable(std::ostringstream& out, const std::string& array, const std::vector<std::string>& names) {
  out << "const TglNamedEntryPoint " << array << "[] = {\n";
  for (const std::string& n : names) out << "    {\"" << n << "\", &" << n << "},\n";
  out << "};\n";
}

std::string Source(const Tables& t) {
  std::ostringstream out;
  out << kBanner << "#include \"gl/glx_entry_points.h\"\n#include \"gl/gl_name_tables.h\"\n\n"
      << "namespace tsq::gl {\n\n";
  std::set<std::string> written;
  auto define = [&](const std::string& name) {
    if (written.insert(name).second) out << EntryPointType(t, name) << " " << name << ";\n";
  };
  for (const std::string& n : t.glx) define(n);
  for (const std::string& n : t.glu) define(n);
  for (const std::string& n : t.core) define(n);
  for (const auto& reader : t.readers)
    for (const std::string& n : reader.second) define(n);
  for (const char* f : kVersionFlags) out << "TglFlag " << f << ";\n";
  for (const std::string& f : t.extensions) out << "TglFlag " << f << ";\n";

  out << "\nnamespace {\n\n";
  WriteTable(out, "kGlx", t.glx);
  WriteTable(out, "kGlu", t.glu);
  WriteTable(out, "kCore", t.core);
  for (size_t i = 0; i < t.readers.size(); ++i) WriteTable(out, "kReader" + std::to_string(i), t.readers[i].second);
  out << "const TglExtensionReader kReaders[] = {\n";
  for (size_t i = 0; i < t.readers.size(); ++i)
    out << "    {\"" << t.readers[i].first << "\", kReader" << i << "},\n";
  out << "};\nconst TglNamedFlag kExtensionFlags[] = {\n";
  for (const std::string& f : t.extensions) out << "    {\"" << f << "\", &" << f << "},\n";
  out << "};\n\n}  // namespace\n\n"
      << "std::span<const TglNamedEntryPoint> GlxEntryPoints() { return kGlx; }\n"
      << "std::span<const TglNamedEntryPoint> GluEntryPoints() { return kGlu; }\n"
      << "std::span<const TglNamedEntryPoint> CoreEntryPoints() { return kCore; }\n"
      << "std::span<const TglExtensionReader> ExtensionReaders() { return kReaders; }\n"
      << "std::span<const TglNamedFlag> ExtensionFlags() { return kExtensionFlags; }\n"
      << "\n}  // namespace tsq::gl\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) Fail("usage: gl_namegen NAMES_FILE GL_INCLUDE_DIR OUTPUT_DIR");
  const NamesFile names = ReadNamesFile(argv[1]);
  const Tables tables = BuildTables(names, argv[2]);
  const std::string dir = argv[3];
  const std::set<std::string> glxNames(tables.glx.begin(), tables.glx.end());
  WriteFile(dir + "/gl_entry_points.h", GlHeader(tables, glxNames));
  WriteFile(dir + "/glx_entry_points.h", GlxHeader(tables));
  WriteFile(dir + "/gl_entry_points.cpp", Source(tables));
  size_t readerNames = 0;
  for (const auto& r : tables.readers) readerNames += r.second.size();
  std::cout << "gl_namegen: " << tables.glx.size() << " GLX, " << tables.glu.size() << " GLU, "
            << tables.core.size() << " core names, " << tables.readers.size() << " readers with "
            << readerNames << " names, " << tables.extensions.size() << " extension flags\n";
  return 0;
}
