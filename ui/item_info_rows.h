#pragma once
// The rows of the item table after the textures, each family in a file of its own so that a row
// names the headers of exactly the classes and forms it ties together.
#include <vector>

#include "ui/item_info.h"

namespace tsq {

// Rows 4-6: hue / saturation, brightness / contrast, levels.
void AppendFilterRows(std::vector<TItemInfo>& rows);
// Rows 7-13: monochromatic, noise detection, blur, blend, merge, normal map, normal map merge.
void AppendGeneratorRows(std::vector<TItemInfo>& rows);
// Row 14: the custom shader item; row 15: the 3D preview.
void AppendCustomAnd3DRows(std::vector<TItemInfo>& rows);

// Row numbers that the menus and tool bar refer to.
constexpr int kFirstFilterRow = 4;
constexpr int kFirstGeneratorRow = 7;
constexpr int kCustomShaderRow = 14;
constexpr int kPreviewRow = 15;

}  // namespace tsq
