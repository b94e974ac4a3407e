// Build tool: renders the SVG icon to the PNG sizes of the hicolor theme, so that the program and
// desktops can show it without rendering SVG; and to the pixels a program carries in itself.
//
//   render_icon ICON.svg OUTPUT_DIR SIZE...     writes OUTPUT_DIR/<SIZE>x<SIZE>/apps/<name>.png
//   render_icon --source OUTPUT.cpp HEADER FUNCTION ICON.svg SIZE...
//       writes a C++ source whose FUNCTION, declared in HEADER, returns the icon's images at those
//       sizes as the window library takes them: premultiplied ARGB pixels, ready to show, which
//       cost the program's start no decoding.
//
// Qt SVG's renderer draws straight into an image: no platform and no image or icon plugin is
// loaded, so the tool works wherever the library is installed, whatever plugins the system has.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

namespace {

QImage Render(QSvgRenderer& renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

// The sizes named from `first` on, or none where one is not a size.
QList<int> Sizes(int argc, char** argv, int first)
{
    QList<int> sizes;
    for (int i = first; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "render_icon: not a size: %s\n", argv[i]);
            return {};
        }
        sizes.append(size);
    }
    return sizes;
}

int WritePngs(QSvgRenderer& renderer, const QString& svg, const QString& folder, const QList<int>& sizes)
{
    for (const int size : sizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = dir + QLatin1Char('/') + QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
        if (!QDir().mkpath(dir) || !Render(renderer, size).save(file, "PNG")) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

int WriteSource(QSvgRenderer& renderer, const QString& output, const QString& header, const QString& function,
                const QList<int>& sizes)
{
    QByteArray source = "// Generated at build time from the program's icon; not to be edited.\n#include \"" +
                        header.toUtf8() + "\"\n\n#include <cstdint>\n\nnamespace {\n";
    QByteArray images;
    for (const int size : sizes) {
        const QImage image = Render(renderer, size);
        source += QByteArray("const std::uint32_t pixels") + QByteArray::number(size) + "[] = {";
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < size; ++x)
                source += ((x % 8 == 0) ? QByteArray("\n    ") : QByteArray(" ")) + "0x" +
                          QByteArray::number(row[x], 16).rightJustified(8, '0') + ",";
        }
        source += "\n};\n";
        images += "        {" + QByteArray::number(size) + ", " + QByteArray::number(size) + ", pixels" +
                  QByteArray::number(size) + "},\n";
    }
    source += "} // namespace\n\nstd::vector<TIconImage> " + function.toUtf8() + "()\n{\n    return {\n" + images +
              "    };\n}\n";
    // Written only where it changed, so that a build with nothing new compiles nothing.
    QFile existing(output);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == source)
        return 0;
    existing.close();
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(source) != source.size()) {
        std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool toSource = argc > 1 && qstrcmp(argv[1], "--source") == 0;
    const int first = toSource ? 5 : 1;
    if (argc < first + 3) {
        std::fprintf(stderr, "usage: render_icon ICON.svg OUTPUT_DIR SIZE...\n"
                             "       render_icon --source OUTPUT.cpp HEADER FUNCTION ICON.svg SIZE...\n");
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[first]);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icon: cannot read %s\n", argv[first]);
        return 1;
    }
    const QList<int> sizes = Sizes(argc, argv, toSource ? first + 1 : first + 2);
    if (sizes.isEmpty())
        return 2;
    if (toSource)
        return WriteSource(renderer, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]), sizes);
    return WritePngs(renderer, svg, QString::fromLocal8Bit(argv[first + 1]), sizes);
}
