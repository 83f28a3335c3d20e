#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

class QPainter;

namespace marvu {

// Error correction of a QR symbol, from about 7 % (low) to 30 % (high) of the modules.
enum class QrErrorLevel { low, medium, quartile, high };

// The modules of one QR symbol: the smallest version that holds the text at the given level, in
// byte mode. Immutable.
class QrMatrix {
public:
    // None when the text does not fit any version at that level.
    static std::optional<QrMatrix> encode(const QByteArray &text, QrErrorLevel level);

    int size() const { return m_size; }
    int version() const { return m_version; }
    bool isDark(int row, int column) const { return m_dark[std::size_t(row) * std::size_t(m_size) + std::size_t(column)]; }

    // The symbol as black modules on white, `edge` pixels square with a white quiet zone of
    // `quietZone` pixels inside it. Module edges are rounded to whole pixels so neighbours meet.
    QImage render(int edge, int quietZone) const;
    // Draws the dark modules of that square at the painter's origin (the light ones are left as
    // they are).
    void paintModules(QPainter &painter, int edge, int quietZone) const;

private:
    QrMatrix(int size, int version, std::vector<bool> dark);

    int m_size;
    int m_version;
    std::vector<bool> m_dark;
};

}  // namespace marvu
