#pragma once

// The identifiers of the host's menus, their groups and its standard commands.

inline constexpr char globalContext[] = "GLOBAL";

namespace MenuId {
inline constexpr char file[] = "APX_M_FILE";
inline constexpr char edit[] = "APX_M_EDIT";
inline constexpr char view[] = "APX_M_VIEW";
inline constexpr char build[] = "APX_M_BUILD";
inline constexpr char tools[] = "APX_M_TOOLS";
inline constexpr char help[] = "APX_M_HELP";
} // namespace MenuId

namespace GroupId {
inline constexpr char fileNew[] = "APX_G_FILE_NEW";
inline constexpr char fileOpen[] = "APX_G_FILE_OPEN";
inline constexpr char fileSave[] = "APX_G_FILE_SAVE";
inline constexpr char fileClose[] = "APX_G_FILE_CLOSE";
inline constexpr char fileQuit[] = "APX_G_FILE_QUIT";
inline constexpr char editUndo[] = "APX_G_EDIT_UNDO";
inline constexpr char editClipboard[] = "APX_G_EDIT_CLIPBOARD";
inline constexpr char editFind[] = "APX_G_EDIT_FIND";
inline constexpr char viewFirst[] = "APX_G_VIEW_FIRST";
inline constexpr char viewSecond[] = "APX_G_VIEW_SECOND";
inline constexpr char viewStatus[] = "APX_G_VIEW_STATUS";
inline constexpr char buildRun[] = "APX_G_BUILD_RUN";
inline constexpr char buildProvision[] = "APX_G_BUILD_PROVISION";
inline constexpr char toolsDevices[] = "APX_G_TOOLS_DEVICES";
inline constexpr char toolsSettings[] = "APX_G_TOOLS_SETTINGS";
inline constexpr char helpUpdates[] = "APX_G_HELP_UPDATES";
inline constexpr char helpAbout[] = "APX_G_HELP_ABOUT";
} // namespace GroupId

namespace ActionId {
inline constexpr char save[] = "APX_A_FILE_SAVE";
inline constexpr char undo[] = "APX_A_EDIT_UNDO";
inline constexpr char redo[] = "APX_A_EDIT_REDO";
inline constexpr char cut[] = "APX_A_EDIT_CUT";
inline constexpr char copy[] = "APX_A_EDIT_COPY";
inline constexpr char paste[] = "APX_A_EDIT_PASTE";
} // namespace ActionId
