#pragma once

#include "utils/qr_matrix.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QSvgRenderer;

namespace marvu {

// A QR code of `text`: black modules on white filling the item's square (its smaller side), with
// a white quiet zone of `quietZone` pixels inside it, at `level`; the version follows the text.
// Encoded again only when the text or level changes. With `logoSource` (an SVG resource path such
// as ":/assets/images/logo.svg") a logo of `logoSize` pixels covers the centre; use level H then, so
// the covered modules are recovered.
class QrCode : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(Level level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(int quietZone READ quietZone WRITE setQuietZone NOTIFY quietZoneChanged)
    Q_PROPERTY(int version READ version NOTIFY textChanged)
    Q_PROPERTY(QString logoSource READ logoSource WRITE setLogoSource NOTIFY logoChanged)
    Q_PROPERTY(int logoSize READ logoSize WRITE setLogoSize NOTIFY logoChanged)

public:
    enum Level { L, M, Q, H };
    Q_ENUM(Level)

    explicit QrCode(QQuickItem *parent = nullptr);
    ~QrCode() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    Level level() const { return m_level; }
    void setLevel(Level level);
    int quietZone() const { return m_quietZone; }
    void setQuietZone(int pixels);
    // The symbol's version, 0 when there is none (empty text, or too long).
    int version() const { return m_matrix ? m_matrix->version() : 0; }
    QString logoSource() const { return m_logoSource; }
    void setLogoSource(const QString &source);
    int logoSize() const { return m_logoSize; }
    void setLogoSize(int pixels);

    void paint(QPainter *painter) override;

signals:
    void textChanged();
    void levelChanged();
    void quietZoneChanged();
    void logoChanged();

private:
    void encode();

    QString m_text;
    Level m_level = L;
    int m_quietZone = 10;
    std::optional<QrMatrix> m_matrix;
    QString m_logoSource;
    // Parsed once per source; null when there is none or it does not load.
    std::unique_ptr<QSvgRenderer> m_logo;
    int m_logoSize = 40;
};

}  // namespace marvu
