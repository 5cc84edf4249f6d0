#pragma once
// A class whose functions each call the one before twice, spread over files that the class
// includes: what a shader of many calls looks like to the searches by name. One of the two calls
// of each function passes a static by name, so that the static searches meet as many parts as the
// procedure searches. Four tokens a function: a file holds 500 of them within its token limit.
#include <map>
#include <string>

namespace tsq::test {

struct TCallChain {
  static constexpr const char* kClass = "Chain";
  std::string root;
  std::map<std::string, std::string> files;
};

inline std::string ChainFunctionName(int aIndex) { return "f" + std::to_string(aIndex); }

// aFunctions functions f0 .. over aFiles included files, the main program calling the last. For
// a GL program the calls stand in a GLSL comment (the functions are generated all the same): a
// GLSL compiler that inlines every call would copy the first function's body 2^n times.
inline TCallChain MakeCallChain(int aFunctions, int aFiles, const std::string& aDir = "chain/",
                                bool aCallsInComments = false) {
  TCallChain chain;
  chain.root = aDir + "root.shdr";
  std::string root = std::string("{$CLASS ") + TCallChain::kClass + "}\nconst float Gain = 1.0;\n";
  const int perFile = (aFunctions + aFiles - 1) / aFiles;
  for (int file = 0; file < aFiles; ++file) {
    const std::string name = "part" + std::to_string(file) + ".shdr";
    root += "{$INCLUDE '" + name + "'}\n";
    std::string text = "{$STATIC Gain '1.0'}\n";
    for (int i = file * perFile; i < aFunctions && i < (file + 1) * perFile; ++i) {
      text += "{$FUNC float " + ChainFunctionName(i) + " float x float g}\n";
      if (i == 0)
        text += "  return x * g;\n";
      else
        text += std::string(aCallsInComments ? "  return x * g; /* " : "  return ") + "{$CALL " +
                ChainFunctionName(i - 1) + " 'x' Gain} + {$CALL " + ChainFunctionName(i - 1) + " 'x' 'g'}" +
                (aCallsInComments ? " */\n" : ";\n");
      text += "{$END}\n";
    }
    chain.files[aDir + name] = text;
  }
  root += "{$MAIN}\n  gl_FragColor = vec4({$CALL " + ChainFunctionName(aFunctions - 1) + " '0.5' '1.0'});\n{$END}\n";
  root += "{$END}\n";
  chain.files[chain.root] = root;
  return chain;
}

}  // namespace tsq::test
