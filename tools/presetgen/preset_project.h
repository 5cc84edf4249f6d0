#pragma once
// A preset project written the way the program stores one: a tar archive whose data members
// come first and whose "config.mcf" holds one section per item with its settings and links.
// Settings not given keep the item's defaults when the program loads the project.
#include <memory>
#include <string>
#include <vector>

#include "foundation/mcf_file.h"
#include "gl/bitmap_data.h"

namespace tsq::presetgen {

// The node windows' place on the canvas: column and row of a grid whose cells are wide and
// high enough that two windows never touch.
struct TGridPlace {
  int Column;
  int Row;
};

class TPresetProject {
public:
  TPresetProject();

  // A new item's section, filled with its class, caption and window position; the returned
  // name is what links and data members refer to.
  std::string AddItem(const std::string& className, const std::string& caption, TGridPlace place);
  TutlMCFSection& Settings(const std::string& item);
  // Item's source slot reads source.
  void Link(const std::string& item, int slot, const std::string& source);
  // A texture item's picture, stored in the raw texture format.
  void SetPicture(const std::string& item, TglBitmapData& picture);
  // A data member of its own, for example a custom shader stage's file.
  void AddMember(const std::string& name, const std::string& content);

  void SaveToFile(const std::string& fileName) const;

private:
  struct TMember {
    std::string Name;
    std::string Content;
  };
  TutlMCFFile config_;
  std::vector<TMember> members_;
  int itemCount_ = 0;
};

}  // namespace tsq::presetgen
