#pragma once
// Shader files of the sizes that generated shaders and shader libraries reach: a deep chain of
// classes whose procedures call their parents' with $INHERITED, spread over files that include
// each other; one file of many plain functions; one file of many classes; one class of many
// properties. The tests load small ones, the benchmarks the sizes users reported.
#include <map>
#include <string>

namespace tsq::test {

struct TShaderFiles {
  std::string root;
  std::map<std::string, std::string> files;
  // The class to generate.
  std::string generated;
};

inline std::string InheritedClassName(int aIndex) { return "Layer" + std::to_string(aIndex); }

// aClasses classes over aFiles files: file k includes file k-1 and each class extends the one
// before it. Every procedure after the first calls its parent's through {$INHERITED shade}, a
// name that no class bears, so that the parse looks for a parent class of that name.
inline TShaderFiles MakeInheritedChain(int aClasses, int aFiles, const std::string& aDir = "layers/") {
  TShaderFiles chain;
  const int perFile = (aClasses + aFiles - 1) / aFiles;
  for (int file = 0; file < aFiles; ++file) {
    std::string text = file > 0 ? "{$INCLUDE 'layers" + std::to_string(file - 1) + ".shdr'}\n" : std::string();
    for (int i = file * perFile; i < aClasses && i < (file + 1) * perFile; ++i) {
      text += "{$CLASS " + InheritedClassName(i) + (i > 0 ? " $EXTENDS " + InheritedClassName(i - 1) : "") + "}\n";
      text += "{$PROC shade vec4 color}\n";
      text += i > 0 ? "  {$INHERITED shade};\n" : "  color.rgb *= 0.5;\n";
      text += "  color.a = 1.0;\n{$END}\n";
      if (i == 0) text += "{$MAIN}\n  {$CALL shade 'gl_FragColor'};\n{$END}\n";
      text += "{$END}\n";
    }
    chain.files[aDir + "layers" + std::to_string(file) + ".shdr"] = text;
  }
  chain.root = aDir + "layers" + std::to_string(aFiles - 1) + ".shdr";
  chain.generated = InheritedClassName(aClasses - 1);
  return chain;
}

// One class whose main program calls the first of aFunctions plain functions, all in one file.
inline TShaderFiles MakeManyFunctions(int aFunctions, const std::string& aName = "functions.shdr") {
  TShaderFiles one;
  std::string text = "{$CLASS Functions}\n";
  for (int i = 0; i < aFunctions; ++i)
    text += "{$FUNC float f" + std::to_string(i) + " float x}\n  return x * " + std::to_string(i) + ".0;\n{$END}\n";
  text += "{$MAIN}\n  gl_FragColor = vec4({$CALL f0 '0.5'});\n{$END}\n{$END}\n";
  one.root = aName;
  one.files[aName] = text;
  one.generated = "Functions";
  return one;
}

// A base class and aClasses classes that extend it, each with a uniform, a property and a main
// program that calls the base's procedure, all in one file.
inline TShaderFiles MakeManyClasses(int aClasses, const std::string& aName = "classes.shdr") {
  TShaderFiles one;
  std::string text = "{$CLASS Base}\n{$PROC tint vec4 color}\n  color.rgb *= 0.5;\n{$END}\n{$END}\n";
  for (int i = 0; i < aClasses; ++i) {
    const std::string n = std::to_string(i);
    text += "{$CLASS Class" + n + "Frag $EXTENDS Base}\n{$UNIFORM float uGain" + n + "}\n{$PROPERTY HasAlpha}\n" +
            "{$MAIN}\n  gl_FragColor = vec4(uGain" + n + ");\n  {$CALL tint 'gl_FragColor'};\n{$END}\n{$END}\n";
  }
  one.root = aName;
  one.files[aName] = text;
  one.generated = "Class" + std::to_string(aClasses - 1) + "Frag";
  return one;
}

// One class of aProperties properties, each with a value, and a main program that echoes the last.
inline TShaderFiles MakeManyProperties(int aProperties, const std::string& aName = "properties.shdr") {
  TShaderFiles one;
  std::string text = "{$CLASS Properties}\n";
  for (int i = 0; i < aProperties; ++i) text += "{$PROPERTY P" + std::to_string(i) + " '" + std::to_string(i) + "'}\n";
  text += "{$MAIN}\n  gl_FragColor = vec4({$ECHO P" + std::to_string(aProperties - 1) + "}.0);\n{$END}\n{$END}\n";
  one.root = aName;
  one.files[aName] = text;
  one.generated = "Properties";
  return one;
}

}  // namespace tsq::test
