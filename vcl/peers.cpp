// The private Qt side of the class library: one adapter per control kind.
#include "vcl/peers.h"

#include "vcl/forms.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace vcl {

void Dispatch(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const Exception& exception) {
        Application->HandleException(exception);
    } catch (const std::exception& exception) {
        Application->HandleException(Exception(AnsiToWide(exception.what())));
    } catch (...) {
        Application->HandleException(Exception(u"Unknown exception"));
    }
}

void FlushWindowSystem()
{
    // Qt's xcb connection buffers requests until the event loop next runs; a blocking call on the
    // event thread would hold them back for as long as it blocks.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        xcb_flush(x11->connection());
}

LabelPeer::LabelPeer(QWidget* parent) : ControlPeer(new QLabel(parent))
{
    // A caption is data, never markup.
    Label()->setTextFormat(Qt::PlainText);
}

EditPeer::EditPeer(QWidget* parent) : ControlPeer(new QLineEdit(parent)) {}

ButtonPeer::ButtonPeer(QWidget* parent, TButton& front) : ControlPeer(new QPushButton(parent))
{
    // As on the library's home platform, a button with the focus takes Enter itself.
    Button()->setAutoDefault(true);
    QObject::connect(Button(), &QPushButton::clicked, [&front] { Dispatch([&front] { front.Click(); }); });
}

CheckBoxPeer::CheckBoxPeer(QWidget* parent, TCheckBox& front) : ControlPeer(new QCheckBox(parent))
{
    // The library raises a check box's OnClick on every change of state, whether the user clicked
    // it, pressed the space bar or the program set it; Qt's toggled covers all three.
    QObject::connect(CheckBox(), &QCheckBox::toggled, [&front] {
        Dispatch([&front] {
            if (front.OnClick)
                front.OnClick(&front);
        });
    });
}

MemoPeer::MemoPeer(QWidget* parent) : ControlPeer(new QPlainTextEdit(parent))
{
    // Tab moves on to the next control; the library's memo takes no tab characters.
    Memo()->setTabChangesFocus(true);
    // The memo has no undo: without this, Qt would keep every line added since the last clear a
    // second time, as an undo step.
    Memo()->document()->setUndoRedoEnabled(false);
}

// Lines are only ever added whole, each followed by a line break, so the document always ends with
// an empty block: an empty document is that block alone.
int MemoPeer::LineCount() const
{
    return Memo()->document()->blockCount() - 1;
}

QString MemoPeer::Line(int index) const
{
    return Memo()->document()->findBlockByNumber(index).text();
}

void MemoPeer::AddLine(const QString& line)
{
    // A cursor of its own: adding a line leaves the user's selection alone.
    QTextCursor cursor(Memo()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line + u'\n');
    QScrollBar* bar = Memo()->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    event->accept();
    Dispatch([this] { front_.Closed(); });
}

void FormWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isEnabled() && button->isVisible()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

FormPeer::FormPeer(TForm& front) : ControlPeer(new FormWidget(front)) {}

} // namespace vcl
