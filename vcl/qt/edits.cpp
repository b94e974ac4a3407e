// The Qt side of the one-line edit: its widget, what reaches the front of a paste, a drop or any
// other change of its text, and what assistive technology is told of its text.
#include "vcl/peers.h"
#include "vcl/qt/accessible_text.h"
#include "vcl/qt/qt.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

#include <algorithm>
#include <cstdlib>

namespace vcl {

namespace {

// Hands every change of a one-line edit's text to the front, which may mend it.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Qt runs this after a change of the edit's text and takes over whatever is left in input and
    // pos. The state is Acceptable in every case, so no change is turned down: a text the front
    // objects to is mended in place instead.
    State validate(QString& input, int& pos) const override
    {
        String text = FromQ(input);
        int cursor = pos;
        if (Fronts::KeepOneLine(text, cursor)) {
            input = ToQ(text);
            pos = cursor;
        }
        return Acceptable;
    }
};

// The one-line edit's widget: Qt's, that tells where its caret is drawn.
class LineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // QLineEdit keeps cursorRect protected; AccessibleLineEdit needs it to place characters on the
    // screen.
    QRect CaretRect() const { return cursorRect(); }
};

// A one-line edit to assistive technology: as Qt tells it (Qt's own interface is not Qt's public
// API), its text in one run; for the library's edits, which show their text as it is (no password
// edits, no placeholder).
class AccessibleLineEdit : public AccessibleText {
public:
    explicit AccessibleLineEdit(LineEdit* edit) : AccessibleText(edit, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // Only a non-empty Value is answered from the edit; an empty edit and the other kinds (name,
    // description) take the widget's general answer.
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value && !Edit()->text().isEmpty() ? Edit()->text() : QAccessibleWidget::text(t);
    }
    using AccessibleText::text;
    // A value set by assistive technology passes the validator first, so it is mended like typed
    // text, and checked holds the mended text. The position is only there because validate asks
    // for one.
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        QString checked = text;
        int position = 0;
        if (!Edit()->validator() || Edit()->validator()->validate(checked, position) == QValidator::Acceptable)
            Edit()->setText(checked);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = Edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The end is brought into view first and the start last, so a range wider than the edit
        // shows its beginning. The caret is left at startIndex, and a selection is dropped on the
        // way.
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }

    // Where the characters are: measured from the caret, where the edit draws it.
    QRect characterRect(int offset) const override
    {
        // This has to come before the local text below, which hides the method of that name. An
        // offset with no character gives an empty rectangle.
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        const QFontMetrics metrics(Edit()->font());
        const QString text = Edit()->text();
        const int caret = Edit()->cursorPosition();
        // The widths between caret and character are added or taken away. With the caret at 3,
        // offset 5 lies to the right by the width of characters 3 and 4, offset 1 to the left by
        // that of characters 1 and 2, and offset 3 at the caret itself. Measuring from the drawn
        // caret takes in the edit's scrolling and margins without knowing them.
        const int x = Edit()->CaretRect().center().x() + (offset >= caret
            ? metrics.horizontalAdvance(text.mid(caret, offset - caret))
            : -metrics.horizontalAdvance(text.mid(offset, caret - offset)));
        const QRect caretLine = Edit()->CaretRect();
        const QRect rect(x, caretLine.top(), metrics.horizontalAdvance(character), caretLine.height());
        // The caret's rectangle is in the widget's coordinates, while assistive technology asks
        // for the screen's.
        return rect.translated(Edit()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override { return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point)); }

protected:
    QString Content() const override { return Edit()->text(); }
    // Without a selection Qt gives -1 for its start, so both ends are the caret: an empty range
    // where the caret stands.
    std::pair<int, int> Selected() const override
    {
        if (!Edit()->hasSelectedText())
            return {Edit()->cursorPosition(), Edit()->cursorPosition()};
        return {Edit()->selectionStart(), Edit()->selectionEnd()};
    }
    // Qt wants a length, not an end: 2 to 5 becomes start 2, length 3.
    void Select(int start, int end) override { Edit()->setSelection(start, end - start); }
    // As the edit's own setText makes them.
    void Replace(int start, int end, const QString& text) override
    {
        // The range becomes a length here too: in "abcdef", 2 to 4 replaced by "X" gives "abXef".
        // Setting the whole text passes the validator, and also clears the undo history and puts
        // the caret at the end.
        Edit()->setText(Edit()->text().replace(start, end - start, text));
    }

private:
    // The cast holds because the constructor takes nothing but a LineEdit.
    LineEdit* Edit() const { return static_cast<LineEdit*>(widget()); }
};

} // namespace

// Answers null for an object that is not the library's own edit, a plain QLineEdit included.
// LineEdit has no Q_OBJECT, so dynamic_cast tells it apart where qobject_cast could not. The
// caller receives a new interface.
QAccessibleInterface* AccessibleEdit(QObject* object)
{
    if (auto* edit = dynamic_cast<LineEdit*>(object))
        return new AccessibleLineEdit(edit);
    return nullptr;
}

void CustomEditPeer::ShareSelection() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const int anchor = SelectionAnchor(), caret = CaretPosition();
    // An empty selection leaves the selection clipboard as it is, so a mere click does not wipe
    // what was selected elsewhere.
    if (!clipboard->supportsSelection() || anchor == caret)
        return;
    // The anchor may lie on either side of the caret: anchor 7 and caret 3 give start 3 and length
    // 4.
    const auto start = static_cast<std::size_t>(std::min(anchor, caret));
    clipboard->setText(ToQ(Text().substr(start, static_cast<std::size_t>(std::abs(caret - anchor)))), QClipboard::Selection);
}

// True keeps the event from the widget, false lets Qt handle it as well. The answer is read
// straight after Dispatch, so the front's call must have run by then; if it did not, taken stays
// false and Qt acts.
bool CustomEditPeer::TranslateMouse(QEvent* event)
{
    auto& front = static_cast<TCustomEdit&>(front_);
    bool taken = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPoint point = mouse->position().toPoint();
        const int at = CaretAt(point);
        const unsigned long time = mouse->timestamp();
        const bool twice = event->type() == QEvent::MouseButtonDblClick;
        Dispatch([&] {
            taken = twice ? Fronts::DoubleClicked(front, at, time, point.x(), point.y())
                           : Fronts::MouseDown(front, at, time, point.x(), point.y());
        });
        return taken;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // A move has no button of its own, so the held buttons are asked; a release is the
        // reverse, its button being no longer among those held.
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        const int at = CaretAt(mouse->position().toPoint());
        Dispatch([&] { taken = Fronts::MouseMoved(front, at); });
        return taken;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton)
            Dispatch([&] { taken = Fronts::MouseUp(front); });
        return taken;
    default:
        return false;
    }
}

// The widget must be a LineEdit, since AccessibleEdit knows it by that type. The validator is the
// widget's child and goes with it.
EditPeer::EditPeer(TEdit& front, FormPeer& parent) : CustomEditPeer(front, new LineEdit(parent.Widget()))
{
    As<QLineEdit>(widget_)->setValidator(new OneLineValidator(widget_));
}

bool EditPeer::Translate(QEvent* event)
{
    // What of the mouse and of drops may paste (the keys that paste reach the front as every key).
    auto& front = static_cast<TEdit&>(front_);
    bool taken = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // Qt's edit pastes the selection clipboard as the middle button is released, not as it is
        // pressed, so this is where the front can take the paste over.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton)
            return TranslateMouse(event);
        Dispatch([&] { taken = Fronts::MiddleButtonReleased(front); });
        return taken;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return TranslateMouse(event);
    case QEvent::ContextMenu: {
        const QPoint where = static_cast<QContextMenuEvent*>(event)->globalPos();
        Dispatch([&] { Fronts::ContextMenuRequested(front, where.x(), where.y()); });
        // Taken whatever the front does, so Qt's own menu does not open from this event.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasText())
            return false;
        const String text = FromQ(drop->mimeData()->text());
        // The text goes in where the pointer is, not at the caret. The front is also told whether
        // the drag began in this same edit.
        const int at = As<QLineEdit>(widget_)->cursorPositionAt(drop->position().toPoint());
        Dispatch([&] { taken = Fronts::TextDropped(front, text, at, drop->source() == widget_); });
        // A taken drop never reaches the widget, which would otherwise accept it, so it is
        // accepted here.
        if (taken)
            drop->acceptProposedAction();
        return taken;
    }
    default:
        return ControlPeer::Translate(event);
    }
}

String EditPeer::Text() const { return FromQ(As<QLineEdit>(widget_)->text()); }
int EditPeer::CaretPosition() const { return As<QLineEdit>(widget_)->cursorPosition(); }

// Qt tells only the two ends of a selection; the anchor is the one the caret is not at. For a
// selection from 2 to 6, a caret at 2 means anchor 6, and a caret at 6 means anchor 2.
int EditPeer::SelectionAnchor() const
{
    const auto* edit = As<QLineEdit>(widget_);
    if (!edit->hasSelectedText())
        return edit->cursorPosition();
    return edit->cursorPosition() == edit->selectionStart() ? edit->selectionEnd() : edit->selectionStart();
}

// A negative length selects backwards and leaves the caret at the lower end: anchor 6 and caret 2
// become setSelection(6, -4), which SelectionAnchor reads back as 6.
void EditPeer::SetSelection(int anchor, int caret)
{
    auto* edit = As<QLineEdit>(widget_);
    if (anchor == caret)
        edit->setCursorPosition(caret);
    else
        edit->setSelection(anchor, caret - anchor);
}

int EditPeer::CaretAt(const QPoint& point) const { return As<QLineEdit>(widget_)->cursorPositionAt(point); }
void EditPeer::SetText(const String& text) { As<QLineEdit>(widget_)->setText(ToQ(text)); }
void EditPeer::SetReadOnly(bool readOnly) { As<QLineEdit>(widget_)->setReadOnly(readOnly); }
void EditPeer::SelectAll() { As<QLineEdit>(widget_)->selectAll(); }
void EditPeer::SetCursorPosition(int position) { As<QLineEdit>(widget_)->setCursorPosition(position); }
bool EditPeer::ReadOnly() const { return As<QLineEdit>(widget_)->isReadOnly(); }
void EditPeer::Deselect() { As<QLineEdit>(widget_)->deselect(); }
void EditPeer::Select(int start, int length) { As<QLineEdit>(widget_)->setSelection(start, length); }

void EditPeer::InsertAsOneStep(const String& text)
{
    // Qt's public API has one way to end an undo step: moving the caret.
    auto* edit = As<QLineEdit>(widget_);
    // The caret goes one place aside and back: from 5 to 4 to 5, or from 0 to 1 to 0, as there is
    // nothing before the start. An empty text has no other place to go. Moving the caret drops a
    // selection, which is why this is not run before the insert while one stands.
    const auto endStep = [edit] {
        const int caret = edit->cursorPosition();
        if (edit->text().isEmpty())
            return;
        edit->setCursorPosition(caret > 0 ? caret - 1 : caret + 1);
        edit->setCursorPosition(caret);
    };
    // Replacing a selection starts a step of its own.
    if (!edit->hasSelectedText())
        endStep();
    edit->insert(ToQ(text));
    // Ends the step again, so that what is typed next is not undone together with the inserted
    // text.
    endStep();
}

String EditPeer::ClipboardText(bool fromSelection) const
{
    return FromQ(QGuiApplication::clipboard()->text(fromSelection ? QClipboard::Selection : QClipboard::Clipboard));
}

bool EditPeer::HasSelectionClipboard() const
{
    return QGuiApplication::clipboard()->supportsSelection();
}

void EditPeer::ShowMenu(int screenX, int screenY, const std::function<bool()>& paste)
{
    auto* edit = As<QLineEdit>(widget_);
    QMenu* menu = edit->createStandardContextMenu();
    // The menu's Paste is the action connected to the edit's paste (by name in some versions of
    // Qt, by member in others).
    for (QAction* action : menu->actions()) {
        // The disconnect does two jobs: it succeeds only for the action that was connected to
        // paste, and so finds it, and it removes Qt's handler, without which the text could be
        // pasted twice.
        if (QObject::disconnect(action, &QAction::triggered, edit, &QLineEdit::paste) ||
            QObject::disconnect(action, SIGNAL(triggered()), edit, SLOT(paste())))
            QObject::connect(action, &QAction::triggered, edit, [this, edit, paste] {
                // Stays false if the front declines or Hand does not make the call; then Qt's own
                // paste runs. The lambda holds its own copy of paste, because it runs after
                // ShowMenu has returned.
                bool pasted = false;
                Hand([&] { pasted = paste(); });
                if (!pasted)
                    edit->paste();
            });
    }
    // popup returns at once with the menu still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QPoint(screenX, screenY));
}

} // namespace vcl
