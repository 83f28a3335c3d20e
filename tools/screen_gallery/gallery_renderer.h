#pragma once

#include <QDir>
#include <QStringList>

class QQmlApplicationEngine;
class QQuickWindow;

namespace marvu {

// Shows each gallery sheet in each language and theme in the gallery window and saves a PNG of it as
// "<sheet>-<en|zh>-<light|dark>.png". The window is Gallery.qml's, loaded by the engine.
class GalleryRenderer {
public:
    GalleryRenderer(QQmlApplicationEngine &engine, QQuickWindow &window);

    // Answers the paths written.
    QStringList renderAll(const QDir &folder);

private:
    void waitUntilSettled();

    QQmlApplicationEngine &m_engine;
    QQuickWindow &m_window;
};

}  // namespace marvu
