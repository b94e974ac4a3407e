// The Qt side of the controls unit: what every control's widget does (place, colours, focus and
// keys, news to assistive technology) and the label. The buttons are in buttons.cpp, the edit in
// edits.cpp, the memo in memo.cpp.
#include "vcl/peers.h"
#include "vcl/qt/qt.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace vcl {

namespace {

// Where the client area of a control's parent starts: below the title bar on a window that the
// library frames.
QPoint ClientOrigin(QWidget* parent)
{
    return parent ? ClientArea(parent).Origin() : QPoint();
}

// A colour of the desktop's by its place in Qt's palette, which follows the scheme; none for a
// fixed colour, or one the palette has no place for.
struct PaletteRole {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

std::optional<PaletteRole> DesktopRole(TColor color)
{
    switch (color) {
    case clBtnFace:
        return PaletteRole{QPalette::Current, QPalette::Button};
    case clBtnShadow:
        return PaletteRole{QPalette::Current, QPalette::Mid};
    case clWindow:
        return PaletteRole{QPalette::Current, QPalette::Base};
    case clWindowText:
        return PaletteRole{QPalette::Current, QPalette::WindowText};
    case clCaptionText:
        return PaletteRole{QPalette::Active, QPalette::WindowText};
    case clInactiveCaptionText:
        return PaletteRole{QPalette::Disabled, QPalette::WindowText};
    default:
        return std::nullopt;
    }
}

} // namespace

QColor DesktopColor(const QPalette& palette, TColor color)
{
    if (const std::optional<PaletteRole> place = DesktopRole(color))
        return palette.color(place->Group, place->Role);
    return IsFixedColor(color) ? ToQColor(color) : palette.color(QPalette::WindowText);
}

namespace {

// The library's code for a Qt key; 0 for a key the platform's keyboard has no code for. Qt names
// a key by what it types: a sign's key is found as the US layout places it, as the platform's
// codes are.
TKey LibraryKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<TKey>(qtKey); // 'A' to 'Z'
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<TKey>((modifiers & Qt::KeypadModifier) ? VK_NUMPAD0 + (qtKey - Qt::Key_0) : qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<TKey>(VK_F1 + (qtKey - Qt::Key_F1));
    const bool keypad = modifiers & Qt::KeypadModifier;
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB; // Shift+Tab
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN; // on the keypad
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Hiragana_Katakana:
    case Qt::Key_Hiragana:
    case Qt::Key_Katakana: return VK_KANA;
    case Qt::Key_Zenkaku_Hankaku:
    case Qt::Key_Zenkaku:
    case Qt::Key_Hankaku:
    case Qt::Key_Kanji: return VK_KANJI;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Henkan: return VK_CONVERT;
    case Qt::Key_Muhenkan: return VK_NONCONVERT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : '8';
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Comma: return keypad ? VK_SEPARATOR : VK_OEM_COMMA;
    // The signs a digit's key types with Shift on the US layout.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
    case Qt::Key_yen: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return VK_LWIN;
    default: return 0;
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
class FocusNews {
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
        if (previousHandler) {
            previousHandler(event);
            return;
        }
        // Qt's own way on to the platform's bridge is its handling of an update while no handler is
        // installed: this one stands aside for the event.
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(Update);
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

// A widget's one way in to its front: every event of the widget reaches the peer's Translate
// through here, before the widget sees it (and of its viewport, where it has one that takes the
// mouse in its place, TranslateViewport), and a signal the peer hands on (Hand), as long as the
// front lives. Once the front has gone (ControlPeer::FrontGone), nothing does: the widget's last
// events, as it is destroyed (the focus leaving it), reach no front, in whatever order the peer,
// its widget and the widgets around it go.
class Door : public QObject {
public:
    Door(ControlPeer& peer, QWidget* widget) : QObject(widget), peer_(peer) { widget->installEventFilter(this); }
    bool Open() const { return open_; }
    void Close() { open_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!open_)
            return false;
        return watched == parent() ? peer_.Translate(event) : peer_.TranslateViewport(event);
    }

private:
    ControlPeer& peer_;
    bool open_ = true;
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

} // namespace

TKeyMessage KeyMessageOf(const QEvent* event)
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    return {.Key = LibraryKey(key->key(), key->modifiers()),
            .Pressed = event->type() == QEvent::KeyPress,
            .Time = key->timestamp(),
            .Shift = ShiftState(key->modifiers()),
            .RepeatFlag = key->isAutoRepeat(),
            .Code = key->nativeScanCode()};
}

void InstallFocusNews()
{
    FocusNews::previousHandler = QAccessible::installUpdateHandler(FocusNews::Update);
}

void RemoveFocusNews()
{
    QAccessible::installUpdateHandler(FocusNews::previousHandler);
}

QAccessibleInterface* AccessibleControlPart([[maybe_unused]] QObject* object)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (auto* notification = dynamic_cast<Notification*>(object))
        return new QAccessibleWidget(notification, QAccessible::Notification);
#endif
    return nullptr;
}

ControlPeer::ControlPeer(TControl& front, QWidget* widget) : front_(front), widget_(widget), door_(new Door(*this, widget))
{
    // A control on a form is drawn in the form's style; the form in the application's.
    if (QWidget* form = widget->parentWidget())
        widget->setStyle(ControlStyleOf(form));
}

ControlPeer::~ControlPeer()
{
    delete widget_;
}

void ControlPeer::WatchViewport(QWidget* viewport)
{
    viewport->installEventFilter(door_);
}

void ControlPeer::FrontGone()
{
    static_cast<Door*>(door_)->Close();
}

void ControlPeer::Hand(const std::function<void()>& call) const
{
    if (static_cast<const Door*>(door_)->Open())
        Dispatch(call);
}

bool ControlPeer::Translate(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const bool byMouse = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        FocusNews::ComingIn(widget_);
        Dispatch([&] { Fronts::FocusReceived(front_, byMouse); });
        return false;
    }
    case QEvent::FocusOut:
        FocusNews::GoingOut(widget_);
        Dispatch([&] { Fronts::FocusLost(front_); });
        return false;
    case QEvent::PaletteChange:
        if (!settingPalette_)
            Dispatch([&] { Fronts::ColorsChanged(front_); });
        return false;
    case QEvent::ApplicationPaletteChange:
        Dispatch([&] { Fronts::ColorsChanged(front_); });
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const TKeyMessage message = KeyMessageOf(event);
        bool taken = false;
        Dispatch([&] { taken = Fronts::KeyMessage(front_, message); });
        return taken;
    }
    case QEvent::InputMethod:
        Dispatch([&] { Fronts::InputMethodActed(front_); });
        return false;
    default:
        return false;
    }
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
    if (const std::optional<PaletteRole> place = DesktopRole(color))
        widget_->setBackgroundRole(place->Role);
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
    if (IsFixedColor(selection_))
        palette.setColor(QPalette::Highlight, ToQColor(selection_));
    settingPalette_ = true;
    widget_->setPalette(palette);
    settingPalette_ = false;
}

void ControlPeer::SetSelectionColor(TColor color)
{
    if (color == selection_)
        return;
    selection_ = color;
    ApplyColors();
}

TColor ControlPeer::DesktopTextColor() const
{
    return FromQColor(QApplication::palette(widget_).color(widget_->foregroundRole()));
}

std::pair<TColor, TColor> ControlPeer::DesktopSelectionColors() const
{
    const QPalette desktop = QApplication::palette(widget_);
    return {FromQColor(desktop.color(QPalette::Highlight)), FromQColor(desktop.color(QPalette::HighlightedText))};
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

} // namespace vcl
