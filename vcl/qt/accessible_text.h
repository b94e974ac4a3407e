// A text control of the library's to assistive technology, made of what its widget gives: shared by
// the one-line edit (edits.cpp) and the memo (controls.cpp), whose interfaces Qt makes otherwise.
#pragma once

#include <QAccessibleWidget>
#include <QString>

#include <algorithm>
#include <utility>

namespace vcl {

// The text, the caret and the selection as Qt tells them of its own text widgets, but for the
// text's attributes: the library's controls show their text as it is, in one run of no attributes
// over all of it. (Qt's answer a run of no characters at each offset: a screen reader that reads
// the text by its runs, as Orca does, loses its last character.) A control of a kind tells where
// its caret and characters are, and makes the changes asked for.
class AccessibleText : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    using QAccessibleWidget::QAccessibleWidget;
    // The widget's texts by kind (its name, its description) stay the widget's, beside the text's.
    using QAccessibleWidget::text;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    QString text(int startOffset, int endOffset) const override
    {
        return startOffset > endOffset ? QString() : Content().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Content().size()); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(At(offset), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return QAccessibleTextInterface::textAfterOffset(At(offset), type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return QAccessibleTextInterface::textAtOffset(At(offset), type, start, end);
    }

    // The selection: one at most.
    int selectionCount() const override { return Selected().first != Selected().second ? 1 : 0; }
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        const auto [start, end] = index == 0 ? Selected() : std::pair(0, 0);
        *startOffset = start;
        *endOffset = end;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override
    {
        if (index == 0)
            setCursorPosition(cursorPosition());
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index == 0)
            Select(startOffset, endOffset);
    }

    // Changes.
    void deleteText(int startOffset, int endOffset) override { Replace(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { Replace(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        Replace(startOffset, endOffset, text);
    }

protected:
    // The text as the control holds it, lines ended by line feeds.
    virtual QString Content() const = 0;
    // Where the selection starts and ends (one place where nothing is selected).
    virtual std::pair<int, int> Selected() const = 0;
    virtual void Select(int start, int end) = 0;
    // Replaces the text from `start` to `end`, as the control's own changes are made.
    virtual void Replace(int start, int end, const QString& text) = 0;

private:
    // An offset, where -2 stands for the caret's.
    int At(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

} // namespace vcl
