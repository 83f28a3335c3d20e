#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <vector>

namespace marvu {

// One page of the gallery: a file-name stem, the QML document that shows the piece with sample data,
// and the values the document is loaded with, for documents that serve several sheets.
struct GallerySheet {
    QString name;
    QUrl page;
    QVariantMap properties;
};

// Every sheet, in the order they are rendered. Add a sheet here when a screen or shared view lands.
std::vector<GallerySheet> gallerySheets();

}  // namespace marvu
