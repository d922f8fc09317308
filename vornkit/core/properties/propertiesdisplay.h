#pragma once

class PropertiesWidget;
struct Reply;

/// Puts what a reply to INFO, TIME, VMSTATE, APPLIST or INIGETS tells into the form. For the GUI thread.
void showReply(const Reply &reply, PropertiesWidget &form);
