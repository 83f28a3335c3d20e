// The baseline: a Qt Quick window with the same page as the application's root view, nothing else.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

namespace {

const char kPage[] = R"(
import QtQuick
import QtQuick.Controls
Rectangle {
    color: "#ffffff"
    Label { anchors.centerIn: parent; text: "MARVU"; font.pixelSize: 32 }
}
)";

}  // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData(kPage, QUrl(QStringLiteral("qrc:/bare/Page.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root)
        return 1;
    view.setContent(component.url(), nullptr, root);
    view.setTitle(QStringLiteral("MARVU"));
    view.setGeometry(10, 10, 1280, 720);
    view.show();
    return application.exec();
}
