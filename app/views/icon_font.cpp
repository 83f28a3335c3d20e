#include "views/icon_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QStringList>

namespace marvu {

QString loadIconFont()
{
    static const QString family = [] {
        // Debian's fonts-material-design-icons-iconfont has the same family, as WOFF2 among others; of
        // faces alike the one registered last answers for the family. Reading the system's fonts in
        // first makes that the shipped one, which needs no decompression on each thread that draws.
        QFontDatabase::families();
        // Nothing is laid out yet when it loads. Told of a new font, each window would lay out all its
        // texts a second time in its first frame.
        const QSignalBlocker nobodyToTell(qGuiApp);
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

}  // namespace marvu
