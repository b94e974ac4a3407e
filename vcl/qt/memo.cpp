// The Qt side of the memo: its widget, what assistive technology is told of it, and its mouse on
// the part that shows its text.
#include "vcl/peers.h"
#include "vcl/qt/accessible_text.h"
#include "vcl/qt/qt.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace vcl {

namespace {

// Selects from `anchor` to `caret` in the memo, the caret in view; positions past the text are
// taken for its end.
void SelectIn(QPlainTextEdit* memo, int anchor, int caret)
{
    const int end = memo->document()->characterCount() - 1;
    QTextCursor selection(memo->document());
    selection.setPosition(std::clamp(anchor, 0, end));
    selection.setPosition(std::clamp(caret, 0, end), QTextCursor::KeepAnchor);
    memo->setTextCursor(selection);
}

// The part of a memo that shows its text: to assistive technology it is the memo's, and no place
// of its own. Qt shows it as an unnamed "filler" inside the memo, which a point query over the
// text would find instead of the memo.
class AccessibleMemoText : public QAccessibleWidget {
public:
    explicit AccessibleMemoText(QWidget* viewport) : QAccessibleWidget(viewport, QAccessible::Client) {}
    QRect rect() const override { return {}; }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

// The memo's widget: Qt's, known by its class to what assistive technology is told of it.
class MemoWidget : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
};

// A memo to assistive technology: as Qt tells it (Qt's own interface is not Qt's public API), its
// text in one run, and its characters where they are drawn. Qt's (6.4 to 6.11) takes the memo's
// scroll bar for pixels, where it counts lines: once the memo has scrolled, it tells each
// character some lines' height per line scrolled above where it is (the last line of a scrolled
// log above the log itself), where a magnifier following the caret, or a screen reader's review,
// looks.
class AccessibleMemo : public AccessibleText {
public:
    explicit AccessibleMemo(MemoWidget* memo) : AccessibleText(memo, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? Memo()->toPlainText() : QAccessibleWidget::text(t);
    }
    using AccessibleText::text;
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (!Memo()->isReadOnly())
            Memo()->setPlainText(text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.selectableText = true;
        state.readOnly = Memo()->isReadOnly();
        state.editable = !Memo()->isReadOnly();
        return state;
    }

    int cursorPosition() const override { return Memo()->textCursor().position(); }
    void setCursorPosition(int position) override { Select(position, position); }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Select(endIndex, endIndex);
        Select(startIndex, startIndex);
    }

    // Where the memo draws its caret before the character, as wide as the character.
    QRect characterRect(int offset) const override
    {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        const QRect before = CaretRect(offset), after = CaretRect(offset + 1);
        const int width = after.top() == before.top() && after.x() > before.x()
                              ? after.x() - before.x()
                              : QFontMetrics(Memo()->font()).horizontalAdvance(character);
        return QRect(before.x(), before.y(), width, before.height()).translated(Memo()->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Memo()->cursorForPosition(Memo()->viewport()->mapFromGlobal(point)).position();
    }

protected:
    QString Content() const override { return Memo()->toPlainText(); }
    std::pair<int, int> Selected() const override
    {
        const QTextCursor cursor = Memo()->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }
    void Select(int start, int end) override { SelectIn(Memo(), start, end); }
    void Replace(int start, int end, const QString& text) override
    {
        if (Memo()->isReadOnly())
            return;
        QTextCursor cursor(Memo()->document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }

private:
    MemoWidget* Memo() const { return static_cast<MemoWidget*>(widget()); }
    // The caret's place in the viewport, were it before the character at `offset`.
    QRect CaretRect(int offset) const
    {
        QTextCursor cursor(Memo()->document());
        cursor.setPosition(std::min(offset, characterCount()));
        return Memo()->cursorRect(cursor);
    }
};

} // namespace

QAccessibleInterface* AccessibleMemoPart(QObject* object)
{
    if (auto* memo = dynamic_cast<MemoWidget*>(object))
        return new AccessibleMemo(memo);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(object ? object->parent() : nullptr); memo && memo->viewport() == object)
        return new AccessibleMemoText(memo->viewport());
    return nullptr;
}

MemoPeer::MemoPeer(TMemo& front, FormPeer& parent) : CustomEditPeer(front, new MemoWidget(parent.Widget()))
{
    WatchViewport(As<QPlainTextEdit>(widget_)->viewport());
}

bool MemoPeer::TranslateViewport(QEvent* event)
{
    return TranslateMouse(event);
}

// The text's positions are the document's: a line break between paragraphs counts one, as the
// paragraph break does.
String MemoPeer::Text() const { return FromQ(As<QPlainTextEdit>(widget_)->toPlainText()); }
int MemoPeer::CaretPosition() const { return As<QPlainTextEdit>(widget_)->textCursor().position(); }
int MemoPeer::SelectionAnchor() const { return As<QPlainTextEdit>(widget_)->textCursor().anchor(); }

void MemoPeer::SetSelection(int anchor, int caret)
{
    SelectIn(As<QPlainTextEdit>(widget_), anchor, caret);
}

int MemoPeer::CaretAt(const QPoint& point) const
{
    return As<QPlainTextEdit>(widget_)->cursorForPosition(point).position();
}
void MemoPeer::SetText(const String& text) { As<QPlainTextEdit>(widget_)->setPlainText(ToQ(text)); }
void MemoPeer::SetReadOnly(bool readOnly) { As<QPlainTextEdit>(widget_)->setReadOnly(readOnly); }

void MemoPeer::SetKeyboardSelectable(bool selectable)
{
    auto* memo = As<QPlainTextEdit>(widget_);
    memo->setTextInteractionFlags(memo->textInteractionFlags().setFlag(Qt::TextSelectableByKeyboard, selectable));
}

void MemoPeer::SetVerticalScrollBar(bool shown)
{
    As<QPlainTextEdit>(widget_)->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void MemoPeer::SetTabChangesFocus(bool changes) { As<QPlainTextEdit>(widget_)->setTabChangesFocus(changes); }
void MemoPeer::DisableUndo() { As<QPlainTextEdit>(widget_)->document()->setUndoRedoEnabled(false); }
int MemoPeer::ParagraphCount() const { return As<QPlainTextEdit>(widget_)->document()->blockCount(); }

String MemoPeer::Paragraph(int index) const
{
    return FromQ(As<QPlainTextEdit>(widget_)->document()->findBlockByNumber(index).text());
}

void MemoPeer::Append(const String& text)
{
    QTextCursor cursor(As<QPlainTextEdit>(widget_)->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ToQ(text));
}

void MemoPeer::Clear() { As<QPlainTextEdit>(widget_)->clear(); }

void MemoPeer::PutCaretAtEnd()
{
    auto* memo = As<QPlainTextEdit>(widget_);
    QTextCursor caret = memo->textCursor();
    // Where it is there already (Qt moves a caret at the end along with text added there), the
    // widget is not told again: each time it lays out and repaints around the caret.
    if (!caret.hasSelection() && caret.atEnd())
        return;
    caret.movePosition(QTextCursor::End);
    memo->setTextCursor(caret);
}

void MemoPeer::ScrollToEnd()
{
    QScrollBar* bar = As<QPlainTextEdit>(widget_)->verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace vcl
