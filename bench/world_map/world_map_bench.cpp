// The world map's frame costs: one pulse tick rewrites the halos' meshes of a full-screen map's overlay,
// a changed scene or zoom rebuilds all its meshes, a moving view draws the cached picture scaled, and
// only a settled view rasterises the SVG itself.
#include "data/country_positions.h"
#include "theme/app_palette.h"
#include "views/world_map_dot.h"
#include "views/world_map_geometry.h"
#include "views/world_map_picture.h"
#include "views/world_map_pictures.h"
#include "views/world_map_scene.h"
#include "views/world_map_scene_node.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

using namespace marvu;

namespace {

const QSize screenSize(1280, 720);
const QString lightMap = QStringLiteral(":/assets/maps/world_light.svg");

// One node in each of the first 60 countries of the table, some offline or locked; connected to the
// first, the second selected, the pin on the first.
WorldMapScene fullScene()
{
    QList<Server> servers;
    int index = 0;
    for (const CountryPositionRow &row : countryPositions()) {
        if (index == 60)
            break;
        Server server;
        server.id = QString::number(index);
        server.countryCode = QString::fromLatin1(row.code);
        server.country = server.countryCode;
        server.tier = index % 3 == 0 ? QStringLiteral("VIP") : QStringLiteral("FREE");
        server.health = index % 5 == 0 ? QStringLiteral("red") : QStringLiteral("green");
        server.status = index % 7 == 0 ? QStringLiteral("offline") : QStringLiteral("online");
        server.ip = QStringLiteral("127.0.0.1");
        server.uuid = QStringLiteral("u");
        servers.append(server);
        ++index;
    }
    WorldMapScene scene;
    scene.dots = projectDots(servers, false, AppPalette::light());
    scene.connectedId = scene.dots[0].server.id;
    scene.selectedId = scene.dots[1].server.id;
    scene.pin = scene.dots[0].position;
    return scene;
}

WorldMapView screenView()
{
    return interactiveStartView(QSizeF(screenSize), defaultMapCentre());
}

// What the overlay does on each tick of the pulse: the two halos' meshes and the pin's, rewritten.
void overlayPulseTick(benchmark::State &state)
{
    const WorldMapScene scene = fullScene();
    const WorldMapView view = screenView();
    WorldMapSceneNode node;
    node.setView(view);
    node.setScene(scene, 5, 1.0 / view.scale);
    double pulse = 0;
    for (auto _ : state) {
        node.setPulse(pulse, scene.pin);
        pulse = pulse >= 1 ? 0 : pulse + 1.0 / 45;
    }
    state.counters["dots"] = double(scene.dots.size());
}
BENCHMARK(overlayPulseTick)->Unit(benchmark::kMicrosecond);

// What a changed scene or a zoom step costs the overlay: every mesh built again.
void overlaySceneRebuild(benchmark::State &state)
{
    const WorldMapScene scene = fullScene();
    const WorldMapView view = screenView();
    WorldMapSceneNode node;
    node.setView(view);
    for (auto _ : state)
        node.setScene(scene, 5, 1.0 / view.scale);
    state.counters["dots"] = double(scene.dots.size());
}
BENCHMARK(overlaySceneRebuild)->Unit(benchmark::kMicrosecond);

// A frame of a moving view: the cached whole world, the visible part scaled onto the screen.
void pictureMovingFrame(benchmark::State &state)
{
    QSvgRenderer svg(lightMap);
    const QImage world = renderWholeWorld(svg);
    const WorldMapView view = screenView();
    QImage surface(screenSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        paintWorldMapScaled(painter, world, view, QSizeF(screenSize));
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
}
BENCHMARK(pictureMovingFrame)->Unit(benchmark::kMicrosecond);

// What a settled view costs once, and what a frame would cost if the SVG were rasterised per frame.
void pictureSettledRedraw(benchmark::State &state)
{
    QSvgRenderer svg(lightMap);
    const WorldMapView view = screenView();
    for (auto _ : state) {
        const QImage detail = renderWorldMapSharp(svg, view, QSizeF(screenSize), 1.0);
        benchmark::DoNotOptimize(detail.constBits());
    }
}
BENCHMARK(pictureSettledRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
