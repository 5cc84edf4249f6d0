#pragma once
// What a user would see cut off in a shown form: controls that reach past the client area of
// the control holding them, and text that GTK is given less room for than it asks (a label, a
// button's caption, a combo box's shown line, an entry's line), or that lies partly outside one
// of the widgets around it, and list rows lower than their lines' letters. Each finding names
// the control and the sizes.
#include <string>
#include <vector>

namespace tsq {
class TControl;
}

namespace tsq::test {

// The findings under root, at any depth; root must be shown and laid out.
std::vector<std::string> CutControls(tsq::TControl& root);

// The controls at any depth below root that reach past the client area of the control holding
// them, shown or not (a form shows its panels in turn): each is cut off where it does.
std::vector<std::string> OverreachingControls(tsq::TControl& root);

}  // namespace tsq::test
