#pragma once

#include <QString>
#include <QUrl>

#include <vector>

namespace marvu {

// One page of the gallery: a file-name stem and the QML document that shows the piece with sample data.
struct GallerySheet {
    QString name;
    QUrl page;
};

// Every sheet, in the order they are rendered. Add a sheet here when a screen or shared view lands.
std::vector<GallerySheet> gallerySheets();

}  // namespace marvu
