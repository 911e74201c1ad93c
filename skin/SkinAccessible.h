#pragma once

// The skinned windows to assistive technology. The windows paint their elements themselves, so Qt sees one empty
// widget; these interfaces show a screen reader each element (ElementAccess.h gives roles and names), its state and
// its press action, and the skinned scroll bars with their values.

class CSkinnedDialog;
class QString;

namespace skinaccess {

// Registers the interfaces with Qt's accessibility; once per process, later calls do nothing.
void install();

// Announces what changed in the window since the last call: the selected list row, a choice, the page shown, the
// names, descriptions and values of elements, the window's description. Does nothing while no assistive technology
// listens.
void noticeChanges(CSkinnedDialog& window);

// Says text to the user where the desktop's bridge carries it: as a notification of the window, which screen readers
// read out as it shows. Does nothing while no assistive technology listens.
void announce(CSkinnedDialog& window, const QString& text);

// Tells again which element of the window has the keyboard focus: after the window took the focus back, the window
// system names the window itself last.
void announceFocus(CSkinnedDialog& window);

} // namespace skinaccess
