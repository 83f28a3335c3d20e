/*
 * Runs the gallery from the command line in one of two modes: render the sheets to PNG files, or
 * keep one sheet open in a window. Both modes put the sample data into a root scope, register the
 * QML types, load Gallery.qml and then drive its window. Exit status 2 marks a wrong request, such
 * as an unknown sheet name, and 1 a failure to load, render or pass the check.
 */
#include "gallery_renderer.h"
#include "gallery_sheet.h"
#include "png_check.h"

#include "gallery_scope.h"
#include "main/app_root_view.h"
#include "state/root_scope.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

int showSheet(const QString &name)
{
    const std::vector<marvu::GallerySheet> sheets = marvu::gallerySheets();
    const auto sheet = std::find_if(sheets.begin(), sheets.end(),
                                    [&name](const marvu::GallerySheet &each) { return each.name == name; });
    if (sheet == sheets.end()) {
        std::fprintf(stderr, "screen_gallery: no sheet named %s\n", qPrintable(name));
        return 2;
    }
    // The screens' view models find their data in the root scope.
    marvu::RootScope scope(marvu::galleryOverrides());
    // Registered before the load, since the engine resolves types while it reads the QML.
    marvu::registerAppQmlTypes();
    // Declared after the scope, so it is destroyed first and the QML objects go while the sample
    // data still exists.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/MarvuGallery/Gallery.qml")));
    // A failed load leaves no root objects, and a root that is not a QQuickWindow casts to null;
    // both end in the error below.
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window) {
        std::fputs("screen_gallery: the gallery window did not load\n", stderr);
        return 1;
    }
    window->setTitle(QStringLiteral("Gallery: ") + name);
    // The QML function is found by name at run time, so the name here must match the one in
    // Gallery.qml.
    QMetaObject::invokeMethod(window, "showSheet", Q_ARG(QVariant, sheet->page), Q_ARG(QVariant, sheet->properties));
    return QGuiApplication::exec();
}

}  // namespace

// Renders the gallery to PNG files. Run it under xvfb-run: with Mesa the Material style draws in full.
//   screen_gallery --out DIR [--check]
// Or shows one sheet in its window until it is closed, to try the controls or drive them from outside:
//   screen_gallery --show SHEET
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Comes before any QML is loaded, because Qt Quick Controls fixes its style at the first
    // import.
    marvu::useAppControlsStyle();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders every shared view and screen to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the PNG files."),
                                 QStringLiteral("dir"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Fail unless every PNG exists and is not blank."));
    const QCommandLineOption show(QStringLiteral("show"), QStringLiteral("Show one sheet until the window closes."),
                                  QStringLiteral("sheet"));
    parser.addOptions({out, check, show});
    parser.process(app);
    // --show wins when both modes are given; --out and --check are then ignored.
    if (parser.isSet(show))
        return showSheet(parser.value(show));
    if (!parser.isSet(out)) {
        std::fputs("screen_gallery: --out or --show is required\n", stderr);
        return 2;
    }

    QDir folder(parser.value(out));
    // mkpath also makes missing parents and succeeds when the folder is already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screen_gallery: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    // Old images go first, so that a sheet no longer in the table leaves no stale PNG and --check
    // cannot pass on a file from an earlier run.
    for (const QString &old : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        folder.remove(old);

    // The screens' view models find their data in the root scope.
    marvu::RootScope scope(marvu::galleryOverrides());
    marvu::registerAppQmlTypes();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/MarvuGallery/Gallery.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window) {
        std::fputs("screen_gallery: the gallery window did not load\n", stderr);
        return 1;
    }

    try {
        marvu::GalleryRenderer renderer(engine, *window);
        const QStringList written = renderer.renderAll(folder);
        int failures = 0;
        // Without --check this loop tests nothing and failures stays 0. With it, all the listed
        // images are tested before the exit status is chosen, so three bad ones give three
        // messages and status 1.
        for (const QString &path : written) {
            if (!parser.isSet(check))
                continue;
            if (const auto problem = marvu::checkRenderedPng(path)) {
                std::fprintf(stderr, "screen_gallery: %s: %s\n", qPrintable(path), qPrintable(*problem));
                ++failures;
            }
        }
        std::printf("screen_gallery: %lld images in %s\n", static_cast<long long>(written.size()),
                    qPrintable(folder.absolutePath()));
        return failures == 0 ? 0 : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
