#pragma once

// The skinned windows to assistive technology. The windows paint their elements themselves, so Qt sees one empty
// widget; these interfaces show a screen reader each element (ElementAccess.h gives roles and names), its state and
// its press action, and the skinned scroll bars with their values.

class CSkinnedDialog;

namespace skinaccess {

// Registers the interfaces with Qt's accessibility; once per process, later calls do nothing.
void install();

// Announces what changed in the window since the last call: the selected list row, a choice, the page shown, the
// names of elements. Does nothing while no assistive technology listens.
void noticeChanges(CSkinnedDialog& window);

} // namespace skinaccess
