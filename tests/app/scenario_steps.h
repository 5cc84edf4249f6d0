#pragma once
// Steps that the scenario tests take as a user would, through the main window: pictures of our
// own, texture items added from the menu with the picture dialog answered, lines of list boxes
// clicked, and the node windows on the canvas.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "program_forms_fixture.h"

namespace tsq {
class TItem;
class TItemControl;
class TEdit;
class TListBox;
class TScriptedDialogService;
class TTextureItem;
}  // namespace tsq

namespace tsq::test {

// Writes a PNG picture of one colour all over.
void WriteSolidPicture(const std::string& fileName, std::array<uint8_t, 3> rgb, int size = 4);

// Chooses "&Items/&Add Item/&Texture/&RGB" with the picture dialog answered by fileName and
// waits until the picture is loaded; nullptr when no item came.
TTextureItem* AddTextureFromMenu(TScriptedDialogService& dialogs, const std::string& fileName);

// Clicks line index of a list box.
void ClickLine(TListBox& box, int index);
std::vector<std::string> Lines(TListBox& box);
// Whether line index, as the list box shows it with the main window raised, shows an error's
// red: pure on a plain line, lightened on the selection.
bool LineShowsErrorRed(TListBox& box, int index);

// Replaces an edit's text as the user does: the old text deleted key by key, the new typed.
void Retype(TEdit& edit, const std::string& text);

// Answers the item picker that the next click opens: the line of the item with that caption,
// then OK.
void PickInItemPicker(TScriptedDialogService& dialogs, const std::string& caption);

// The caption a node window shows.
std::string WindowCaption(TItemControl& window);

// Every 2D item is computed and no mesh import runs.
bool EveryItemReady();

}  // namespace tsq::test
