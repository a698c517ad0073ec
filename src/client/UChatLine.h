// The chat line under the play field: the keyboard goes to it only after a click (or the chat key), it
// keeps a history of the lines sent (Up and Down walk it), and Enter sends the trimmed line: to all
// players after "toall:", else as the player's chat text to the level.
#pragma once

// A key in the chat line; true when it was used up (Enter, and Up or Down when they moved).
bool Edit1KeyDown(int key);
// The chat line takes the keyboard (only while it is shown), or gives it back to the play field.
void EnterChatLine();
void LeaveChatLine();
