#include "shaderfile/call_parts.h"
#include "shaderfile/class_part.h"
#include "shaderfile/include_part.h"
#include "shaderfile/inherited_part.h"
#include "shaderfile/message_parts.h"
#include "shaderfile/meta_part.h"
#include "shaderfile/if_parts.h"
#include "shaderfile/key_value_parts.h"
#include "shaderfile/parameter_parts.h"
#include "shaderfile/proc_parts.h"
#include "shaderfile/container_parts.h"
#include "shaderfile/text_parts.h"

namespace tsq {

// The order decides which class takes a token; it is part of the file format.
const TengShaderPartClassList& KeywordTable() {
  static const TengShaderPartClassList table{
      &PartClassOf<TengShaderPartCall>(),  // 1 $CALL
      &PartClassOf<TengShaderPartClass>(),  // 2 $CLASS
      &PartClassOf<TengShaderPartConst>(),       // 3 $CONST
      &PartClassOf<TengShaderPartStatic>(),      // 4 $STATIC
      &PartClassOf<TengShaderPartLineBreak>(),   // 5 "\n"
      &PartClassOf<TengShaderPartCommandEnd>(),  // 6 ";", "{", "}"
      &PartClassOf<TengShaderPartComment>(),     // 7 "."
      &PartClassOf<TengShaderPartEcho>(),        // 8 $ECHO
      &PartClassOf<TengShaderPartError>(),  // 9 $ERROR
      &PartClassOf<TengShaderPartMain>(),  // 10 $MAIN
      &PartClassOf<TengShaderPartIf>(),  // 11 $IF
      &PartClassOf<TengShaderPartInclude>(),    // 12 $INCLUDE
      &PartClassOf<TengShaderPartInherited>(),  // 13 $INHERITED
      &PartClassOf<TengShaderPartFunc>(),  // 14 $FUNC
      &PartClassOf<TengShaderPartInfo>(),  // 15 $INFO
      &PartClassOf<TengShaderPartMeta>(),  // 16 $META
      &PartClassOf<TengShaderPartProc>(),      // 17 $PROC
      &PartClassOf<TengShaderPartProperty>(),  // 18 $PROPERTY
      &PartClassOf<TengShaderPartThrow>(),  // 19 $THROW
      &PartClassOf<TengShaderPartUniform>(),  // 20 $UNIFORM
      &PartClassOf<TengShaderPartVar>(),      // 21 $VAR
      &PartClassOf<TengShaderPartVarying>(),  // 22 $VARYING
      &PartClassOf<TengShaderPartWarning>(),  // 23 $WARNING
  };
  return table;
}

}  // namespace tsq
