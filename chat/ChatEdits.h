#pragma once
// What the chat window does to its two edits beyond the framework's calls:
// the conversation kept within its limit, the input kept within what one
// post can carry.

#include <cstddef>
#include <string>

#include "platform/ui/Controls.h"

// Appends line at the very end, without an undo record, drops the oldest
// lines while the text is longer than limit characters (the newest line
// stays, however long), and brings the end into view.
void AppendToConversation(CEdit& conversation, const std::string& line, int limit);

// Keeps the input's text within room characters of encoded text. When it is
// longer, the text just typed or pasted (what lies before the caret) loses
// its end, the rest stays, and true is returned. Does not notify EN_CHANGE.
bool CutInputToRoom(CEdit& input, std::size_t room);
