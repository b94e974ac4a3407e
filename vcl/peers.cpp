// The private Qt side of the class library: the peers create Qt's objects, forward the fronts'
// requests to them and report Qt's signals and events to the fronts.
#include "vcl/peers.h"

#include "vcl/qt_wayland.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTextBlock>
#include <QTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTranslator>
#include <QValidator>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

// Talking to the X server beside Qt needs Qt's xcb platform and the xcb headers; without either
// there is no X server to talk to.
#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>) && __has_include(<xcb/xkb.h>)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
// xkb.h names a field "explicit", a word of C++: renamed while it is read (Clang warns of that).
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#ifdef __clang__
#pragma clang diagnostic pop
#endif
#define VCL_HAS_XCB 1
#endif

namespace vcl {

namespace {

// Wide text and Qt's text are both UTF-16: the code units pass unchanged, lone surrogates included.
QString ToQ(const String& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

String FromQ(const QString& text)
{
    return String(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

QColor ToQColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Where a widget's client area starts: below the title bar on a window that the library frames
// (its contents margins).
QPoint ClientOrigin(const QWidget* widget)
{
    return widget ? widget->contentsRect().topLeft() : QPoint();
}

// Qt's own connection to the X server, or null on another platform.
#ifdef VCL_HAS_XCB
xcb_connection_t* XConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif

// Tells the desktop which desktop entry an X window belongs to, as Qt 6.8 and later do themselves:
// KDE reads _KDE_NET_WM_DESKTOP_FILE, GNOME _GTK_APPLICATION_ID, and task bars and switchers show the
// entry's name and icon for the window.
void NameDesktopEntry(QWidget* window)
{
#ifdef VCL_HAS_XCB
    xcb_connection_t* connection = XConnection();
    const QByteArray entry = QGuiApplication::desktopFileName().toUtf8();
    if (!connection || entry.isEmpty())
        return;
    // The names asked for together: one round trip to the server at start-up, not one for each.
    constexpr const char* names[] = {"UTF8_STRING", "_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    for (const xcb_atom_t property : {atoms[1], atoms[2]})
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), property,
                            atoms[0], 8, static_cast<uint32_t>(entry.size()), entry.constData());
#else
    Q_UNUSED(window);
#endif
}

// Sends what Qt has queued for the X server now. Qt's xcb connection buffers requests until the
// event loop next runs, so a change made just before a blocking call (the cursor, a repaint) would
// otherwise wait for as long as the call blocks.
void FlushWindowSystem()
{
#ifdef VCL_HAS_XCB
    if (xcb_connection_t* connection = XConnection())
        xcb_flush(connection);
#endif
}

// X repeats a held key as a release and a press for each repeat, by default; a program tells them
// from a new press by the time stamp they share, which is lost where a screen reader's bridge hands
// keys on (Qt's passes on copies without it). Asked to, the server repeats a held key with presses
// alone and releases it once, as the platform does.
void AskForRepeatsAsPresses()
{
#ifdef VCL_HAS_XCB
    if (xcb_connection_t* connection = XConnection()) {
        constexpr uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        const auto cookie = xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0);
        xcb_discard_reply(connection, cookie.sequence);
    }
#endif
}

// The keys the library gives meaning to; 0 for the others, which are not reported.
TKey LibraryKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: // on the keypad
        return VK_RETURN;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    default:
        return 0;
    }
}

TShiftState ShiftState(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

// What a widget says of its text (caret, selection) as its focus comes in waits until Qt has told
// assistive technology of the focus, which Qt does only once the focus has come in: a screen
// reader that hears of a caret or a selection in a control first takes the control for focused,
// unheard, and says nothing of it (an edit selects its text as Tab brings the focus in, Qt's own
// and the library's). The text's state is told afresh after the focus. What the widget the focus
// leaves says of its text meanwhile (Qt's edit drops its selection) is no news to the user: a
// screen reader would say "text unselected" on the way to the next control. Qt's one hook in
// between is the handler of its accessibility updates, a plain function: the state is the file's.
class FocusWord {
public:
    // The focus is leaving `widget` (its focus-out event): until Qt tells where it went.
    static void GoingOut(QWidget* widget)
    {
        if (!QAccessible::isActive())
            return;
        goingOut_ = widget;
        QTimer::singleShot(0, widget, [widget] {
            if (goingOut_ == widget)
                goingOut_ = nullptr;
        });
    }

    // The focus is coming into `widget` (its focus-in event): until Qt tells of it.
    static void ComingIn(QWidget* widget)
    {
        if (!QAccessible::isActive())
            return;
        comingIn_ = widget;
        textHeld_ = false;
        // Should Qt tell nothing of this focus, the text's word goes once the event loop runs again.
        QTimer::singleShot(0, widget, [widget] {
            if (comingIn_ == widget)
                Told();
        });
    }

    // Qt's accessibility updates go on to assistive technology, all but what the widget whose
    // focus is coming in says of its text before the focus.
    static void Update(QAccessibleEvent* event)
    {
        const bool ofText = event->type() == QAccessible::TextCaretMoved || event->type() == QAccessible::TextSelectionChanged;
        const bool ofComingIn = comingIn_ && event->object() == comingIn_;
        if (ofText && ofComingIn) {
            textHeld_ = true;
            return;
        }
        if (ofText && goingOut_ && event->object() == goingOut_)
            return;
        HandOn(event);
        if (event->type() == QAccessible::Focus)
            goingOut_ = nullptr;
        if (ofComingIn && event->type() == QAccessible::Focus)
            Told();
    }

    static inline QAccessible::UpdateHandler previousHandler = nullptr;

private:
    static void HandOn(QAccessibleEvent* event)
    {
        if (previousHandler)
            previousHandler(event);
        else if (QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility())
            bridge->notifyAccessibilityUpdate(event);
    }

    // The focus is told: the text's selection and caret, as they are now.
    static void Told()
    {
        QObject* widget = std::exchange(comingIn_, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
        if (!std::exchange(textHeld_, false) || !text)
            return;
        int start = 0, end = 0;
        if (text->selectionCount() > 0)
            text->selection(0, &start, &end);
        QAccessibleTextSelectionEvent selection(widget, start, end);
        HandOn(&selection);
        QAccessibleTextCursorEvent caret(widget, text->cursorPosition());
        HandOn(&caret);
    }

    static inline QPointer<QObject> comingIn_;
    static inline QPointer<QObject> goingOut_;
    static inline bool textHeld_ = false;
};

// A key as the library's key message; one whose key the library gives no meaning to has key 0.
TKeyMessage KeyMessageOf(QEvent::Type type, int key, unsigned long time, Qt::KeyboardModifiers modifiers, bool repeat)
{
    return {.Key = LibraryKey(key),
            .Pressed = type == QEvent::KeyPress,
            .Time = time,
            .Shift = ShiftState(modifiers),
            .RepeatFlag = repeat};
}

TKeyMessage KeyMessageOf(const QEvent* event)
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    return KeyMessageOf(event->type(), key->key(), key->timestamp(), key->modifiers(), key->isAutoRepeat());
}

// Reports a control's focus and the keys the library gives meaning to, before the widget sees them.
class EventForwarder : public QObject {
public:
    EventForwarder(TControl& front, QWidget* widget) : QObject(widget), front_(front)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const bool byMouse = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            FocusWord::ComingIn(static_cast<QWidget*>(watched));
            Dispatch([&] { front_.FocusReceived(byMouse); });
            return false;
        }
        case QEvent::FocusOut:
            FocusWord::GoingOut(static_cast<QWidget*>(watched));
            Dispatch([&] { front_.FocusLost(); });
            return false;
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
            Dispatch([&] { front_.ColorsChanged(); });
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const TKeyMessage message = KeyMessageOf(event);
            if (message.Key == 0)
                return false;
            bool taken = true;
            Dispatch([&] { taken = front_.KeyMessage(message); });
            return taken;
        }
        default:
            return false;
        }
    }

private:
    TControl& front_;
};

// Hands every change of a one-line edit's text to the front, which may mend it.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        String text = FromQ(input);
        int cursor = pos;
        if (TEdit::KeepOneLine(text, cursor)) {
            input = ToQ(text);
            pos = cursor;
        }
        return Acceptable;
    }
};

// Inserts text where the edit's caret or selection is, as a paste does: one step of its undo. The
// edit's own paste reads the clipboard itself, and where the front cuts what it reads, the library
// pastes instead. Qt's public API has one way to end an undo step: moving the caret.
void PasteAsOneStep(QLineEdit* edit, const QString& text)
{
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
    edit->insert(text);
    endStep();
}

// Hands every paste and drop into an edit to the front, which may cut what is inserted: the key
// (Ctrl+V, Shift+Insert), the edit's menu, the middle button (X's selection) and a drop from
// elsewhere.
class PasteForwarder : public QObject {
public:
    explicit PasteForwarder(QLineEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (edit_->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && Paste(QClipboard::Clipboard);
        case QEvent::MouseButtonRelease:
            // As the edit does: the selection goes, X's selection comes in at the caret.
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                   QGuiApplication::clipboard()->supportsSelection() &&
                   Paste(QClipboard::Selection, [this] { edit_->deselect(); });
        case QEvent::ContextMenu:
            ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::Drop:
            return Drop(static_cast<QDropEvent*>(event));
        default:
            return false;
        }
    }

private:
    // Pastes from the clipboard where the front cuts the text; returns whether it did.
    bool Paste(QClipboard::Mode mode, const std::function<void()>& before = {})
    {
        String text = FromQ(QGuiApplication::clipboard()->text(mode));
        bool cut = false;
        Dispatch([&] { cut = TEdit::KeepFirstLine(text); });
        if (!cut)
            return false;
        if (before)
            before();
        PasteAsOneStep(edit_, ToQ(text));
        return true;
    }

    // The edit's own menu, whose Paste goes through the front.
    void ShowMenu(const QPoint& where)
    {
        QMenu* menu = edit_->createStandardContextMenu();
        // The menu's Paste is the action connected to the edit's paste (by name in some versions of
        // Qt, by member in others).
        for (QAction* action : menu->actions()) {
            if (QObject::disconnect(action, &QAction::triggered, edit_, &QLineEdit::paste) ||
                QObject::disconnect(action, SIGNAL(triggered()), edit_, SLOT(paste())))
                QObject::connect(action, &QAction::triggered, edit_, [this] {
                    if (!Paste(QClipboard::Clipboard))
                        edit_->paste();
                });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(where);
    }

    // Text dropped from elsewhere goes in where it was dropped, as one step of the undo (the edit's
    // own drop joins it to the typing before it), and ends up selected, as the edit's drop leaves
    // it. Text moved within the edit is the edit's own.
    bool Drop(QDropEvent* drop)
    {
        if (drop->source() == edit_ || !drop->mimeData()->hasText())
            return false;
        String text = FromQ(drop->mimeData()->text());
        Dispatch([&] { TEdit::KeepFirstLine(text); });
        const int at = edit_->cursorPositionAt(drop->position().toPoint());
        edit_->deselect();
        edit_->setCursorPosition(at);
        PasteAsOneStep(edit_, ToQ(text));
        edit_->setSelection(at, static_cast<int>(text.size()));
        drop->acceptProposedAction();
        return true;
    }

    QLineEdit* edit_;
};

// The form's window: reports its closing, and its losing the keyboard, to the front.
class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm& front) : front_(front) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        Dispatch([this] { front_.Closed(); });
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange && !isActiveWindow())
            Dispatch([this] { front_.Deactivated(); });
        QWidget::changeEvent(event);
    }

private:
    TForm& front_;
};

// The family itself where it is installed, else the first of its substitutes that is. Qt would
// resolve an uninstalled family through its substitutes, and work out fallback faces for it, at every
// first use of each script and size: a sixth of the start-up's instructions.
QString InstalledFamily(const QString& family)
{
    if (QFontDatabase::hasFamily(family))
        return family;
    for (const QString& substitute : QFont::substitutes(family))
        if (QFontDatabase::hasFamily(substitute))
            return substitute;
    return family;
}

template <class Widget>
Widget* As(QWidget* widget)
{
    return static_cast<Widget*>(widget);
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

// The one-line edit's widget: Qt's, that tells where its caret is drawn.
class LineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QRect CaretRect() const { return cursorRect(); }
};

// A one-line edit to assistive technology: as Qt tells it, but for its text's attributes. Qt's
// (6.4 to 6.11) answers that the text has none, over a run of no characters at each offset: a
// screen reader that reads the text by its runs, as Orca does, loses its last character ("192.168.1.10
// selected" for all of 192.168.1.104 selected). The edit's text has no attributes, in one run over
// all of it. Qt's own interface is not Qt's public API: this one is the same made of the edit's,
// for the library's edits, which show their text as it is (no password edits, no placeholder).
class AccessibleLineEdit : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(LineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value && !Edit()->text().isEmpty() ? Edit()->text() : QAccessibleWidget::text(t);
    }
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
        if (startOffset > endOffset)
            return {};
        return Edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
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

    // The caret and the selection.
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index != 0)
            return;
        *startOffset = Edit()->selectionStart();
        *endOffset = *startOffset + static_cast<int>(Edit()->selectedText().size());
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override
    {
        if (index == 0)
            Edit()->deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }

    // Where the characters are: measured from the caret, where the edit draws it.
    QRect characterRect(int offset) const override
    {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        const QFontMetrics metrics(Edit()->font());
        const QString text = Edit()->text();
        const int caret = Edit()->cursorPosition();
        const int x = Edit()->CaretRect().center().x() + (offset >= caret
            ? metrics.horizontalAdvance(text.mid(caret, offset - caret))
            : -metrics.horizontalAdvance(text.mid(offset, caret - offset)));
        const QRect caretLine = Edit()->CaretRect();
        const QRect rect(x, caretLine.top(), metrics.horizontalAdvance(character), caretLine.height());
        return rect.translated(Edit()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override { return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point)); }

    // Changes, as the edit's own setText makes them.
    void deleteText(int startOffset, int endOffset) override
    {
        Edit()->setText(Edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override { Edit()->setText(Edit()->text().insert(offset, text)); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    LineEdit* Edit() const { return static_cast<LineEdit*>(widget()); }
    // An offset, where -2 stands for the caret's.
    int At(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// A window's news to assistive technology, where Qt has no announcement to tell it: a control of
// no size, that draws nothing and takes no focus.
class Notification : public QWidget {
public:
    explicit Notification(QWidget* window) : QWidget(window)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(0, 0);
    }
};
#endif

// What assistive technology is told of the library's windows where Qt would tell it otherwise.
QAccessibleInterface* AccessibleLibraryWidget(const QString&, QObject* object)
{
    // Qt takes a plain top-level widget for a client area ("filler" to a screen reader): the form's
    // window is announced as a window, named by its caption.
    if (auto* form = dynamic_cast<FormWidget*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(object ? object->parent() : nullptr); memo && memo->viewport() == object)
        return new AccessibleMemoText(memo->viewport());
    if (auto* edit = dynamic_cast<LineEdit*>(object))
        return new AccessibleLineEdit(edit);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (auto* notification = dynamic_cast<Notification*>(object))
        return new QAccessibleWidget(notification, QAccessible::Notification);
#endif
    return AccessibleTitleBar(object);
}

// Hands every key that reaches the application to the front while a box lives, once each; the
// box does not see those of its keys that the front takes. Keys are followed as they reach a
// window, before the window hands them to a widget, the window behind the box included: Qt then
// drops those (the release of the key that opened the box, when it comes before the box has the
// keyboard), and the front would take the key for held still.
class KeysOfBox : public QObject, public QWindowSystemEventHandler {
public:
    // Follows the keys from the application's start: a screen reader's bridge (Qt's own) takes
    // each key from the window system as it comes and hands a copy on to the window once the
    // screen reader has heard it. A filter installed before the bridge's runs after it, and sees
    // each key once, the bridge's copy where there is one.
    static void Install() { qApp->installEventFilter(&Instance()); }
    static void Remove() { qApp->removeEventFilter(&Instance()); }

    // The box, and the front's judge of its keys, while it lives.
    class Shown {
    public:
        Shown(QWidget* box, const std::function<bool(const TKeyMessage&)>& taken)
            : previous_(std::exchange(Instance().box_, {box, &taken}))
        {
            QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&Instance());
        }
        ~Shown()
        {
            QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(&Instance());
            Instance().box_ = previous_;
        }

    private:
        std::pair<QWidget*, const std::function<bool(const TKeyMessage&)>*> previous_;
    };

    // Qt drops, before any filter could see it, a key the window system reports to a window that
    // a modal box blocks. Its one hook before that is its handler of window-system events.
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key && box_.first) {
            const auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
            QWindow* window = key->window ? key->window.data() : QGuiApplication::focusWindow();
            if (window && QGuiApplicationPrivate::instance()->isWindowBlocked(window))
                Taken(KeyMessageOf(key->keyType, key->key, key->timestamp, key->modifiers, key->repeat));
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!box_.first || !object->isWindowType() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        return Taken(KeyMessageOf(event)) && object == box_.first->windowHandle();
    }

private:
    static KeysOfBox& Instance()
    {
        static KeysOfBox keys;
        return keys;
    }

    bool Taken(const TKeyMessage& message)
    {
        bool taken = false;
        if (message.Key != 0)
            Dispatch([&] { taken = (*box_.second)(message); });
        return taken;
    }

    std::pair<QWidget*, const std::function<bool(const TKeyMessage&)>*> box_{};
};

} // namespace

ControlPeer::ControlPeer(TControl& front, QWidget* widget) : widget_(widget), forwarder_(new EventForwarder(front, widget))
{
}

ControlPeer::~ControlPeer()
{
    // The front is going: the widget's last events (the focus leaving it) no longer reach it.
    delete forwarder_;
    delete widget_;
}

String ControlPeer::Name() const
{
    return FromQ(widget_->objectName());
}

void ControlPeer::SetName(const String& name)
{
    widget_->setObjectName(ToQ(name));
}

TRect ControlPeer::Bounds() const
{
    const QRect r = widget_->geometry().translated(-ClientOrigin(widget_->parentWidget()));
    return {r.x(), r.y(), r.width(), r.height()};
}

void ControlPeer::SetBounds(const TRect& bounds)
{
    widget_->setGeometry(QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height).translated(ClientOrigin(widget_->parentWidget())));
}

void ControlPeer::SetBackground(TColor color)
{
    background_ = color;
    widget_->setAutoFillBackground(color != clDefault);
    // The desktop's colour by its role in Qt's palette, which follows the scheme.
    if (color == clBtnFace)
        widget_->setBackgroundRole(QPalette::Button);
    ApplyColors();
}

void ControlPeer::SetTextColor(TColor color)
{
    if (color == text_)
        return;
    text_ = color;
    ApplyColors();
}

void ControlPeer::ApplyColors()
{
    // A palette of only the colours set: the widget resolves the others from its parent's, and
    // follows them as they change.
    QPalette palette;
    if (IsFixedColor(background_))
        palette.setColor(widget_->backgroundRole(), ToQColor(background_));
    if (IsFixedColor(text_))
        palette.setColor(widget_->foregroundRole(), ToQColor(text_));
    widget_->setPalette(palette);
}

TColor ControlPeer::DesktopTextColor() const
{
    const QColor color = QApplication::palette(widget_).color(widget_->foregroundRole());
    return color.red() | color.green() << 8 | color.blue() << 16;
}

void ControlPeer::SetAccessibleName(const String& name)
{
    widget_->setAccessibleName(ToQ(name));
}

void ControlPeer::Announce(const String& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(widget_, ToQ(text));
    QAccessible::updateAccessibility(&event);
#else
    if (!QAccessible::isActive())
        return;
    // Qt tells assistive technology of no announcement before 6.8; a screen reader speaks a
    // notification as it comes into view, wherever the focus is. The window's notification has no
    // pixels, and comes into view again for each piece of news.
    QWidget* window = widget_->window();
    const QObjectList& children = window->children();
    const auto found = std::find_if(children.begin(), children.end(),
                                    [](QObject* child) { return dynamic_cast<Notification*>(child); });
    auto* notification = found != children.end() ? static_cast<Notification*>(*found) : new Notification(window);
    notification->hide();
    notification->setAccessibleName(ToQ(text));
    notification->show();
#endif
}

void ControlPeer::SetTabSuccessor(const ControlPeer& next)
{
    QWidget::setTabOrder(widget_, next.widget_);
}

LabelPeer::LabelPeer(TLabel& front, FormPeer& parent) : ControlPeer(front, new QLabel(parent.Widget()))
{
    // A caption is data, never markup.
    As<QLabel>(widget_)->setTextFormat(Qt::PlainText);
}

String LabelPeer::Text() const { return FromQ(As<QLabel>(widget_)->text()); }
void LabelPeer::SetText(const String& text) { As<QLabel>(widget_)->setText(ToQ(text)); }

void LabelPeer::SetBuddy(const ControlPeer* control)
{
    As<QLabel>(widget_)->setBuddy(control ? control->Widget() : nullptr);
}

EditPeer::EditPeer(TEdit& front, FormPeer& parent)
    : ControlPeer(front, new LineEdit(parent.Widget())), pasteForwarder_(new PasteForwarder(As<QLineEdit>(widget_)))
{
    As<QLineEdit>(widget_)->setValidator(new OneLineValidator(widget_));
}

EditPeer::~EditPeer()
{
    // The edit's last events, as it is destroyed, are no paste.
    delete pasteForwarder_;
}

String EditPeer::Text() const { return FromQ(As<QLineEdit>(widget_)->text()); }
void EditPeer::SetText(const String& text) { As<QLineEdit>(widget_)->setText(ToQ(text)); }
void EditPeer::SetReadOnly(bool readOnly) { As<QLineEdit>(widget_)->setReadOnly(readOnly); }
void EditPeer::SelectAll() { As<QLineEdit>(widget_)->selectAll(); }
void EditPeer::SetCursorPosition(int position) { As<QLineEdit>(widget_)->setCursorPosition(position); }

String ButtonControlPeer::Text() const { return FromQ(As<QAbstractButton>(widget_)->text()); }
void ButtonControlPeer::SetText(const String& text) { As<QAbstractButton>(widget_)->setText(ToQ(text)); }
void ButtonControlPeer::SetDown(bool down) { As<QAbstractButton>(widget_)->setDown(down); }

ButtonPeer::ButtonPeer(TButton& front, FormPeer& parent) : ButtonControlPeer(front, new QPushButton(parent.Widget()))
{
    // Qt's own default-button handling stays off: the front decides which button Enter clicks.
    As<QPushButton>(widget_)->setAutoDefault(false);
    QObject::connect(As<QPushButton>(widget_), &QPushButton::clicked, [&front] { Dispatch([&front] { front.Click(); }); });
}

void ButtonPeer::ShowAsDefault(bool isDefault) { As<QPushButton>(widget_)->setDefault(isDefault); }

namespace {

// The platform's check box, as Qt's asks its style: the whole control takes a click (press and
// release on it, as on a button) and is what assistive technology finds, and the square fits the
// control's height, centred. Qt's check box takes clicks only inside its style's "click rectangle"
// (the square and the caption), tells assistive technology that rectangle, and draws the style's
// square at the style's size, which a control laid out by the resolution does not always hold
// (Fusion's at 144 dpi and more, Breeze's at any). A proxy of the application's style answers
// otherwise for the check box.
class CheckBoxStyle : public QProxyStyle {
public:
    CheckBoxStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        const QRect styled = QProxyStyle::subElementRect(element, option, widget);
        switch (element) {
        case SE_CheckBoxClickRect:
            return option->rect;
        case SE_CheckBoxIndicator: {
            // A pixel clear above and below, as the platform's square has.
            const int side = std::min({styled.width(), styled.height(), option->rect.height() - 2});
            return {styled.left(), option->rect.top() + (option->rect.height() - side) / 2, side, side};
        }
        default:
            return styled;
        }
    }

    // A check box as Qt's common style draws it, but with the square in the place above (Qt's
    // common style asks itself, not the proxy, where the square goes).
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_CheckBox || !box) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionButton part = *box;
        part.rect = subElementRect(SE_CheckBoxIndicator, box, widget);
        drawPrimitive(PE_IndicatorCheckBox, &part, painter, widget);
        part.rect = subElementRect(SE_CheckBoxContents, box, widget);
        drawControl(CE_CheckBoxLabel, &part, painter, widget);
        if (box->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*box);
            focus.rect = subElementRect(SE_CheckBoxFocusRect, box, widget);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const int natural = baseStyle()->pixelMetric(PM_IndicatorHeight, option, widget);
        if (element != PE_IndicatorCheckBox || natural <= option->rect.height()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The style's square, drawn at the style's size and scaled down to the square's place.
        QStyleOptionButton square;
        square.QStyleOption::operator=(*option);
        square.rect = QRect(0, 0, natural, natural);
        painter->save();
        painter->translate(option->rect.topLeft());
        painter->scale(option->rect.width() / qreal(natural), option->rect.height() / qreal(natural));
        QProxyStyle::drawPrimitive(element, &square, painter, widget);
        painter->restore();
    }
};

} // namespace

CheckBoxPeer::CheckBoxPeer(TCheckBox& front, FormPeer& parent)
    : ButtonControlPeer(front, new QCheckBox(parent.Widget()))
{
    auto* style = new CheckBoxStyle;
    style->setParent(widget_);
    widget_->setStyle(style);
    QObject::connect(As<QCheckBox>(widget_), &QCheckBox::toggled,
                     [&front] { Dispatch([&front] { front.StateChanged(); }); });
}

bool CheckBoxPeer::Checked() const { return As<QCheckBox>(widget_)->isChecked(); }
void CheckBoxPeer::SetChecked(bool checked) { As<QCheckBox>(widget_)->setChecked(checked); }

MemoPeer::MemoPeer(TMemo& front, FormPeer& parent) : ControlPeer(front, new QPlainTextEdit(parent.Widget())) {}

String MemoPeer::Text() const { return FromQ(As<QPlainTextEdit>(widget_)->toPlainText()); }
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
    // A cursor of its own: the user's selection stays where it is.
    QTextCursor cursor(As<QPlainTextEdit>(widget_)->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ToQ(text));
}

void MemoPeer::Clear() { As<QPlainTextEdit>(widget_)->clear(); }

void MemoPeer::ScrollToEnd()
{
    QScrollBar* bar = As<QPlainTextEdit>(widget_)->verticalScrollBar();
    bar->setValue(bar->maximum());
}

FormPeer::FormPeer(TForm& front) : ControlPeer(front, new FormWidget(front)) {}

String FormPeer::Text() const { return FromQ(widget_->windowTitle()); }
void FormPeer::SetText(const String& text) { widget_->setWindowTitle(ToQ(text)); }

TRect FormPeer::Bounds() const
{
    const QRect client = widget_->contentsRect();
    return {widget_->x(), widget_->y(), client.width(), client.height()};
}

void FormPeer::SetClientSize(int width, int height, bool fixed)
{
    // The window holds the client area and the title bar that the library may draw above it.
    const QMargins frame = widget_->contentsMargins();
    const QSize size(width + frame.left() + frame.right(), height + frame.top() + frame.bottom());
    if (fixed) {
        widget_->setFixedSize(size);
        return;
    }
    widget_->setMinimumSize(0, 0);
    widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    widget_->resize(size);
}

void FormPeer::SetPosition(int left, int top)
{
    left_ = left;
    top_ = top;
    placed_ = true;
    // Qt's own positions are in its device-independent pixels, which a device pixel ratio such as
    // 1.25 or 2 turns into other screen pixels, or cannot reach at all (159 / 2). Qt's position is
    // the nearest until the window exists; then the window system's window is placed exactly.
    const qreal ratio = widget_->devicePixelRatioF();
    widget_->move(qRound(left / ratio), qRound(top / ratio));
    if (widget_->windowHandle() && widget_->windowHandle()->handle())
        PlaceInScreenPixels();
}

void FormPeer::PlaceInScreenPixels()
{
    if (!placed_)
        return;
    QPlatformWindow* window = widget_->windowHandle()->handle();
    QRect geometry = window->geometry();
    geometry.moveTopLeft(QPoint(left_, top_));
    window->setGeometry(geometry);
}

void FormPeer::SetIconText(const String& text) { widget_->setWindowIconText(ToQ(text)); }

void FormPeer::SetFrame(const TFrame& frame)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frame.CloseBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (frame.MinimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (frame.MaximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    widget_->setWindowFlags(flags);
    if (LibraryDrawsFrames())
        DrawFrame(widget_, frame.CloseBox);
}

void FormPeer::SetFontFamily(const String& family)
{
    QFont font = widget_->font();
    font.setFamily(InstalledFamily(ToQ(family)));
    widget_->setFont(font);
}

int FormPeer::FontPixelSize() const { return widget_->font().pixelSize(); }

void FormPeer::SetFontPixelSize(int pixels)
{
    QFont font = widget_->font();
    font.setPixelSize(pixels);
    widget_->setFont(font);
}

void FormPeer::Show()
{
    widget_->winId(); // the window system's window, before it is mapped
    NameDesktopEntry(widget_);
    PlaceInScreenPixels();
    widget_->show();
}

void FormPeer::Close() { widget_->close(); }

#ifdef VCL_HAS_XCB
// The resolution the X display gives for its screen (the Xft.dpi resource, as desktops set it), or
// 0 where it gives none or cannot be reached.
int XResourceDpi()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    int dpi = 0;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const auto cookie = xcb_get_property(connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16);
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            const QByteArray resources(static_cast<const char*>(xcb_get_property_value(reply)),
                                       xcb_get_property_value_length(reply));
            for (const QByteArray& line : resources.split('\n'))
                if (line.startsWith("Xft.dpi:"))
                    dpi = line.mid(8).trimmed().toInt();
            std::free(reply);
        }
    }
    xcb_disconnect(connection);
    return dpi;
}
#endif

// The library scales its forms to the screen's resolution, as the platform does, and asks Qt for no
// scaling of its own. Qt then works in the screen's own pixels, and so does all it tells the
// desktop: where the window is, where assistive technology finds each control, where an input
// method opens its candidates. Scaled by Qt, all of these would be Qt's device-independent pixels,
// which Qt 6.4 to 6.11 hand on unconverted. A scale factor asked of Qt is taken as a higher
// resolution instead; a user's own QT_ENABLE_HIGHDPI_SCALING leaves Qt's scaling as they set it.
void ScaleByResolution(bool onX)
{
    if (qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        return;
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // A desktop that sets per-screen factors sets the resolution (Xft.dpi) too: the factors would
    // only divide it again.
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    bool isNumber = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&isNumber);
    if (!isNumber || factor <= 0 || !onX)
        return;
    int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
#ifdef VCL_HAS_XCB
    if (dpi <= 0)
        dpi = XResourceDpi();
#endif
    if (dpi <= 0)
        dpi = 96; // Qt's own resolution where the display names none
    qputenv("QT_FONT_DPI", QByteArray::number(qRound(dpi * factor)));
    qunsetenv("QT_SCALE_FACTOR");
}

// The platform Qt falls back on where none of those asked for starts: it shows nothing, and tells
// the library that no display was reached. Without it, Qt aborts the process.
constexpr char kNoDisplayPlatform[] = "minimal";

// Qt's messages while its platform starts, held back: a start that reaches no display ends with
// the library's one word, not with Qt's several lines; a start that reaches one hands them on.
// (Qt takes a plain function for its messages, so the messages held are the file's.)
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    heldMessages.push_back({type, context.category, text});
}

class MessagesHeld {
public:
    MessagesHeld() : previous_(qInstallMessageHandler(HoldMessage)) {}
    ~MessagesHeld() { heldMessages.clear(); }
    MessagesHeld(const MessagesHeld&) = delete;
    MessagesHeld& operator=(const MessagesHeld&) = delete;
    // Ends the holding; hands the messages held to where they were going, or drops them.
    void End(bool handOn)
    {
        qInstallMessageHandler(previous_);
        for (const HeldMessage& message : heldMessages)
            if (handOn)
                previous_(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
        heldMessages.clear();
    }

private:
    QtMessageHandler previous_;
};

// Qt's application object with the arguments it keeps references to for its lifetime: the program's
// path and the platforms to try. The program reads no command line, so no switch of the user's
// reaches Qt through it.
struct ApplicationPeer::QtState {
    explicit QtState(const std::vector<TWindowSystem>& preferred) : argv(Arguments(preferred)) {}
    static std::vector<char*> Arguments(const std::vector<TWindowSystem>& preferred);
    std::vector<char*> argv;
    int argc = static_cast<int>(argv.size()) - 1;
    MessagesHeld messages;
    QApplication app{argc, argv.data()};
};

std::vector<char*> ApplicationPeer::QtState::Arguments(const std::vector<TWindowSystem>& preferred)
{
    // The window systems preferred whose displays are named, unless Qt's own choice,
    // QT_QPA_PLATFORM, is set.
    static char option[] = "-platform";
    static QByteArray platforms;
    platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.isEmpty()) {
        for (const TWindowSystem system : preferred) {
            const bool x = system == TWindowSystem::X11;
            if (!qEnvironmentVariableIsEmpty(x ? "DISPLAY" : "WAYLAND_DISPLAY"))
                platforms += x ? "xcb;" : "wayland;";
        }
    } else {
        platforms += ';';
    }
    platforms += kNoDisplayPlatform;
    ScaleByResolution(platforms.startsWith("xcb"));
    return {program_invocation_name, option, platforms.data(), nullptr};
}

ApplicationPeer::ApplicationPeer(const std::vector<TWindowSystem>& preferred)
    : qt_(std::make_unique<QtState>(preferred))
{
    qt_->messages.End(ReachedDisplay());
    AskForRepeatsAsPresses();
    // Qt does not end the event loop on its own when windows close: the front decides.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QAccessible::installFactory(AccessibleLibraryWidget);
    FocusWord::previousHandler = QAccessible::installUpdateHandler(FocusWord::Update);
    KeysOfBox::Install();
}

ApplicationPeer::~ApplicationPeer()
{
    KeysOfBox::Remove();
    QAccessible::installUpdateHandler(FocusWord::previousHandler);
    QAccessible::removeFactory(AccessibleLibraryWidget);
}

bool ApplicationPeer::ReachedDisplay() const
{
    return QGuiApplication::platformName() != QLatin1String(kNoDisplayPlatform) ||
           qEnvironmentVariable("QT_QPA_PLATFORM").split(u';').contains(QLatin1String(kNoDisplayPlatform));
}

String ApplicationPeer::Name() const { return FromQ(QCoreApplication::applicationName()); }
void ApplicationPeer::SetName(const String& name) { QCoreApplication::setApplicationName(ToQ(name)); }
void ApplicationPeer::SetDesktopFileName(const String& name) { QGuiApplication::setDesktopFileName(ToQ(name)); }

void ApplicationPeer::SetWindowIcon(const std::vector<std::span<const unsigned char>>& pngImages)
{
    QIcon icon;
    // Read as PNG: letting Qt guess the format would load every image plugin, the SVG renderer
    // among them, at each start.
    for (const std::span<const unsigned char> png : pngImages)
        if (const QImage image = QImage::fromData(png.data(), static_cast<int>(png.size()), "png"); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    QApplication::setWindowIcon(icon);
}

void ApplicationPeer::SetFontSubstitutes(const String& family, const std::vector<String>& substitutes)
{
    QStringList faces;
    for (const String& face : substitutes)
        faces.append(ToQ(face));
    QFont::insertSubstitutions(ToQ(family), faces);
}

void ApplicationPeer::SetInterfaceFontFamily(const String& family)
{
    QFont font = QApplication::font();
    font.setFamily(InstalledFamily(ToQ(family)));
    QApplication::setFont(font);
}

bool ApplicationPeer::LoadQtTranslation(const String& language)
{
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_") + ToQ(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void ApplicationPeer::Run() { QApplication::exec(); }
void ApplicationPeer::Quit() { QCoreApplication::exit(0); }

void ApplicationPeer::ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    FlushWindowSystem();
}

void ApplicationPeer::ShowCursor(TCursor cursor)
{
    // Qt keeps a stack of override cursors; the library's cursor is one value: one entry at most.
    if (cursor == crDefault) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    const QCursor shape(cursor == crHourGlass ? Qt::WaitCursor : Qt::ArrowCursor);
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(shape);
    else
        QGuiApplication::setOverrideCursor(shape);
    FlushWindowSystem();
}

int ApplicationPeer::LogicalDotsPerInch() const
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

void ApplicationPeer::ShowMessageBox(const String& text, const String& caption, TBoxIcon icon, const FormPeer* owner,
                                     const std::function<bool(const TKeyMessage&)>& keyTaken)
{
    QWidget* parent = QApplication::activeWindow();
    if (!parent && owner)
        parent = owner->Widget();
    QMessageBox box(icon == TBoxIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, ToQ(caption), ToQ(text),
                    QMessageBox::Ok, parent);
    // Text is data, never markup.
    box.setTextFormat(Qt::PlainText);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // What the box says, as its description to assistive technology: the screen readers of Qt 6.8's
    // time speak an alert's role, title and description as it opens, and look no further (Orca 48).
    // Those of Qt 6.4's time speak the texts inside it (Orca 43), and would speak a description too.
    box.setAccessibleDescription(ToQ(text));
#endif
    box.setWindowModality(Qt::ApplicationModal);
    // After the modality, which sets the box's window flags anew.
    if (LibraryDrawsFrames())
        DrawFrame(&box, true);
    KeysOfBox::Shown keys(&box, keyTaken);
    box.exec();
}

} // namespace vcl
