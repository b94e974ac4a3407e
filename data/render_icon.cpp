// Build tool: renders the SVG icon to the PNG sizes of the hicolor theme, so that the program and
// desktops can show it without rendering SVG.
//
//   render_icon ICON.svg OUTPUT_DIR SIZE...     writes OUTPUT_DIR/<SIZE>x<SIZE>/apps/<name>.png
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon ICON.svg OUTPUT_DIR SIZE...\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QString svg = QString::fromLocal8Bit(argv[1]);
    const QIcon icon(svg);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        const QString file = dir + QLatin1Char('/') + QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        if (pixmap.width() != size || !QDir().mkpath(dir) || !pixmap.save(file)) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
