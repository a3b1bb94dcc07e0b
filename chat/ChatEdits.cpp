#include "chat/ChatEdits.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "chat/ChatText.h"
#include "platform/ui/WidgetText.h"

namespace {

QPlainTextEdit* MultiLine(CEdit& edit) { return qobject_cast<QPlainTextEdit*>(edit.GetSafeWidget()); }

// The document's text as the program reads edits: UTF-8 with CR LF line breaks.
std::string ProgramText(QString text) { return ToUtf8(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))); }

QString DocumentText(const std::string& text) {
  return ToQt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Removes the lines that end before the first `count` characters are gone,
// but none from `newestLine` on.
void DropOldestLines(QTextDocument& document, int count, int newestLine) {
  QTextBlock keep = document.findBlock(count);
  if (keep.position() < count) {
    keep = keep.next();  // a line partly within the count goes whole
  }
  const int from = keep.isValid() ? std::min(keep.position(), newestLine) : newestLine;
  if (from <= 0) {
    return;
  }
  QTextCursor cut(&document);
  cut.setPosition(from, QTextCursor::KeepAnchor);
  cut.removeSelectedText();
}

}  // namespace

void AppendToConversation(CEdit& conversation, const std::string& line, int limit) {
  QPlainTextEdit* view = MultiLine(conversation);
  if (view == nullptr) {
    return;
  }
  conversation.SetSel(-1, -1);
  const int lineStart = view->textCursor().position();
  conversation.ReplaceSel(line);
  QTextDocument& document = *view->document();
  const int length = document.characterCount() - 1;  // less the closing paragraph mark
  if (length > limit) {
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    DropOldestLines(document, length - limit, lineStart);
    document.setUndoRedoEnabled(undo);
    conversation.SetSel(-1, -1);
  }
  conversation.ScrollCaret();
}

bool CutInputToRoom(CEdit& input, std::size_t room) {
  QPlainTextEdit* box = MultiLine(input);
  if (box == nullptr) {
    return false;
  }
  const QString text = box->toPlainText();
  int cutTo = box->textCursor().position();
  std::string head = ProgramText(text.left(cutTo));
  std::size_t tailSize = EncodedChatTextSize(ProgramText(text.mid(cutTo)));
  if (EncodedChatTextSize(head) + tailSize <= room) {
    return false;
  }
  if (tailSize > room) {
    // The room shrank under text typed before (a join with a longer
    // password): the whole text loses its end.
    head = ProgramText(text);
    cutTo = static_cast<int>(text.size());
    tailSize = 0;
  }
  head.resize(SendablePrefix(head, room - tailSize));
  QTextCursor cut = box->textCursor();
  cut.setPosition(static_cast<int>(DocumentText(head).size()));
  cut.setPosition(cutTo, QTextCursor::KeepAnchor);
  const QSignalBlocker quiet(box);
  cut.removeSelectedText();
  box->setTextCursor(cut);
  return true;
}
