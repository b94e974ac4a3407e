// The start-up baseline: a bare Qt Widgets program with a window of the same eight widgets, font and
// size as the program's at 96 dpi, asking the desktop for what the program asks, ended the same way
// once shown and idle.
#include "bench/quit_when_shown.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

int main(int argc, char** argv)
{
    // What the program asks of the desktop too: no second accessibility bridge of GTK's under Qt's
    // GTK theme, and Qt's own texts in the window's Japanese face, not in the desktop theme's face
    // (GNOME's Cantarell), for which Qt would work out fallback faces for the Japanese captions.
    qputenv("NO_AT_BRIDGE", "1");
    QApplication app(argc, argv);
    QFont interfaceFont = QApplication::font();
    interfaceFont.setFamily(QStringLiteral("IPAPGothic"));
    QApplication::setFont(interfaceFont);
    app.installEventFilter(new QuitWhenShown("Window", [] { QCoreApplication::quit(); }));

    QWidget window;
    window.setObjectName(QStringLiteral("Window"));
    window.setWindowTitle(QStringLiteral("Kelvarin  Vesk Ver 1.03    2011.5.29"));
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    window.setFont(font);
    window.move(228, 159);
    window.setFixedSize(488, 187);

    auto* label = new QLabel(QString::fromUtf8("IPアドレス"), &window);
    label->setGeometry(6, 13, 51, 12);
    auto* input = new QLineEdit(QStringLiteral("192.168.1.104"), &window);
    input->setGeometry(64, 13, 129, 18);
    (new QPushButton(QString::fromUtf8("変換"), &window))->setGeometry(205, 13, 60, 20);
    auto* log = new QPlainTextEdit(&window);
    log->setGeometry(6, 45, 474, 103);
    log->setReadOnly(true);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QPushButton(QString::fromUtf8("終了"), &window))->setGeometry(403, 160, 71, 20);
    auto* result = new QLineEdit(&window);
    result->setGeometry(275, 13, 206, 18);
    result->setReadOnly(true);
    (new QPushButton(QString::fromUtf8("消去"), &window))->setGeometry(301, 160, 60, 20);
    (new QCheckBox(QString::fromUtf8("ＨＯＳＴ"), &window))->setGeometry(6, 153, 78, 14);

    window.show();
    return app.exec();
}
