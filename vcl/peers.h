// The private Qt side of the class library: one adapter per control kind, each owning its Qt widget
// and turning the widget's signals into the front control's events.
#pragma once

#include "vcl/controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace vcl {

// Wide text and Qt's text are both UTF-16: the code units pass unchanged, lone surrogates included.
inline QString ToQString(const String& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline String FromQString(const QString& text)
{
    return String(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// Every event from Qt reaches the program through here: an exception that escapes the handler must
// not unwind through Qt, so it goes to the application object instead.
void Dispatch(const std::function<void()>& handler) noexcept;

// Sends what Qt has queued for the window system now, so that a change made just before a blocking
// call (the cursor, a repaint) shows while the call blocks.
void FlushWindowSystem();

class ControlPeer {
public:
    explicit ControlPeer(QWidget* widget) : widget_(widget) {}
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;
    virtual ~ControlPeer() { delete widget_.data(); }

    QWidget* Widget() const { return widget_; }
    // The control's caption or text.
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;

private:
    QPointer<QWidget> widget_;
};

class LabelPeer : public ControlPeer {
public:
    explicit LabelPeer(QWidget* parent);
    QLabel* Label() const { return static_cast<QLabel*>(Widget()); }
    QString Text() const override { return Label()->text(); }
    void SetText(const QString& text) override { Label()->setText(text); }
};

class EditPeer : public ControlPeer {
public:
    explicit EditPeer(QWidget* parent);
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(Widget()); }
    QString Text() const override { return Edit()->text(); }
    void SetText(const QString& text) override { Edit()->setText(text); }
};

class ButtonPeer : public ControlPeer {
public:
    ButtonPeer(QWidget* parent, TButton& front);
    QPushButton* Button() const { return static_cast<QPushButton*>(Widget()); }
    QString Text() const override { return Button()->text(); }
    void SetText(const QString& text) override { Button()->setText(text); }
};

class CheckBoxPeer : public ControlPeer {
public:
    CheckBoxPeer(QWidget* parent, TCheckBox& front);
    QCheckBox* CheckBox() const { return static_cast<QCheckBox*>(Widget()); }
    QString Text() const override { return CheckBox()->text(); }
    void SetText(const QString& text) override { CheckBox()->setText(text); }
};

class MemoPeer : public ControlPeer {
public:
    explicit MemoPeer(QWidget* parent);
    QPlainTextEdit* Memo() const { return static_cast<QPlainTextEdit*>(Widget()); }
    QString Text() const override { return Memo()->toPlainText(); }
    void SetText(const QString& text) override { Memo()->setPlainText(text); }

    int LineCount() const;
    QString Line(int index) const;
    void AddLine(const QString& line);
};

// The form's window: reports its closing to the front form.
class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm& front) : front_(front) {}

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter that no control took clicks the default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TForm& front_;
};

class FormPeer : public ControlPeer {
public:
    explicit FormPeer(TForm& front);
    QString Text() const override { return Widget()->windowTitle(); }
    void SetText(const QString& text) override { Widget()->setWindowTitle(text); }
};

} // namespace vcl
