/*
 * Turns a form's icon name and font description into Qt objects. The icon is drawn by code and
 * copied pixel by pixel into an image. The font is looked up by family, after an attempt to
 * register Wine's file when the system lacks that family. Pixmaps and the font database need Qt's
 * application object to exist first.
 */
#include "vcl/qt/resources.h"

#include <QFontDatabase>
#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <cstring>

#include "res/icon/chip_picture.h"

namespace vcl::qt {
namespace {

constexpr const char* MAIN_ICON_RESOURCE = "MAINICON";
constexpr const char* WINE_FONTS = "/usr/share/wine/fonts/";

QImage ImageOf(const res::IconImage& picture)
{
    QImage image(picture.size, picture.size, QImage::Format_RGBA8888);
    for (int y = 0; y < picture.size; ++y) {
        for (int x = 0; x < picture.size; ++x) {
            const res::Rgba& p = picture.at(x, y);
            image.setPixelColor(x, y, QColor(p.r, p.g, p.b, p.a));
        }
    }
    return image;
}

bool HaveFamily(const QString& family) { return QFontDatabase::families().contains(family, Qt::CaseInsensitive); }

void LoadWineCopy(const QString& family)
{
    // "Tahoma" becomes /usr/share/wine/fonts/tahoma.ttf. A file that cannot be loaded registers
    // nothing and is no error here.
    const QString file = QString::fromLatin1(WINE_FONTS) + family.toLower() + QStringLiteral(".ttf");
    QFontDatabase::addApplicationFont(file);
}

}  // namespace

QIcon IconResource(const char* name)
{
    if (name == nullptr || std::strcmp(name, MAIN_ICON_RESOURCE) != 0) return {};
    return QIcon(QPixmap::fromImage(ImageOf(res::DrawChipPicture())));
}

QFont FontOf(const FontDescription& description)
{
    const QString family = QString::fromLatin1(description.name);
    // This has to come before the QFont is made, so that the name can resolve to the newly
    // registered family.
    if (!HaveFamily(family)) LoadWineCopy(family);
    QFont font(family);
    // Negative heights are character heights in pixels; the cell height a
    // positive one gives is near enough to that for a small window font.
    font.setPixelSize(std::abs(description.height));
    font.setBold(description.style.bold);
    font.setItalic(description.style.italic);
    font.setUnderline(description.style.underline);
    font.setStrikeOut(description.style.strikeOut);
    return font;
}

}  // namespace vcl::qt
