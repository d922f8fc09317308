#pragma once

#include <QString>

#include <optional>

class ICommsChannel;
class QObject;

/// False for a text with a line break or another control character, which could smuggle in a second command.
bool fitsCommandLine(const QString &text);

// The two exchanges block the GUI thread for two seconds in a nested event loop: their caller may be re-entered, or
// deleted, meanwhile.

/// Claims the channel, sends the command, collects whatever comes back and releases the channel. The command is given
/// without its line end. Empty, with nothing sent, when the claim is refused or the command holds a control character.
std::optional<QString> exchangeCommand(ICommsChannel *channel, QObject *claimant, const QString &activity,
                                       const QString &command);

/// Has the radar start an application, and tells the channel's other users. Gives a sentence for the user when the
/// command could not be sent or the radar refused it, and otherwise an empty text: a restarting radar may not answer.
[[nodiscard]] QString activateApplication(ICommsChannel *channel, QObject *claimant, const QString &activity,
                                          const QString &application);
